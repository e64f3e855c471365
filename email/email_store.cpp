/*
 * Reads the sender and the attachment folders from the database and builds the INSERT that places
 * a message in the queue. The composing screen takes its sender from here, hands it back with the
 * typed message, and executes the returned statement itself. Small helpers for widths, upper case
 * and stored dates are shared with the other e-mail code.
 */
#include "email_store.h"

#include "database.h"
#include "dialect.h"
#include "documents.h"
#include "errors.h"
#include "focus.h"
#include "msgbox.h"
#include "session.h"

namespace kpx::email {

QString Fit(const QString& s, int width) { return PadRight(s, width); }

QString UpperFunction() { return Session.DatabaseKind == Kind::SybaseAny ? QStringLiteral("UCASE") : QStringLiteral("UPPER"); }

// Tries the richest text form first. "2024-03-05 14:07:33.250" is cut to 19 characters and parsed
// with its seconds; "2024-03-05 14:07" fails that format and matches the second; a "T" separator
// falls through to ISO. Text that fits none gives an invalid date-time.
QDateTime StoredDateTime(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QDateTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return QDateTime();
    QDateTime dt = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(t.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
    return dt;
}

// The user's code is padded to 15 characters for the comparison, and only the first row is used.
// With no row, the name and address stay empty and found stays false.
Sender ReadSender() {
    Sender s;
    Recordset rs = Session.db().openRecordset(QStringLiteral("SELECT * FROM GRLAMATR WHERE AMATR_MATRICULA = ") +
                                              SqlQuote(PadRight(Session.UserMatricula, 15)) +
                                              QStringLiteral(" ORDER BY AMATR_MATRICULA "));
    if (rs.eof()) return s;
    s.found = true;
    s.name = Fit(TrimTrailingBlanks(rs.text(QStringLiteral("AMATR_NOME"))), kNameWidth);
    s.address = rs.text(QStringLiteral("AMATR_EMAIL"));
    return s;
}

QString GetEmailFolder(const QString& kind) {
    try {
        Recordset rs = Session.db().openRecordset(QStringLiteral("SELECT * FROM PARAMVIMPEMAIL "));
        if (rs.eof()) {
            MsgBox::exclamation(QString::fromUtf8("Verifique os parâmetros de anexos de Email. Corrija e tente novamente."));
            return QString();
        }
        const QString mail = rs.text(QStringLiteral("LOCALEMAIL"));
        const QString attach = rs.text(QStringLiteral("LOCALANEXO"));
        if (mail.trimmed().isEmpty() && attach.trimmed().isEmpty()) return QString();
        // Folders are stored as documents are: "\" doubled on SYBASEANY only.
        return StoredDocumentPath(kind == QLatin1String("1") ? mail : attach).trimmed();
    } catch (const KpxError& e) {
        // A folder is only a convenience of the file dialog: the program goes on.
        Trap(e, TrapKind::Dialog);
        return QString();
    }
}

QString QueueInsertSql(const Sender& sender, const OutgoingMessage& m, const QDateTime& when) {
    auto q = [](const QString& s) { return SqlQuote(s); };
    // On SYBASEANY the paths keep their "\" doubled, then take the width.
    const QString a1 = Fit(DocumentPathToStore(m.attachment1), kAttachmentWidth);
    const QString a2 = Fit(DocumentPathToStore(m.attachment2), kAttachmentWidth);
    // The seconds are written as "00": 14:07:33 on 05/03/2024 becomes "05032024140700". "MM" is
    // the month and "mm" the minute.
    const QString sent = SqlDateTime(when.toString(QStringLiteral("ddMMyyyyHHmm")) + QStringLiteral("00"));
    // The values follow the column list by position, and COPIAESC stands before COPIA, so bcc is
    // written before cc. DATAEFE starts as NULL, which is what the message query takes as pending.
    // The body is not fitted here and must arrive already padded or cut.
    return QStringLiteral("INSERT INTO GRLAEVML( DE, DENOME, PARA, PARANOME, DATAENVIO, COPIAESC, COPIA, ASSUNTO, "
                          "MENSAGEM, ANEXO1, ANEXO2, DOCUMENTO, NUMERO, DATAEFE)") +
           QStringLiteral(" VALUES ( ") + q(Fit(sender.address, kAddressWidth)) + QStringLiteral(", ") +
           q(Fit(sender.name, kNameWidth)) + QStringLiteral(", ") + q(Fit(m.to, kListWidth)) + QStringLiteral(", ") +
           q(QString(kNameWidth, QLatin1Char(' '))) + QStringLiteral(", ") + sent + QStringLiteral(", ") +
           q(Fit(m.bcc, kListWidth)) + QStringLiteral(", ") + q(Fit(m.cc, kListWidth)) + QStringLiteral(", ") +
           q(Fit(m.subject, kSubjectWidth)) + QStringLiteral(", ") + q(m.body) + QStringLiteral(", ") + q(a1) +
           QStringLiteral(", ") + q(a2) + QStringLiteral(", ") + q(QString(kDocumentWidth, QLatin1Char(' '))) +
           QStringLiteral(", ") + q(QString(kDocumentWidth, QLatin1Char(' '))) + QStringLiteral(", NULL)");
}

} // namespace kpx::email
