#pragma once
// The file dialog of the programs ("Open" / "Save As" with a filter list),
// over QFileDialog. Tests script it like the message boxes: while scripted
// it shows nothing and gives the next queued answer (a file name, or
// Cancel), and records the initial folder and filter it was shown with.
#include <QString>
#include <optional>

class QWidget;

namespace kpx {

struct FileDialogCall {
    QString title;
    QString initialPath;   // folder or file the dialog opened on
    QString filter;        // "Todos os Arquivos (*.*)|*.*|..." as given
    int filterIndex = 1;   // 1-based entry preselected
};

class FileDialog {
public:
    // Filters in the "Description|pattern|Description|pattern" notation.
    // Returns the chosen file name, or nullopt on Cancel.
    static std::optional<QString> open(QWidget* parent, const QString& title, const QString& initialPath,
                                       const QString& filter, int filterIndex = 1);

    static void setScripted(bool on);
    // nullopt = the user presses Cancel.
    static void queueAnswer(std::optional<QString> fileName);
    static const FileDialogCall& lastCall();
};

} // namespace kpx
