#include "documents.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "dialect.h"
#include "errors.h"
#include "focus.h"
#include "help.h"
#include "msgbox.h"
#include "session.h"

namespace kpx {

namespace {
UrlOpener& opener() {
    static UrlOpener f;
    return f;
}
bool sybaseAny() { return Session.DatabaseKind == Kind::SybaseAny; }
} // namespace

void SetUrlOpener(UrlOpener f) { opener() = std::move(f); }
bool UrlOpenerReplaced() { return bool(opener()); }

bool OpenWithDesktop(const QString& path) {
    // By URL: no shell sees the path, blanks and quotes in it are harmless.
    return opener() ? opener()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString StoredDocumentPath(const QString& stored) {
    QString p = TrimTrailingBlanks(stored);
    if (sybaseAny()) UndoubleBackslashes(p);
    return p;
}

QString DocumentPathToStore(const QString& path) {
    QString p = path;
    if (sybaseAny()) DoubleBackslashes(p);
    return p;
}

bool IsOpenableDocument(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile() && !fi.isExecutable();
}

DocumentOpen OpenDocument(const QString& path, const QString& failureText) {
    if (!IsOpenableDocument(path)) {
        MsgBox::show(failureText, MsgButtons::Ok, MsgIcon::None);
        return DocumentOpen::Refused;
    }
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!OpenWithDesktop(file)) {
        ShowError(ErrFileNotFound, QStringLiteral("No viewer for ") + QFileInfo(file).fileName(),
                  QCoreApplication::applicationName(), QString::fromUtf8("Erro na Instalação do Aplicativo"));
        return DocumentOpen::NoViewer;
    }
    return DocumentOpen::Opened;
}

DocumentOpen OpenStoredDocument(const QString& stored, const QString& failureText) {
    return OpenDocument(StoredDocumentPath(stored), failureText);
}

} // namespace kpx
