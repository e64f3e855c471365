#include "demo_utilities.h"

#include <QDir>

#include "dialect.h"
#include "menu_table.h"

namespace kpx::db {

QString DemoFolder(const QString& name) {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kpxv-demo/") + name);
}

void GenerateDemoUtilities(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("KPXVMENUSEL"));
    // The catalogue as the about box of each program would write it.
    db.executeInTransaction(QStringLiteral("DELETE FROM KPXVMENUSEL"));
    qint64 n = 0;
    auto add = [&](const QString& code, const QString& caption, const QString& name, const QString& module) {
        db.executeInTransaction(QStringLiteral("INSERT INTO KPXVMENUSEL (FUNCAO, DESCRICAO, NOME, MODULO) VALUES (") +
                                SqlQuote(FunctionKey(code)) + QStringLiteral(", ") + SqlQuote(PadRight(caption, 80)) +
                                QStringLiteral(", ") + SqlQuote(PadRight(name, 80)) + QStringLiteral(", ") +
                                SqlQuote(PadRight(module, 80)) + QStringLiteral(")"));
        ++n;
    };
    add(QStringLiteral("1"), QStringLiteral("Acesso ao programa KpxV"), QStringLiteral("cmdKpxV"), QStringLiteral("KpxVV"));
    add(QStringLiteral("9"), QStringLiteral("Acesso ao programa KpxVTab"), QStringLiteral("cmdKpxVTab"), QStringLiteral("KpxVV"));
    for (const MenuEntry& e : SalesMenu())
        if (!e.code.isEmpty()) add(e.code, e.caption, e.name, QStringLiteral("KpxV"));
    for (const MenuEntry& e : UtilitiesMenu())
        if (!e.code.isEmpty()) add(e.code, e.caption, e.name, QStringLiteral("KpxVTab"));
    counts[QStringLiteral("KPXVMENUSEL")] = n;

    // Parameter folders given as bare names become folders that exist.
    for (const auto& [table, column] : {std::pair{"PARAMVIMP", "LOCALANEXO"}, std::pair{"PARAMVIMPEMAIL", "LOCALEMAIL"},
                                        std::pair{"PARAMVIMPEMAIL", "LOCALANEXO"}}) {
        const QString t = QString::fromLatin1(table), c = QString::fromLatin1(column);
        Recordset rs = db.openRecordset(QStringLiteral("SELECT ") + c + QStringLiteral(" FROM ") + t);
        QStringList folders;
        for (; !rs.eof(); rs.moveNext()) folders << rs.text(0).trimmed();
        for (const QString& f : folders) {
            if (f.isEmpty() || QDir::isAbsolutePath(f)) continue;
            const QString path = DemoFolder(f);
            QDir().mkpath(path);
            db.executeInTransaction(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + c + QStringLiteral(" = ") +
                                    SqlQuote(PadRight(path, 80)) + QStringLiteral(" WHERE ") + c + QStringLiteral(" = ") +
                                    SqlQuote(PadRight(f, 80)));
        }
    }
}

} // namespace kpx::db
