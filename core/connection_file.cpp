#include "connection_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <array>

#include "ini_cipher.h"
#include "text.h"

namespace kpx {

namespace {
// Bytes 0x80-0x9F of the Windows code page; the five it leaves undefined
// stand for the control characters of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const QStringList& knownKinds() {
    static const QStringList kinds = {QStringLiteral("ORACLE"),    QStringLiteral("SQLSERVER"),
                                      QStringLiteral("SYBASESRV"), QStringLiteral("SYBASEANY"),
                                      QStringLiteral("SQLBASE"),   QStringLiteral("ACCESS"),
                                      QStringLiteral("XXXXXX"),    QStringLiteral("SQLITE"),
                                      QStringLiteral("POSTGRESQL")};
    return kinds;
}
} // namespace

QByteArray ToWindows1252(const QString& text, bool* ok) {
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        int b = -1;
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u) b = 0x80 + i;
        if (b < 0) {
            all = false;
            b = '?';
        }
        out += char(b);
    }
    if (ok) *ok = all;
    return out;
}

QString FromWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        out += (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QString NormalizedServerKind(const QString& kind) { return kind.trimmed().toUpper(); }

bool IsKnownServerKind(const QString& kind) { return knownKinds().contains(NormalizedServerKind(kind)); }

QString UnknownServerKindMessage(const QString& kind) {
    return QString::fromUtf8("Servidor de Dados SQL desconhecido: \"") + kind.trimmed() +
           QString::fromUtf8("\". Informe um destes: ") + knownKinds().join(QStringLiteral(", ")) + QLatin1Char('.');
}

namespace {
// A value written by earlier versions of this program (UTF-8 files) kept no
// padding blanks, so a blank at its end stands for a real character: a
// non-blank character after the value keeps it, and the cipher works left
// to right, so the value's own characters decipher as they would alone.
QString decipherWhole(const QString& value) {
    const QString withEnd = value + QLatin1Char('.');
    return CipherIniValue(withEnd, withEnd.size(), 2).left(value.size());
}
} // namespace

namespace {
// An SQLite database named by a relative path lies beside the connection
// file (the demo's file names it so), whatever folder the program runs in.
QString resolvedAgainst(const QString& connectText, const QString& kind, const QString& iniPath) {
    if (ConnectTextEngine(connectText, kind) != Engine::SQLite) return connectText;
    const QString file = ConnectTextValue(connectText, QStringLiteral("Database"));
    if (file.isEmpty() || file.startsWith(QLatin1String(":memory:"), Qt::CaseInsensitive) ||
        file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) || !QDir::isRelativePath(file))
        return connectText;
    const QString whole = QDir::cleanPath(QFileInfo(iniPath).absoluteDir().filePath(file));
    return WithConnectTextValue(connectText, QStringLiteral("Database"), whole);
}
} // namespace

ConnectionFileStatus ReadConnectionFile(const QString& path, ConnectionValues* out, ConnectTextPaths paths) {
    *out = ConnectionValues();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return ConnectionFileStatus::Unreadable;
    const QByteArray all = f.readAll();
    if (all.trimmed().isEmpty()) return ConnectionFileStatus::Empty;
    // The station's code page, unless the whole file is UTF-8 holding more
    // than ASCII (the files earlier versions of this program wrote).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(all);
    bool ascii = true;
    for (const char c : all)
        if (uchar(c) >= 0x80) ascii = false;
    const bool written8 = !utf8.hasError() && !ascii;
    const QString text = written8 ? asUtf8 : FromWindows1252(all);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        int skip = 0;
        while (skip < line.size() && line[skip] == QLatin1Char(' ')) ++skip;
        line = line.mid(skip);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        // Trailing blanks are padding: deciphering leaves them blanks.
        const QString plain = written8 ? decipherWhole(value) : CipherIniValue(value, value.size(), 2);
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
    if (paths == ConnectTextPaths::Resolved && out->hasConnectString)
        out->connectString = resolvedAgainst(out->connectString, out->kind, path);
    return ConnectionFileStatus::Ok;
}

QString EncipherConnectionValue(const QString& value, bool connectText) {
    const QString plain = TrimTrailingBlanks(value);  // padding either way
    QString enc = CipherIniValue(plain, plain.size(), 1);
    // A blank that ends the enciphered text would be taken for padding by
    // every reader and lost. A connect text takes one more ";" (an empty
    // attribute, which ODBC ignores), whose cipher is never a blank.
    if (connectText && enc.endsWith(QLatin1Char(' ')))
        enc = CipherIniValue(plain + QLatin1Char(';'), plain.size() + 1, 1);
    return enc;
}

bool WriteConnectionFile(const QString& path, const ConnectionValues& v) {
    QString text;
    auto line = [&](const QString& key, const QString& value, bool connectText) {
        text += key + QLatin1Char('=') + EncipherConnectionValue(value, connectText) + QStringLiteral("\r\n");
    };
    line(kKeyServerKind, v.kind, false);
    line(kKeyConnectString, v.connectString, true);
    line(kKeyDecimalPoint, v.decimalPoint, false);
    bool ok = false;
    const QByteArray bytes = ToWindows1252(text, &ok);
    if (!ok) return false;  // a character the stations' code page cannot hold
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) return false;
    return f.commit();
}

