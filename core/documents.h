#pragma once
// Stored documents (attachments of the budget history, of e-mails, of the
// utilities' records): the path as the database holds it, the path to
// store, and the one way such a document is opened.
//
// A document is opened only when its path names an existing regular file
// that is not executable, and then with the desktop's URL handler (no
// shell, no program started by name). Tests replace the handler with
// SetUrlOpener (help.h), the same hook the help documents use.
#include <QString>
#include <functional>

namespace kpx {

// The path a stored text names: trailing blanks removed and, on a
// SYBASEANY server (which stores every "\" doubled), the doubling undone.
QString StoredDocumentPath(const QString& stored);
// The text to store for a path: every "\" doubled on a SYBASEANY server,
// unchanged on the other kinds (not padded or cut).
QString DocumentPathToStore(const QString& path);
// True when the path names an existing regular file that is not executable.
bool IsOpenableDocument(const QString& path);

enum class DocumentOpen { Opened, Refused, NoViewer };
// Opens a document given as the user sees it (not as stored). A path that
// is not an openable document shows the caller's own failure text (OK
// button, no icon) and gives Refused; a viewer that cannot be started
// shows the common error box with "Erro na Instalação do Aplicativo" and
// gives NoViewer.
DocumentOpen OpenDocument(const QString& path, const QString& failureText);
// The same for a path as the database holds it (StoredDocumentPath first).
DocumentOpen OpenStoredDocument(const QString& stored, const QString& failureText);

// Why the desktop could not show a document, in the user's words.
using OpenFailure = std::function<void(const QString& why)>;
// Opens a local file with the desktop's opener (or the test stand-in).
// False, with `why` set, when it cannot be started; once started, the
// opener may still end with an error (no program for the file, a program
// that cannot start): `onLaterFailure` is then called from the event loop.
bool OpenWithDesktop(const QString& path, QString* why = nullptr, OpenFailure onLaterFailure = {});
// The program that opens documents for the desktop ("xdg-open" unless set;
// tests name another). A program set here is used without first asking
// the desktop whether it knows the file's type.
void SetDesktopOpenerProgram(const QString& program);
// The common error box with "Erro na Instalação do Aplicativo", saying why
// the document could not be shown.
void ShowViewerError(const QString& path, const QString& why);

} // namespace kpx
