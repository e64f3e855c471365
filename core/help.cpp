#include "help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "database.h"
#include "documents.h"
#include "errors.h"

namespace kpx {

namespace {
QString& folderOverride() {
    static QString f;
    return f;
}
} // namespace

QString HelpFolder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("HELP"));
}
void SetHelpFolder(const QString& folder) { folderOverride() = folder; }

QString FindHelpFile(const QString& topic, const QString& folder) {
    const QString t = topic.trimmed();
    if (t.isEmpty()) return QString();
    QDir dir(folder.isEmpty() ? HelpFolder() : folder);
    if (!dir.exists()) return QString();
    const QStringList files = dir.entryList(QDir::Files);
    for (const char* ext : {".DOC", ".TXT", ".PDF", ".CHM"}) {
        const QString want = t + QString::fromLatin1(ext);
        for (const QString& f : files) {
            if (f.compare(want, Qt::CaseInsensitive) != 0) continue;
            const QFileInfo fi(dir.filePath(f));
            if (fi.isFile() && !fi.isExecutable()) return fi.absoluteFilePath();
        }
    }
    return QString();
}

void ShowHelp(const QString& topic) {
    const QString path = FindHelpFile(topic);
    if (path.isEmpty()) return;
    if (!OpenWithDesktop(path))
        ShowError(ErrFileNotFound, QStringLiteral("No viewer for ") + QFileInfo(path).fileName(),
                  QCoreApplication::applicationName(), QString::fromUtf8("Erro na Instalação do Aplicativo"));
}

} // namespace kpx
