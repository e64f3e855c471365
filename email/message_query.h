#pragma once
// The query of the messages that concern a user: the four branches of the
// e-mail queue (sent or received, effected or pending) joined by UNION ALL,
// newest first, and the body lookup of one listed message.
//
// Sent and received are told by the user's own address: sent when DE is
// it, received when it is one of the ";"-separated addresses of PARA,
// COPIA or COPIAESC (blanks removed, compared whole, so mail to joana@x
// never reaches ana@x and "_" in an address is no wildcard).
#include <QString>
#include <QStringList>

namespace kpx::email {

struct MessageFilters {
    bool sent = true;
    bool received = true;
    QString startDate, endDate;  // DDMMYYYY, empty when not given
    QString startHour, endHour;  // HHMM, used only with their dates
    QString subject, body, sender, recipient;  // LIKE patterns as typed (apostrophes blanked)
};

// The whole statement for the user's address (as stored).
QString MessageQuerySql(const MessageFilters& f, const QString& address);

// The cells of a listed row the body lookup keys on (hidden columns 11 to 22).
struct MessageKey {
    QString de, denome, assunto, documento, numero, para, paranome, copia, copiaesc, anexo1, anexo2;
    QString dataefe;  // DDMMYYYYhhmmss, "00000000000000" while pending
};
QString MessageBodySql(const MessageKey& k);

} // namespace kpx::email
