#include "documents.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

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
QString& openerProgram() {
    static QString p;
    return p;
}
bool sybaseAny() { return Session.DatabaseKind == Kind::SybaseAny; }
QString notStarted(const QString& path) {
    return QString::fromUtf8("O programa do sistema para %1 não pôde ser iniciado").arg(QFileInfo(path).fileName());
}
} // namespace

void SetUrlOpener(UrlOpener f) { opener() = std::move(f); }

void SetDesktopOpenerProgram(const QString& program) { openerProgram() = program; }

bool OpenWithDesktop(const QString& path, QString* why, OpenFailure onLaterFailure) {
    const auto failed = [&](const QString& text) {
        if (why) *why = text;
        return false;
    };
    if (opener()) return opener()(path) || failed(notStarted(path));
    const bool ownProgram = !openerProgram().isEmpty();
    if (!ownProgram && !DesktopHasHandler(path))
        return failed(QString::fromUtf8("Não há programa no sistema para abrir %1").arg(QFileInfo(path).fileName()));
    // The opener gets the path as its one argument: no shell sees it, so
    // blanks and quotes in it are harmless. Its start alone says little:
    // it may end at once with an error (the registered program cannot
    // start), and only its exit tells. It may also stay as long as the
    // document is open; it is not tied to this program's windows, and is
    // left running when the program ends.
    auto* p = new QProcess;
    p->setProgram(ownProgram ? openerProgram() : QStringLiteral("xdg-open"));
    p->setArguments({path});
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(5000)) {
        delete p;
        return failed(notStarted(path));
    }
    QObject::connect(p, &QProcess::finished, p, [p, path, onLaterFailure](int code, QProcess::ExitStatus status) {
        p->deleteLater();
        if (!onLaterFailure || (status == QProcess::NormalExit && code == 0)) return;
        onLaterFailure(status == QProcess::NormalExit
                           ? QString::fromUtf8("O programa do sistema para %1 terminou com erro (código %2)")
                                 .arg(QFileInfo(path).fileName())
                                 .arg(code)
                           : QString::fromUtf8("O programa do sistema para %1 terminou com erro")
                                 .arg(QFileInfo(path).fileName()));
    });
    return true;
}

void ShowViewerError(const QString& path, const QString& why) {
    ShowError(ErrFileNotFound, why.isEmpty() ? notStarted(path) : why, QCoreApplication::applicationName(),
              QString::fromUtf8("Erro na Instalação do Aplicativo"));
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
    QString why;
    if (!OpenWithDesktop(file, &why, [file](const QString& later) { ShowViewerError(file, later); })) {
        ShowViewerError(file, why);
        return DocumentOpen::NoViewer;
    }
    return DocumentOpen::Opened;
}

DocumentOpen OpenStoredDocument(const QString& stored, const QString& failureText) {
    return OpenDocument(StoredDocumentPath(stored), failureText);
}

} // namespace kpx
