#pragma once
// Currencies: existence, the company's default currency, exchange rates and
// conversion at the rates valid on a day ('YYYYMMDD').
//
// A currency other than the default one that has no rate up to the day is
// never converted at rate 1: the user is told which currency lacks a rate
// and the value is left as it was (the default currency is the company's
// own money, whose rate is 1 by definition).
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "currency.h"

namespace kpx {

// True when the code (blank-padded to 5) is a currency. A failure shows the
// box with "Erro na verificação da Moeda: " and gives false.
bool CurrencyExists(const QString& code);
// The company's default currency (5 characters); 5 blanks when none or on a failure.
QString GetDefaultCurrency();
// The largest rate of the currency on its latest rate day not after the
// day; 1 when there is none (callers that convert use ConvertCurrency or
// FindExchangeRate, which tell a missing rate apart).
Currency GetExchangeRate(const QString& code, const QString& date);
// The same, without a rate: nullopt. A failing read (also a day that is no
// number) shows the box with "Erro na obtenção da cotação da moeda: " and
// gives 1, as GetExchangeRate.
std::optional<Currency> FindExchangeRate(const QString& code, const QString& date);
// The value in the target currency: value x rate(source) / rate(target).
// Unchanged when the two codes are equal, when the target's rate is 0 or
// equals the source's, after a failing read, or when a currency lacks a rate.
// `converted` (when given) tells whether a rate was applied or the codes
// were equal; when it is given, a missing rate is not shown to the user (the
// caller reports it once, e.g. with MissingRateMessage), otherwise a
// message box names the currency.
double ConvertCurrency(const QString& target, const QString& source, double value, const QString& date,
                       bool* converted = nullptr);
// The text that tells the user a currency has no rate up to a day.
QString MissingRateMessage(const QString& code, const QString& date);

// The conversions of one run over many rows (a query filling a grid): as
// ConvertCurrency, but each currency's rate on a day, and the default
// currency, are read once. A currency without a rate is not converted and
// not shown: missingRates() gives one message per such currency (the first
// day it lacked a rate), for the caller to show once.
class CurrencyConverter {
public:
    double convert(const QString& target, const QString& source, double value, const QString& date,
                   bool* converted = nullptr);
    QStringList missingRates() const { return missing_; }

    // Past this many days of one currency, the currency's whole history of
    // rates is read with one statement and gives the rate of every other
    // day (should that read fail, the days are read one by one).
    static constexpr int kDaysBeforeHistory = 20;

private:
    friend double ConvertCurrency(const QString&, const QString&, double, const QString&, bool*);
    enum class Outcome { Converted, Missing, Failed };
    double run(const QString& target, const QString& source, double value, const QString& date, Outcome* outcome,
               QString* missingCode);
    struct Entry {
        int kind = 0;  // 0 found, 1 missing, 2 failed
        Currency value;
    };
    Entry rate(const QString& code, const QString& date);
    struct History {
        int days = 0;
        bool tried = false, read = false;
        std::vector<std::pair<QString, std::optional<Currency>>> rates;  // the largest rate of each day, by day
    };
    QHash<QString, Entry> rates_;
    QHash<QString, History> histories_;  // by code
    QString home_;
    bool homeRead_ = false;
    QStringList missing_;
    QStringList missingCodes_;
};

} // namespace kpx
