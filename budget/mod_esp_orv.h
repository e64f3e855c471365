#pragma once
// The single-row reads the budget screens make against the suite's code
// tables: existence tests, descriptions, the default history status of an
// action, an application's closing date, the credit and status tests, and
// the next working day of the calendar. None writes.
//
// Codes the tables key at a fixed width are blank-padded and cut to it;
// every value enters the SQL through the quoting routine. "No row" gives
// the documented result; any other database error shows the common error
// box (with the routine's line where it has one) and gives the failure
// value; IsPartnerInactive and CreditAllowsOrders then close the main window.
#include <QString>

#include "database.h"
#include "session.h"

namespace kpx {
// The budget statements' shorthand of SqlQuote (they quote many values).
inline QString q(const QString& value) { return SqlQuote(value); }
} // namespace kpx

namespace kpx::ModEspOrv {

// Existence tests: true when the code is missing (and on an error).
bool PartnerMissing(const QString& kind, const QString& code, Database& db = Session.db());
bool TypeOfSaleMissing(const QString& code, Database& db = Session.db());
bool DeliveryTermsMissing(const QString& code, Database& db = Session.db());
// Only the payment term is padded (to 2): a condition of another company
// or unit is missing.
bool PaymentTermsMissing(const QString& company, const QString& unit, const QString& term, Database& db = Session.db());

// True when the partner status is flagged inactive ('S').
bool IsPartnerInactive(const QString& status, Database& db = Session.db());
// True when the user exists and is active.
bool IsUserActive(const QString& user, Database& db = Session.db());
// True when the credit situation allows sales orders ('S'); false for an
// unknown situation.
bool CreditAllowsOrders(const QString& situacao, Database& db = Session.db());

// Descriptions, trimmed; empty when there is no row. Mode "A" (exactly):
// the abbreviation; any other mode: the full description.
QString GetStatusDescription(const QString& code, Database& db = Session.db());
QString GetPartnerDescription(const QString& kind, const QString& code, const QString& mode, Database& db = Session.db());
QString GetDeliveryTermsDescription(const QString& code, const QString& mode, Database& db = Session.db());
QString GetTypeOfSaleDescription(const QString& code, const QString& mode, Database& db = Session.db());
QString GetPaymentTermsDescription(const QString& company, const QString& unit, const QString& term, const QString& mode,
                       Database& db = Session.db());

// The lowest active history status flagged for the action (blank flag: the
// lowest active status); two blanks when there is none. The flag names a
// column, so only blank, "Incluir", "Cancelar", "Reativar", "Imprimir",
// "Firmar" and "Impresso" (any case) are taken: any other gives two blanks
// and runs nothing.
QString GetDefaultStatus(const QString& flag, Database& db = Session.db());
bool IsStatusFlagged(const QString& flag);

// The closing date of a closed application; "FALSE" when it is open or
// unknown (and after an error).
QString GetClosingDate(const QString& application, Database& db = Session.db());

// The first working day ('YYYYMMDD') on or after `day` in the
// administrative ("A") or production (any other) calendar, walking calendar
// days across months and years; "VERIFICA CALENDARIO" when none of 1001
// days is a working day, or when `day` is no date (after the error box).
QString GetWorkingDay(const QString& kind, const QString& day, Database& db = Session.db());
inline const QString kVerificaCalendario = QStringLiteral("VERIFICA CALENDARIO");

} // namespace kpx::ModEspOrv
