#include "connection_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "ini_cipher.h"

namespace kpx {

static QString decodeLine(const QByteArray& bytes) {
    // Files written here are UTF-8; older ones may be in the Windows code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (utf8.hasError()) s = QString::fromLatin1(bytes);
    return s;
}

ConnectionFileStatus ReadConnectionFile(const QString& path, ConnectionValues* out) {
    *out = ConnectionValues();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return ConnectionFileStatus::Unreadable;
    const QByteArray all = f.readAll();
    if (all.trimmed().isEmpty()) return ConnectionFileStatus::Empty;
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const QString text = decodeLine(line);
        const int eq = text.indexOf('=');
        if (eq < 0) continue;
        const QString key = text.left(eq);
        const QString value = text.mid(eq + 1);
        const QString plain = CipherIniValue(value, value.size(), 2);
        if (key == kKeyServerKind) out->kind = plain.trimmed();
        else if (key == kKeyConnectString) out->connectString = plain.trimmed();
        else if (key == kKeyDecimalPoint) out->decimalPoint = plain.trimmed();
    }
    return ConnectionFileStatus::Ok;
}

bool WriteConnectionFile(const QString& path, const ConnectionValues& v) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    auto line = [&](const QString& key, const QString& value) {
        f.write((key + '=' + CipherIniValue(value, value.size(), 1) + QStringLiteral("\r\n")).toUtf8());
    };
    line(kKeyServerKind, v.kind);
    line(kKeyConnectString, v.connectString);
    line(kKeyDecimalPoint, v.decimalPoint);
    return f.commit();
}

} // namespace kpx
