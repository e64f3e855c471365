/*
 * Fills the demo e-mail queue with a fixed set of messages between the demo users. It first makes
 * sure the file one message attaches exists, then walks a table of messages and inserts one
 * GRLAEVML row for each. Times are counted back from the reference day, not the clock, so the same
 * options give the same queue times. The row count goes into the caller's map at the end.
 */
#include "demo_email.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "dialect.h"
#include "demo_utilities.h"

namespace kpx::db {

namespace {
// Builds a demo user's address from the log-in name in lower case. The name is read as Latin-1, so
// it must stay plain ASCII, unlike the accented texts below, which are read as UTF-8.
QString address(const char* user) { return QString::fromLatin1(user).toLower() + QStringLiteral("@kpx-demo.example"); }
} // namespace

void GenerateDemoEmails(Database& db, const DemoOptions& options, QMap<QString, qint64>& counts) {
    if (options.progress) options.progress(QStringLiteral("GRLAEVML"));
    // The date literals below are written in the dialect of the connected engine, so the same rows
    // load in PostgreSQL and SQLite.
    const QString kind = db.engine() == Engine::PostgreSQL ? Kind::PostgreSQL : Kind::SQLite;
    const QDate ref = options.reference.isValid() ? options.reference : DefaultDemoReference();

    // The attached file lies in the demo attachment folder, as a user
    // would have chosen it in the file dialog (stored between quotes).
    const QString folder = DemoFolder(QStringLiteral("anexos"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("tabela_precos.txt"));
    // A file left by an earlier run is kept as it is. If it cannot be created, the message is
    // still queued with its path.
    if (!QFile::exists(file)) {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.write("Tabela de precos de demonstracao\n");
    }
    const QString attachment = QLatin1Char('"') + file + QLatin1Char('"');

    struct Message {
        const char* from;
        const char* fromName;
        QString to, cc, bcc;
        const char* subject;
        const char* body;
        QString attachment;
        int daysBack;  // before the reference day
        int minute;    // of the day
        bool sent;     // the outside sender has sent it
    };
    const char* admin = "Administrador do Sistema";
    const char* sales = "Vendedor de Demonstração";
    const QList<Message> messages{
        {"ADMIN", admin, address("VENDAS"), {}, {}, "Tabela de preços de dezembro",
         "Segue a tabela de preços em anexo.", attachment, 12, 9 * 60 + 5, true},
        {"ADMIN", admin, address("VENDAS"), address("ADMIN"), {}, "Reunião de vendas",
         "A reunião de vendas será na sexta-feira às 10h.", {}, 1, 16 * 60 + 40, false},
        {"VENDAS", sales, address("ADMIN"), {}, {}, "Pedido do cliente",
         "O cliente confirmou o pedido por telefone.", {}, 8, 11 * 60 + 30, true},
        {"VENDAS", sales, address("ADMIN"), {}, {}, "Orçamento pendente",
         "O orçamento aguarda aprovação do desconto.", {}, 0, 8 * 60 + 15, false},
        {"VENDAS", sales, QStringLiteral("cliente@exemplo.example"), {}, address("ADMIN"), "Proposta comercial",
         "Prezado cliente, segue nossa proposta.", {}, 5, 14 * 60, true},
        {"ADMIN", admin, address("ADMIN"), {}, {}, "Lembrete", "Revisar as cotas do próximo mês.", {}, 0, 7 * 60 + 50,
         false},
    };
    qint64 n = 0;
    for (const Message& m : messages) {
        // With the default reference of 15 December 2026, daysBack 12 and minute 545 (9 * 60 + 5)
        // give 3 December at 09:05.
        const QDateTime queued(ref.addDays(-m.daysBack), QTime(m.minute / 60, m.minute % 60));
        // A sent message gets its sending time 197 seconds after queueing, 09:08:17 in that
        // example; a pending one gets NULL in DATAEFE instead.
        const QDateTime done = queued.addSecs(3 * 60 + 17);
        auto literal = [&](const QDateTime& dt) { return SqlDateTime(dt.toString(QStringLiteral("ddMMyyyyHHmmss")), kind); };
        // Values must follow the column list, where COPIAESC (bcc) comes before COPIA (cc), the
        // reverse of the struct. Text fields without a value are written as padded empty text, not
        // NULL.
        db.executeInTransaction(
            QStringLiteral("INSERT INTO GRLAEVML (DE, DENOME, PARA, PARANOME, DATAENVIO, COPIAESC, COPIA, ASSUNTO, MENSAGEM, "
                           "ANEXO1, ANEXO2, DOCUMENTO, NUMERO, DATAEFE) VALUES (") +
            SqlQuote(PadRight(address(m.from), 50)) + QStringLiteral(", ") +
            SqlQuote(PadRight(QString::fromUtf8(m.fromName), 40)) + QStringLiteral(", ") + SqlQuote(PadRight(m.to, 250)) +
            QStringLiteral(", ") + SqlQuote(PadRight(QString(), 40)) + QStringLiteral(", ") + literal(queued) +
            QStringLiteral(", ") + SqlQuote(PadRight(m.bcc, 250)) + QStringLiteral(", ") + SqlQuote(PadRight(m.cc, 250)) +
            QStringLiteral(", ") + SqlQuote(PadRight(QString::fromUtf8(m.subject), 80)) + QStringLiteral(", ") +
            SqlQuote(PadRight(QString::fromUtf8(m.body), 2000)) + QStringLiteral(", ") +
            SqlQuote(PadRight(m.attachment, 150)) + QStringLiteral(", ") + SqlQuote(PadRight(QString(), 150)) +
            QStringLiteral(", ") + SqlQuote(PadRight(QString(), 10)) + QStringLiteral(", ") +
            SqlQuote(PadRight(QString(), 10)) + QStringLiteral(", ") +
            (m.sent ? literal(done) : QStringLiteral("NULL")) + QStringLiteral(")"));
        ++n;
    }
    counts[QStringLiteral("GRLAEVML")] = n;
}

} // namespace kpx::db
