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

// The cipher drops trailing blanks before it deciphers, but a blank at the
// end of an enciphered value may stand for a real character (the writer
// keeps no padding blanks). A non-blank character after the value keeps
// them; the cipher works left to right, so the value's own characters
// decipher as they would alone.
static QString decipherWhole(const QString& value) {
    const QString withEnd = value + QLatin1Char('.');
    return CipherIniValue(withEnd, withEnd.size(), 2).left(value.size());
}

ConnectionFileStatus ReadConnectionFile(const QString& path, ConnectionValues* out) {
    *out = ConnectionValues();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return ConnectionFileStatus::Unreadable;
    const QByteArray all = f.readAll();
    if (all.trimmed().isEmpty()) return ConnectionFileStatus::Empty;
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        QString text = decodeLine(line);
        int skip = 0;
        while (skip < text.size() && text[skip] == QLatin1Char(' ')) ++skip;
        text = text.mid(skip);
        const int eq = text.indexOf('=');
        if (eq < 0) continue;
        const QString key = text.left(eq);
        const QString plain = decipherWhole(text.mid(eq + 1));
        if (key == kKeyServerKind) {
            out->kind = plain.trimmed();
            out->hasKind = true;
        } else if (key == kKeyConnectString) {
            out->connectString = plain.trimmed();
            out->hasConnectString = true;
        } else if (key == kKeyDecimalPoint) {
            out->decimalPoint = plain.trimmed();
            out->hasDecimalPoint = true;
        }
    }
    return ConnectionFileStatus::Ok;
}

bool WriteConnectionFile(const QString& path, const ConnectionValues& v) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    auto line = [&](const QString& key, QString value) {
        while (value.endsWith(QLatin1Char(' '))) value.chop(1);
        f.write((key + '=' + CipherIniValue(value, value.size(), 1) + QStringLiteral("\r\n")).toUtf8());
    };
    line(kKeyServerKind, v.kind);
    line(kKeyConnectString, v.connectString);
    line(kKeyDecimalPoint, v.decimalPoint);
    return f.commit();
}

} // namespace kpx
