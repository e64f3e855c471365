#pragma once
// Help documents: one per menu function in the folder "HELP" beside the
// programs, named by the function code, opened with the desktop's viewer.
//
// F1 is handled once for the whole program (InstallHelpKey): it opens the
// help of the window the key was pressed in, as that window (or the nearest
// window above it) names it with SetHelpTopics; a window that names none
// takes the topic the main window gives (its active screen's, else the
// program's own). Where the station has no program for a text document,
// or the program cannot be started or ends with an error, the text is
// shown by the program itself (SetHelpTextViewer).
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kpx {

// The document of a topic: the first of <topic>.DOC, .TXT, .PDF, .CHM in
// the help folder (names compared without regard to case) that is a
// regular, non-executable file; empty when there is none.
QString FindHelpFile(const QString& topic, const QString& folder = QString());
// Opens the topic's document; nothing happens when there is none. A text
// document the desktop cannot open (no program, or one that cannot start
// or ends with an error, also a moment later) is shown in the program's
// own text viewer; any other such document shows the error box saying why.
void ShowHelp(const QString& topic);
// The same for the first of several topics that has a document.
void ShowHelp(const QStringList& topics);
// The help folder (the programs' folder + "/HELP" unless set, for tests).
QString HelpFolder();
void SetHelpFolder(const QString& folder);

// The help topics of a window, tried in order (a screen's own topic first,
// its function code after it). An empty list: the window has no help, F1
// does nothing there.
void SetHelpTopics(QWidget* w, const QStringList& topics);
// True when the widget itself names its topics (an empty list included).
bool HasHelpTopics(const QWidget* w);
// The topics F1 uses for a widget: those of the widget or the nearest
// widget above it that has them, else those of the fallback below.
QStringList HelpTopicsFor(QWidget* w);
// What F1 uses where no window above the widget names topics (set by the
// main window: its active screen's, else the program's).
using HelpTopicsFallback = std::function<QStringList()>;
void SetHelpTopicsFallback(HelpTopicsFallback f);
// F1 anywhere in the program shows the help of the window it is pressed
// in (installed once; later calls do nothing).
void InstallHelpKey();

// A stand-in for the desktop's opener (tests): true when it opened the document.
using UrlOpener = std::function<bool(const QString& path)>;
void SetUrlOpener(UrlOpener f);

// The program's own viewer of a text document (caption, text), used when
// the desktop cannot open it; the memo viewer installs itself here.
using HelpTextViewer = std::function<void(const QString& caption, const QString& text)>;
void SetHelpTextViewer(HelpTextViewer f);

// Whether the desktop has a program for this kind of file (the default
// application of its type, as the desktop's own tools say).
bool DesktopHasHandler(const QString& path);

} // namespace kpx
