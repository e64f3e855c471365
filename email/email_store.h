#pragma once
// The e-mail queue GRLAEVML and what the e-mail screens read beside it:
// the sender (the session user's name and address in GRLAMATR), the
// attachment folders of PARAMVIMPEMAIL, and the one INSERT that queues a
// message for the suite's outside sender (which sets DATAEFE once sent).
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace kpx::email {

// Widths the queue's text columns are written with.
inline constexpr int kAddressWidth = 50;    // DE
inline constexpr int kNameWidth = 40;       // DENOME, PARANOME
inline constexpr int kListWidth = 250;      // PARA, COPIA, COPIAESC
inline constexpr int kSubjectWidth = 80;    // ASSUNTO
inline constexpr int kBodyWidth = 2000;     // MENSAGEM
inline constexpr int kAttachmentWidth = 150;  // ANEXO1, ANEXO2
inline constexpr int kDocumentWidth = 10;   // DOCUMENTO, NUMERO

// The session user as a sender: `found` false when GRLAMATR has no row.
struct Sender {
    bool found = false;
    QString name;     // AMATR_NOME right-trimmed, padded or cut to 40
    QString address;  // AMATR_EMAIL as stored
};
// Reads the session user's row (the query of the composing screen).
Sender ReadSender();

// The default folder of an attachment box: kind "1" the e-mail folder
// (LOCALEMAIL), any other the attachment folder (LOCALANEXO), trimmed.
// No parameter row: the warning "Verifique os parâmetros de anexos de
// Email. ..." and an empty text; both folders blank: an empty text.
QString GetEmailFolder(const QString& kind);

// What the composing screen hands to the queue, already normalised
// (apostrophes blanked, padded or cut to the widths above).
struct OutgoingMessage {
    QString to, cc, bcc, subject, body, attachment1, attachment2;
};
// The INSERT of one queued message, sent at `when` (to the minute).
QString QueueInsertSql(const Sender& sender, const OutgoingMessage& m, const QDateTime& when);

// The upper-case function of the server kind ("UCASE" on SYBASEANY).
QString UpperFunction();
// A date-time column as read (a date-time on PostgreSQL, text on SQLite);
// invalid when null.
QDateTime StoredDateTime(const QVariant& v);
// Padded with blanks or cut to a width.
QString Fit(const QString& s, int width);

} // namespace kpx::email
