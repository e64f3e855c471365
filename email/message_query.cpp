/*
 * Builds the SQL text that lists a user's messages and the one that fetches the body of a listed
 * message; it executes nothing. The list is assembled from up to four SELECTs on the same table,
 * each made of a fixed column layout, an ownership test on the address and the optional filters.
 * All branches must keep the same columns in the same order, because they are joined by UNION ALL
 * and sorted by column number.
 */
#include "message_query.h"

#include "database.h"
#include "dialect.h"
#include "email_store.h"
#include "session.h"

namespace kpx::email {

namespace {

QString U(const QString& expr) { return UpperFunction() + QLatin1Char('(') + expr + QLatin1Char(')'); }

bool pg() { return Session.DatabaseKind == Kind::PostgreSQL; }

// "U(col) LIKE U('TYPED')": the typed text in capitals, and the column's
// small accented letters that the text holds in capitals folded too, as
// the engines' upper-case function leaves them ("ORÇAMENTO" finds
// "Orçamento"). On PostgreSQL a backslash is an ordinary character, as on
// the other kinds.
QString likeTyped(const QString& column, const QString& pattern) {
    // The pattern is used as typed, with no "%" added, so a partial match depends on wildcards in
    // the text itself.
    CheckSearchText(pattern);
    const QString typed = UpperText(pattern);
    return SqlUpper(column, typed) + QStringLiteral(" LIKE ") + U(SqlQuote(typed)) +
           (pg() ? QStringLiteral(" ESCAPE '' ") : QStringLiteral(" "));
}

// The user's whole address among the ";"-separated addresses of a list.
QString holdsAddress(const QString& column, const QString& address) {
    // The escape character "!" must be doubled first; done later, it would also double the marks
    // just put before "%" and "_". For "ana_b@x" the pattern is "%;ANA!_B@X;%". The column
    // "joana_b@x; ana_b@x" loses its blanks and gains outer separators, becoming
    // ";JOANA_B@X;ANA_B@X;", so only the second address matches.
    QString e = UpperText(address);
    e.remove(QLatin1Char(' '));
    e.replace(QLatin1Char('!'), QStringLiteral("!!"));
    e.replace(QLatin1Char('%'), QStringLiteral("!%"));
    e.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QStringLiteral("';' ") + SqlConcat() + QStringLiteral(" REPLACE(") + SqlUpper(column, e) + QStringLiteral(", ' ', '') ") +
           SqlConcat() + QStringLiteral(" ';' LIKE ") + U(SqlQuote(QStringLiteral("%;") + e + QStringLiteral(";%"))) +
           QStringLiteral(" ESCAPE '!'");
}

// Both bounds are inclusive. A start without an hour begins at 00:00:00 and an end without one
// runs to 23:59:59. An end hour of "1407" becomes 14:07:59, so the whole last minute counts.
QString dateBounds(const MessageFilters& f, const QString& column) {
    QString s;
    if (!f.startDate.isEmpty())
        s += QStringLiteral(" AND ") + column + QStringLiteral(" >= ") +
             SqlDateTime(f.startDate + (f.startHour.isEmpty() ? QStringLiteral("0000") : f.startHour) + QStringLiteral("00"));
    if (!f.endDate.isEmpty())
        s += QStringLiteral(" AND ") + column + QStringLiteral(" <= ") +
             SqlDateTime(f.endDate + (f.endHour.isEmpty() ? QStringLiteral("2359") : f.endHour) + QStringLiteral("59"));
    return s;
}

// Expects a statement whose WHERE already holds a condition, since each filter added starts with
// AND. Blank filters add nothing.
QString textFilters(const MessageFilters& f, const QString& who) {
    QString s = who;
    if (!f.subject.trimmed().isEmpty()) s += QStringLiteral(" AND ") + likeTyped(QStringLiteral("ASSUNTO"), f.subject);
    if (!f.body.trimmed().isEmpty()) s += QStringLiteral(" AND ") + likeTyped(QStringLiteral("MENSAGEM"), f.body);
    return s;
}

// The column names and marks that differ between the four branches. They go into the SQL unquoted
// or between bare quotes, so they must be fixed literals and not user text. The two date members
// always name opposite columns: the one shown and sorted by, and the other one.
struct Branch {
    const char* param;   // 'EN' / 'RE'
    const char* param1;  // PARA / DE
    const char* date;    // DATAEFE / DATAENVIO
    const char* param2;  // COPIAESC / PARA
    const char* chave1;  // DE / COPIAESC
    const char* chave4;  // 'EFE' / 'ENV'
    const char* chave5;  // DATAENVIO / DATAEFE
};

// Yields 15 columns. The ORDER BY of the joined statement refers to them by position, so a column
// inserted in the middle shifts those numbers.
QString select(const Branch& b) {
    auto s = [](const char* t) { return QString::fromLatin1(t); };
    return QStringLiteral("SELECT '") + s(b.param) + QStringLiteral("' AS PARAM, ") + s(b.param1) +
           QStringLiteral(" AS PARAM1, ASSUNTO AS ASSUNTO, ") + s(b.date) +
           QStringLiteral(" AS DATA, DOCUMENTO AS DOCUMENTO, NUMERO AS NUMERO, ") + s(b.param2) +
           QStringLiteral(" AS PARAM2, COPIA AS COPIA, ANEXO1 AS ANEXO1, ANEXO2 AS ANEXO2, ") + s(b.chave1) +
           QStringLiteral(" AS chave1, DENOME AS chave2, PARANOME AS chave3, '") + s(b.chave4) +
           QStringLiteral("' AS chave4, ") + s(b.chave5) + QStringLiteral(" AS chave5 FROM GRLAEVML ");
}

} // namespace

// At least one of sent and received must be set, or there is no SELECT for the closing ORDER BY to
// sort.
QString MessageQuerySql(const MessageFilters& f, const QString& address) {
    // The address is used in two forms. DE is written padded to 50, so it is compared with the
    // whole padded address; the recipient lists are searched for the trimmed one.
    const QString capitals = UpperText(PadRight(address, kAddressWidth));
    const QString a50 = U(SqlQuote(capitals));
    const QString mine = SqlUpper(QStringLiteral("DE"), capitals) + QStringLiteral(" = ") + a50;
    const QString e = address.trimmed();
    const QString toMe = QStringLiteral("(") + holdsAddress(QStringLiteral("PARA"), e) + QStringLiteral(" OR ") +
                         holdsAddress(QStringLiteral("COPIA"), e) + QStringLiteral(" OR ") +
                         holdsAddress(QStringLiteral("COPIAESC"), e) + QStringLiteral(")");
    // The recipient filter narrows only the sent branches and the sender filter only the received
    // ones.
    const bool recipient = !f.recipient.trimmed().isEmpty();
    const bool sender = !f.sender.trimmed().isEmpty();
    QStringList parts;
    if (f.sent) {
        // Effected and pending rows are told apart by DATAEFE being null, so no message appears
        // twice within one direction. Effected rows are dated and filtered by DATAEFE, pending
        // ones by DATAENVIO, as they have no other date yet.
        QString effected = select({"EN", "PARA", "DATAEFE", "COPIAESC", "DE", "EFE", "DATAENVIO"}) +
                           QStringLiteral(" WHERE ") + mine + QStringLiteral(" AND DATAEFE IS NOT NULL");
        if (recipient) effected += QStringLiteral(" AND ") + likeTyped(QStringLiteral("PARA"), f.recipient);
        effected = textFilters(f, effected) + dateBounds(f, QStringLiteral("DATAEFE"));
        QString pending = select({"EN", "PARA", "DATAENVIO", "COPIAESC", "DE", "ENV", "DATAEFE"}) +
                          QStringLiteral(" WHERE ") + mine + QStringLiteral(" AND DATAEFE IS NULL");
        if (recipient)
            pending += QStringLiteral(" AND ( ") + likeTyped(QStringLiteral("PARA"), f.recipient) + QStringLiteral(" OR ") +
                       likeTyped(QStringLiteral("COPIA"), f.recipient) + QStringLiteral(" OR ") +
                       likeTyped(QStringLiteral("COPIAESC"), f.recipient) + QStringLiteral(" )");
        pending = textFilters(f, pending) + dateBounds(f, QStringLiteral("DATAENVIO"));
        parts << effected << pending;
    }
    // Same split as for the sent messages, but the user is looked for in all three recipient lists
    // and the first address column shows DE.
    if (f.received) {
        QString effected = select({"RE", "DE", "DATAEFE", "PARA", "COPIAESC", "EFE", "DATAENVIO"}) +
                           QStringLiteral(" WHERE ") + toMe + QStringLiteral(" AND DATAEFE IS NOT NULL");
        if (sender) effected += QStringLiteral(" AND ") + likeTyped(QStringLiteral("DE"), f.sender);
        effected = textFilters(f, effected) + dateBounds(f, QStringLiteral("DATAEFE"));
        QString pending = select({"RE", "DE", "DATAENVIO", "PARA", "COPIAESC", "ENV", "DATAEFE"}) +
                          QStringLiteral(" WHERE ") + toMe + QStringLiteral(" AND DATAEFE IS NULL");
        if (sender) pending += QStringLiteral(" AND ") + likeTyped(QStringLiteral("DE"), f.sender);
        pending = textFilters(f, pending) + dateBounds(f, QStringLiteral("DATAENVIO"));
        parts << effected << pending;
    }
    // Newest first; messages of the same minute (a message sent to oneself
    // is both sent and received) follow the message's own key, so every
    // engine lists them alike: direction, addressee, subject, whether it
    // went, sender, the other date (last: null only among the unsent).
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 4 DESC, 1, 2, 3, 14, 11, 15 ");
}

// The row is found by comparing the listed cells themselves, passed on without trimming or
// padding, so the caller must keep them as they were read.
QString MessageBodySql(const MessageKey& k) {
    auto eq = [](const char* column, const QString& value) {
        return QString::fromLatin1(column) + QStringLiteral(" = ") + SqlQuote(value);
    };
    QStringList c;
    c << eq("DE", k.de) << eq("DENOME", k.denome) << eq("ASSUNTO", k.assunto) << eq("DOCUMENTO", k.documento)
      << eq("NUMERO", k.numero);
    // A pending message needs IS NULL, because in SQL an equality with NULL is never true. Both an
    // empty text and the all-zero date stand for it.
    if (k.dataefe.isEmpty() || k.dataefe == QLatin1String("00000000000000"))
        c << QStringLiteral("DATAEFE IS NULL");
    else
        c << QStringLiteral("DATAEFE = ") + SqlDateTime(k.dataefe);
    c << eq("PARA", k.para) << eq("PARANOME", k.paranome) << eq("COPIA", k.copia) << eq("COPIAESC", k.copiaesc)
      << eq("ANEXO1", k.anexo1) << eq("ANEXO2", k.anexo2);
    return QStringLiteral("SELECT MENSAGEM AS OBSERVACAO FROM GRLAEVML WHERE ") + c.join(QStringLiteral(" AND "));
}

} // namespace kpx::email
