#pragma once
// The writes of the budget entry screen and its sub-screens: saving a
// budget's header, line and delivery, deleting a budget, a line or a
// delivery, replacing a line's observation text and postponing the open
// deliveries.
//
// Each action is one transaction on the connection it is given: it first
// takes the budget's header row (SELECT ... FOR UPDATE on PostgreSQL, a
// write of the row on SQLite, which locks the file) and checks again there
// what the screen checked before (the budget still on file, the line still
// a budget line, the delivery still open), so a budget another station
// confirmed, cancelled or deleted meanwhile is refused with the check's
// message and nothing is written. Any failure undoes the whole action.
// Nothing here reads the session, so two stations can be played by two
// connections on two threads.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>

#include "currency.h"
#include "database.h"

namespace kpx::budget {

// A budget line still in a budget carries this application (blank-padded
// to its 15 characters).
inline const QString kOpenApplication = QStringLiteral("ORCAMENTO      ");
// An open delivery's status (APEPC_STATUS).
inline const QString kOpenStatus = QStringLiteral("S");

// A write refused by a check: the message for the user; nothing was written.
class BudgetRefused : public std::exception {
public:
    explicit BudgetRefused(QString message) : message(std::move(message)), what_(this->message.toUtf8()) {}
    QString message;
    const char* what() const noexcept override { return what_.constData(); }

private:
    QByteArray what_;
};

// The budget's key, with the user who acts and the server's kind.
struct BudgetKey {
    QString company;  // 2
    QString unit;     // 8
    QString budget;   // 10 digits; empty for a budget still to be created
    QString user;     // registration number, 15
};

// What one save writes: the header fields, one line and one delivery.
struct BudgetSave {
    BudgetKey key;
    QDateTime at;  // the server's date and time of the save
    QString userName;  // for the history row; read from the user table when empty
    // Header.
    QString tabelaPreco, tipoCli, cliente, transp, redespacho, condPgto, condMont, condEntr, condTrns, destino;
    QString dataEmissao;  // 'YYYYMMDD'
    QString mercado, tipo, repre;
    Currency descontoCab;
    // Line.
    QString linha, item, revisao;
    // Delivery.
    QString entrega;   // delivery number, 3 digits
    QString dataPrev;  // 'YYYYMMDD'
    QString locEntrega, locCobranca, moeda;
    Currency quantidade, valorUnit, percDesc, percComi;
};

enum class SaveMode { Incluir, Alterar };

// Saves the header, the line and the delivery (by its key: line and
// delivery number) and recounts the budget's lines and the line's
// deliveries. "&Incluir" on a budget without a number creates it under the
// numbering lock, with its first history row. Returns the budget's number;
// an empty text when the numbering lock stayed held by another station
// (its message was shown). Raises BudgetRefused or the database's error.
QString SaveBudget(const BudgetSave& save, SaveMode mode, Database& db);

// The discount of one unit: value x percentage / 100 when the percentage is
// above 0, else 0 (to the cent).
Currency UnitDiscount(Currency unitValue, Currency percent);

// The three deletions (no history row; a budget loses its whole history).
void DeleteBudget(const BudgetKey& key, const QString& openStatus, Database& db);
void DeleteLine(const BudgetKey& key, const QString& line, const QString& openStatus, Database& db);
void DeleteDelivery(const BudgetKey& key, const QString& line, const QString& delivery, const QString& openStatus,
                    Database& db);

// ---- observations of a line

inline constexpr int kObservationWidth = 55;
inline constexpr int kObservationRows = 99;
// The message of a text longer than the rows hold.
QString ObservationTooLongMessage();
// The stored text of a line: its rows, each padded to 55, in order.
QString LoadObservation(const BudgetKey& key, const QString& line, Database& db);
// The rows a text is stored as: apostrophes and control characters become
// blanks, trailing blanks go, then 55 characters a row.
QStringList ObservationRows(const QString& text);
// Replaces the line's rows by the text's (an empty text deletes them).
// A text of more than 99 rows is refused (BudgetRefused), nothing written.
void StoreObservation(const BudgetKey& key, const QString& line, const QString& text, Database& db);

// ---- postponement

// The open deliveries a postponement moves and the grid lists: those of a
// budget whose every line is still a budget line, on lines none of whose
// deliveries is cancelled, confirmed or delivered.
QString PostponableDeliveriesWhere(const BudgetKey& key, const QString& openStatus);

struct PostponeResult {
    int moved = 0;            // deliveries moved
    QStringList unmovedDays;  // 'YYYYMMDD' of the dates with no working day in reach
};
// Moves each selected delivery from its planned date D to the first working
// day on or after D + days, once; the history row in the same transaction
// when any moved.
PostponeResult PostponeDeliveries(const BudgetKey& key, int days, const QString& openStatus, const QDateTime& at,
                                  const QString& userName, Database& db);

// ---- the state of a whole budget (cancelling and confirming)

// One walk of the lines' applications and of the deliveries' status groups
// (in status order, so the first refusal is the same on every engine).
// `cancelledAllowed`: cancelled deliveries are a state of their own
// (cancelling and reactivating) instead of a refusal (confirming).
// `appliedMessage`: the screen's message for a line booked elsewhere.
struct BudgetState {
    QString refusal;  // empty when the budget may change
    int openGroups = 0;
    int cancelledGroups = 0;
};
BudgetState CheckBudgetState(const BudgetKey& key, const QString& openStatus, bool cancelledAllowed,
                             const QString& appliedMessage, Database& db);

// The cancelling screen's message for a line booked to an application.
QString NotABudgetMessage();

// Cancels every delivery of an open budget (status 'C', cancelled on the
// server's day) or reactivates a cancelled one (the open status, no
// cancellation day), with its history row carrying the motive, in one
// transaction under the header row. `reactivate` is what the screen
// offered; a budget whose state changed meanwhile is refused.
void CancelBudget(const BudgetKey& key, bool reactivate, const QString& motive, const QString& openStatus,
                  const QDateTime& at, const QString& userName, Database& db);

// ---- confirming a budget into a sales order

// The confirming screen's message for a budget already booked to an order.
QString ClosedBudgetMessage();
// The status confirmed deliveries take: the user's order parameter, else
// the company and unit's sales parameter; empty when neither exists.
QString OrderStatus(const QString& company, const QString& unit, const QString& user, Database& db);
// The number proposed for a new order: the larger of the 'PED' sequence
// plus one and the highest budget number plus one, passing over the orders
// already on file. Only read here: the confirmation advances the sequence.
QString ProposeOrderNumber(const QString& company, const QString& unit, Database& db);
bool OrderExists(const QString& company, const QString& unit, const QString& order, Database& db);

struct BudgetConfirm {
    BudgetKey key;
    QString order;        // the new order number, 10 digits
    QString application;  // 15
    QString emission;     // 'YYYYMMDD'
    QString observation;  // up to 250
    QString openStatus = QStringLiteral("S");
    QString orderStatus;
    QDateTime at;
    QString userName;
};
// Books the lines to the application and the open deliveries to the order
// status, writes the history row and copies header, lines, deliveries and
// observations into the order tables under the new number with one
// delivery-log row each, and advances the 'PED' sequence to the order's
// number when that is higher, all in one transaction under the header row.
// Refused (nothing written): a budget no longer open (the check's message),
// no order status, an order number taken meanwhile.
void ConfirmBudget(const BudgetConfirm& c, Database& db);

} // namespace kpx::budget
