#pragma once
// What the demo-data generators share: the random sequence and the writer
// of multi-row INSERTs.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <exception>
#include <vector>

#include "database.h"
#include "schema.h"

namespace kpx::db::demo {

// ---------------------------------------------------------------- random

// splitmix64: small, fast and the same on every platform.
class Rng {
public:
    explicit Rng(quint64 seed) : s_(seed) {}
    quint64 next() {
        quint64 z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // [0, 1)
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }
    // Index into cumulative weights.
    int weighted(const std::vector<int>& w) {
        int total = 0;
        for (int x : w) total += x;
        int r = below(total);
        for (int i = 0; i < int(w.size()); ++i) {
            if (r < w[i]) return i;
            r -= w[i];
        }
        return int(w.size()) - 1;
    }
    template <class T> const T& pick(const QList<T>& list) { return list[below(int(list.size()))]; }

private:
    quint64 s_;
};

// ---------------------------------------------------------------- writing

inline KpxError badValue(const QString& what) { return KpxError(ErrTypeMismatch, what, QStringLiteral("kpx_db")); }

// Multi-row INSERTs of one table, written as the rows come and flushed in
// statements of a few hundred rows (inside the caller's transaction).
class Bulk {
public:
    Bulk(Database& db, const QString& table, const QStringList& columns, QMap<QString, qint64>& counts)
        : db_(db), counts_(counts) {
        const Table* t = FindTable(table);
        if (!t) throw badValue(QStringLiteral("no table %1 in the schema").arg(table));
        table_ = t->name;
        for (const QString& n : columns) {
            const Column* c = t->column(n);
            if (!c) throw badValue(QStringLiteral("no column %1 in %2").arg(n, t->name));
            cols_ << *c;
        }
        head_ = QStringLiteral("INSERT INTO ") + t->name + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES ");
        counts_[table_] += 0;
    }
    // Rows not yet written go out with the last statement, unless the
    // transaction is failing anyway.
    ~Bulk() noexcept(false) {
        if ((rows_ > 0 || !waiting_.empty()) && std::uncaught_exceptions() == 0) flush();
    }

    // A text for a code, month, day or text column (codes padded).
    Bulk& v(const QString& text) {
        const Column& c = next();
        if (c.numeric()) throw badValue(QStringLiteral("%1: text for a number").arg(c.name));
        if (c.width > 0 && text.size() > c.width)
            throw badValue(QStringLiteral("%1: '%2' is longer than %3").arg(c.name, text).arg(c.width));
        buf_ += QLatin1Char('\'');
        if (text.contains(QLatin1Char('\''))) buf_ += SqlEscape(text);
        else buf_ += text;
        if (c.padded())
            for (qsizetype i = text.size(); i < c.width; ++i) buf_ += QLatin1Char(' ');
        buf_ += QLatin1Char('\'');
        return *this;
    }
    Bulk& v(const char* text) { return v(QString::fromUtf8(text)); }
    // A whole number.
    Bulk& n(qint64 value) {
        checkNumber(next());
        buf_ += QString::number(value);
        return *this;
    }
    // A fixed-point number given in units of 10^-decimals.
    Bulk& fixed(qint64 value, int decimals) {
        checkNumber(next());
        if (value < 0) {
            buf_ += QLatin1Char('-');
            value = -value;
        }
        qint64 div = 1;
        for (int i = 0; i < decimals; ++i) div *= 10;
        buf_ += QString::number(value / div);
        if (decimals > 0) {
            buf_ += QLatin1Char('.');
            buf_ += QString::number(value % div).rightJustified(decimals, QLatin1Char('0'));
        }
        return *this;
    }
    // Money in cents.
    Bulk& m(qint64 cents) { return fixed(cents, 2); }
    // Any value through the schema's literal rules (dates, nulls).
    Bulk& any(const QVariant& value) {
        buf_ += SqlValue(next(), value, db_.engine());
        return *this;
    }
    void end() {
        if (col_ != cols_.size())
            throw badValue(QStringLiteral("%1: %2 values for %3 columns").arg(table_).arg(col_).arg(cols_.size()));
        buf_ += QLatin1Char(')');
        col_ = 0;
        ++rows_;
        ++counts_[table_];
        if (rows_ >= kRowsPerStatement || buf_.size() > kCharsPerStatement) {
            if (db_.readsOpen()) hold();
            else flush();
        }
    }
    // Writes every statement made so far. A write while a read is open on
    // the connection would have the connection read the rest of that read
    // into memory first, in wide bound buffers (a generator writes as it
    // reads large grouped results): until the read is done, full statements
    // wait here as their compact text, and go out at the next flush or full
    // statement after it.
    void flush() {
        if (!waiting_.empty()) {
            hold();
            for (const QByteArray& sql : waiting_) db_.executeInTransaction(QString::fromUtf8(sql));
            waiting_.clear();
        }
        if (rows_ == 0) return;
        db_.executeInTransaction(head_ + buf_);
        buf_.clear();
        rows_ = 0;
    }

private:
    static constexpr int kRowsPerStatement = 500;
    static constexpr qsizetype kCharsPerStatement = 300000;  // SQLite takes 1 MB per statement
    const Column& next() {
        if (col_ >= cols_.size()) throw badValue(QStringLiteral("%1: too many values").arg(table_));
        if (col_ == 0) buf_ += rows_ == 0 ? QStringLiteral("(") : QStringLiteral(", (");
        else buf_ += QLatin1Char(',');
        return cols_[col_++];
    }
    void hold() {
        if (rows_ == 0) return;
        waiting_.push_back((head_ + buf_).toUtf8());
        buf_.clear();
        rows_ = 0;
    }
    static void checkNumber(const Column& c) {
        if (!c.numeric()) throw badValue(QStringLiteral("%1: number for a text").arg(c.name));
    }
    Database& db_;
    QMap<QString, qint64>& counts_;
    QString table_;
    QList<Column> cols_;
    QString head_;
    QString buf_;
    std::vector<QByteArray> waiting_;  // full statements not yet written
    int col_ = 0;
    int rows_ = 0;
};

inline QString num(int value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }

} // namespace kpx::db::demo
