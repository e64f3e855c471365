#pragma once
// What the launcher's windows share: the product's name and version, the
// programs' folder, the connection files in it, the hint line.
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace kpx::launcher {

// The launcher shows the main program's product name and version.
QString ProductName();
// "1.0 Rev. 0"
QString LauncherVersion();

// A connection file whose connect string is this text opens no database:
// it only enables the connection dialog.
inline const QString kConfigOnlyMarker = QStringLiteral("CONF");

// Function codes of the two program buttons.
inline const QString kFunctionMain = QStringLiteral("1");
inline const QString kFunctionUtilities = QStringLiteral("9");
// Program files started from the programs' folder.
inline const QString kProgramMain = QStringLiteral("KpxV");
inline const QString kProgramUtilities = QStringLiteral("KpxVTab");

// The folder of the programs and their connection files (the launcher's
// own folder; tests may point it elsewhere).
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// Names of the connection files (".ini" in any case) of a folder, sorted.
QStringList ConnectionFilesOf(const QString& folder);

// Text colour of a focused box (dark blue), of a marked label (red).
void SetTextColour(QWidget* w, int rgb);
inline constexpr int kMarkColour = 0xFF0000;
inline constexpr int kBlack = 0x000000;
// The focused control's colour, the hint into the hint line and the whole
// text selected (never trimmed).
void FocusOnEntry(QWidget* control, QLabel* hintLine, const QString& hint);

// Places a control at a position given in twips (15 twips a pixel).
void PlaceTwips(QWidget* w, int left, int top, int width, int height);

// A typed value as the system handles it: apostrophes to blanks, padded
// with blanks or cut to a width.
QString StripQuotesPad(const QString& text, int width);

} // namespace kpx::launcher
