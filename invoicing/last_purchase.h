#pragma once
// The last purchase of a customer, a customer group, or a customer within
// a state, market or route: the latest issue day of its effective purchases
// in a company range and the user's companies (no date bound), and the sum
// of the values issued that day. The two customer lists ("Clientes sem
// Compras no período" and "Clientes Inativos") look it up once per row,
// each with its own key conditions and its own error line.
#include <QString>
#include <QStringList>

#include "currency.h"

namespace kpx {

class CodeRange;

struct LastPurchase {
    QString day;       // 'YYYYMMDD' as stored; empty: none
    Currency value;    // 0 when none
    bool failed = false;  // the statement failed (the error box was shown)
    // DD/MM/YYYY, or empty.
    QString shown() const;
};

class LastPurchaseLookup {
public:
    // The screen's company range, read when a statement is built.
    LastPurchaseLookup(const CodeRange* companies, const QString& errorLine) : companies_(companies), error_(errorLine) {}

    // The statement: `tables` joined after VIEWFTCOMPRAEFET, `conditions`
    // (built with SqlConditions(SqlConditions::And)) after the company range.
    QString sql(const QString& tables, const QString& conditions) const;
    // Runs it and reads its first row. A failure shows the error box with
    // the screen's line (and `errorTail` after it) and gives what was read
    // so far; no current record reads as none.
    LastPurchase read(const QString& tables, const QString& conditions, const QString& errorTail = QString());

    // Every statement run, when recording (benchmarks).
    void setRecording(bool on) { recording_ = on; }
    const QStringList& statements() const { return ran_; }

private:
    const CodeRange* companies_;
    QString error_;
    bool recording_ = false;
    QStringList ran_;
};

} // namespace kpx