QList<ConnectAttribute> ReadConnectText(const QString& text) {
    QList<ConnectAttribute> out;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        ConnectAttribute a;
        a.from = pos;
        const qsizetype semi = text.indexOf(QLatin1Char(';'), pos);
        const qsizetype eq = text.indexOf(QLatin1Char('='), pos);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=": a key alone, or nothing between two ";".
            a.to = semi < 0 ? n : semi;
            a.key = text.mid(pos, a.to - pos).trimmed();
            pos = a.to + 1;
            if (!a.key.isEmpty()) out.append(a);
            continue;
        }
        a.key = text.mid(pos, eq - pos).trimmed();
        a.hasValue = true;
        qsizetype p = eq + 1;
        while (p < n && text[p] == QLatin1Char(' ')) ++p;
        if (p < n && text[p] == QLatin1Char('{')) {
            a.closed = false;
            for (++p; p < n; ++p) {
                if (text[p] != QLatin1Char('}')) {
                    a.value += text[p];
                } else if (p + 1 < n && text[p + 1] == QLatin1Char('}')) {
                    a.value += QLatin1Char('}');
                    ++p;
                } else {
                    a.closed = true;
                    ++p;
                    break;
                }
            }
            // Whatever follows the closing brace up to the next ";" is
            // no part of the value.
            const qsizetype end = a.closed ? text.indexOf(QLatin1Char(';'), p) : -1;
            a.to = end < 0 ? n : end;
        } else {
            const qsizetype end = text.indexOf(QLatin1Char(';'), p);
            a.to = end < 0 ? n : end;
            a.value = text.mid(p, a.to - p).trimmed();
        }
        pos = a.to + 1;
        out.append(a);
    }
    return out;
}

namespace {
const ConnectAttribute* findKey(const QList<ConnectAttribute>& attributes, const QString& key) {
    for (const ConnectAttribute& a : attributes)
        if (a.hasValue && a.key.compare(key, Qt::CaseInsensitive) == 0) return &a;
    return nullptr;
}
} // namespace

QString ConnectTextValue(const QString& text, const QString& key) {
    const QList<ConnectAttribute> attributes = ReadConnectText(text);
    const ConnectAttribute* a = findKey(attributes, key);
    return a ? a->value : QString();
}

bool ConnectTextHas(const QString& text, const QString& key) { return findKey(ReadConnectText(text), key) != nullptr; }

QString ConnectTextAttribute(const QString& key, const QString& value) {
    const bool braced = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) ||
                        value.contains(QLatin1Char('}')) || value.startsWith(QLatin1Char(' ')) ||
                        value.endsWith(QLatin1Char(' '));
    if (!braced) return key + QLatin1Char('=') + value;
    QString inner = value;
    inner.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return key + QStringLiteral("={") + inner + QLatin1Char('}');
}

QString WithConnectTextValue(const QString& text, const QString& key, const QString& value) {
    const QList<ConnectAttribute> attributes = ReadConnectText(text);
    if (const ConnectAttribute* a = findKey(attributes, key)) {
        // The key as it was written, and the blanks before it, stay.
        qsizetype from = a->from;
        while (from < a->to && text[from] == QLatin1Char(' ')) ++from;
        return text.left(from) + ConnectTextAttribute(a->key, value) + text.mid(a->to);
    }
    const QString attribute = ConnectTextAttribute(key, value);
    QString out = text;
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    if (!out.isEmpty() && !out.endsWith(QLatin1Char(';'))) out += QLatin1Char(';');
    return out + attribute;
}

QString ConnectTextProblem(const QString& text) {
    for (const ConnectAttribute& a : ReadConnectText(text)) {
        if (!a.closed)
            return QString::fromUtf8("O valor de %1 abre uma chave \"{\" que não é fechada por \"}\" (uma \"}\" "
                                     "dentro do valor se escreve \"}}\").")
                .arg(a.key);
        if (!a.hasValue)
            return QString::fromUtf8("A parte \"%1\" da string de conexão não tem \"=\". Um valor que contém \";\" "
                                     "deve ser escrito entre chaves, como Database={/dados/pasta;1/vendas.db}.")
                .arg(a.key);
    }
    return QString();
}

namespace {
// A driver as the text names it: the name it is registered under, or its
// library.
Engine engineOfDriver(const QString& driver) {
    QString name = driver.trimmed().toLower();
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.contains(QLatin1String("sqlite"))) return Engine::SQLite;
    if (name.contains(QLatin1String("postgres")) || name.startsWith(QLatin1String("psqlodbc"))) return Engine::PostgreSQL;
    return Engine::Unknown;
}
} // namespace

Engine ConnectTextEngine(const QString& text, const QString& kind) {
    const QString k = NormalizedServerKind(kind);
    if (k == QLatin1String("SQLITE")) return Engine::SQLite;
    if (k == QLatin1String("POSTGRESQL")) return Engine::PostgreSQL;
    return engineOfDriver(ConnectTextValue(text, QStringLiteral("DRIVER")));
}

} // namespace kpx
