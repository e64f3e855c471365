/*
 * Checks the helpers a database program leans on: SQL text per server kind, reading and formatting
 * of amounts, path tests, error boxes, the wait cursor and print settings. The table-driven tests
 * take kind, input and expected text from a row, call the helper and compare strings, so a changed
 * blank or quote fails. Several tests share process-wide state: Session, the MsgBox log, the
 * system printer, the override cursor and the registered main window unloader. Each of these tests
 * therefore sets what it depends on first, and the unloader is cleared again before the test that
 * registered it returns.
 */
#include <QtTest>

#include <cmath>

#include "currency.h"
#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "session.h"
#include "hourglass.h"
#include "msgbox.h"
#include "number_formats.h"
#include "print_aids.h"
#include "printer.h"
#include "testsupport.h"
#include "waiting.h"

using namespace kpx;

// Qt Test finds the tests through the private slots and runs them in declaration order. A slot
// ending in _data is not a test itself: it fills the table for the slot of the same name, which
// then runs once per row.
class TstDialect : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so the dialog setup is in place for the later slots that
    // read the MsgBox log or queue answers.
    void initTestCase() { test::scriptDialogs(); }

    void dateLiterals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("substr");
        QTest::addColumn<QString>("concat");
        // The digits go in undivided because the mask next to them tells Oracle how to split them;
        // minutes are MI there, since MM already means the month.
        QTest::newRow("ORACLE") << "ORACLE" << "TO_DATE('31122024','DDMMYYYY')" << "TO_DATE('31122024 235958','DDMMYYYY HH24MISS')" << "SYSDATE" << "SUBSTR" << "||";
        QTest::newRow("SQLSERVER") << "SQLSERVER" << "'2024/12/31'" << "'2024/12/31 23:59:58'" << "GETDATE()" << "SUBSTRING" << "+";
        QTest::newRow("SYBASESRV") << "SYBASESRV" << "'2024/12/31'" << "'2024/12/31 23:59:58'" << "GETDATE()" << "SUBSTRING" << "+";
        QTest::newRow("SYBASEANY") << "SYBASEANY" << "DATE ('2024/12/31')" << "DATETIME ('2024/12/31 23:59:58')" << "NOW(*)" << "SUBSTR" << "||";
        // Month comes first here and in the ACCESS row, so 31122024 has to be reordered to
        // 12/31/2024.
        QTest::newRow("SQLBASE") << "SQLBASE" << "12/31/2024" << "" << "" << "SUBSTR" << "||";
        QTest::newRow("ACCESS") << "ACCESS" << "#12/31/2024#" << "" << "" << "SUBSTR" << "||";
        // A kind that matches no known server still gets SUBSTR and || as the fallback.
        QTest::newRow("other") << "XXXXXX" << "" << "" << "" << "SUBSTR" << "||";
        QTest::newRow("SQLITE") << "SQLITE" << "'2024-12-31'" << "'2024-12-31 23:59:58'" << "datetime('now','localtime')" << "SUBSTR" << "||";
        QTest::newRow("POSTGRESQL") << "POSTGRESQL" << "DATE '2024-12-31'" << "TIMESTAMP '2024-12-31 23:59:58'" << "LOCALTIMESTAMP" << "SUBSTR" << "||";
    }
    void dateLiterals() {
        QFETCH(QString, kind);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        QFETCH(QString, now);
        QFETCH(QString, substr);
        QFETCH(QString, concat);
        // Input is DDMMYYYY, and for the date-time DDMMYYYYHHMMSS. The parts 31, 12, 23, 59 and 58
        // all differ, so two swapped fields cannot go unnoticed.
        QCOMPARE(SqlDate("31122024", kind), date);
        QCOMPARE(SqlDateTime("31122024235958", kind), dateTime);
        QCOMPARE(SqlNow(kind), now);
        QCOMPARE(SqlSubstr(kind), substr);
        QCOMPARE(SqlConcat(kind), concat);
    }

    // Today minus N days as 'YYYYMMDD', computed by the server.
    void daysAgo_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expression");
        QTest::newRow("ORACLE") << "ORACLE" << "TO_CHAR((SYSDATE - 90),'YYYYMMDD')";
        // DATEADD has no subtracting form, so the day count goes in negative; style 112 makes
        // CONVERT write year, month and day without separators.
        QTest::newRow("SQLSERVER") << "SQLSERVER" << "CONVERT(CHAR,DATEADD(d,-90,GETDATE()),112)";
        QTest::newRow("SYBASESRV") << "SYBASESRV" << "CONVERT(CHAR,DATEADD(d,-90,GETDATE()),112)";
        QTest::newRow("SYBASEANY") << "SYBASEANY" << "DATEFORMAT(TODAY(*) - 90,'YYYYMMDD')";
        QTest::newRow("SQLBASE") << "SQLBASE" << "TO_CHAR((SYSDATE - 90),'YYYYMMDD')";
        QTest::newRow("ACCESS") << "ACCESS" << "TO_CHAR((SYSDATE - 90),'YYYYMMDD')";
        QTest::newRow("SQLITE") << "SQLITE" << "strftime('%Y%m%d','now','localtime','-90 days')";
        // current_date is a date, not a timestamp, so subtracting a plain integer takes off whole
        // days.
        QTest::newRow("POSTGRESQL") << "POSTGRESQL" << "to_char(current_date - 90,'YYYYMMDD')";
    }
    void daysAgo() {
        QFETCH(QString, kind);
        QFETCH(QString, expression);
        QCOMPARE(SqlDaysAgo(90, kind), expression);
    }

    void invalidDateRaises() {
        // One input per way to fail: 31 February, day zero, letters in the day, and a text too
        // short to hold a year.
        for (const char* d : {"31022024", "00012024", "ab122024", "3112"}) {
            try {
                SqlDate(d, "ORACLE");
                // Reached only when SqlDate returned instead of raising; the input serves as the
                // message and so names the culprit.
                QFAIL(d);
            } catch (const KpxError& e) {
                QCOMPARE(e.number, int(ErrTypeMismatch));
            }
        }
        // Hour 24 and minute 60 are both out of range, though the date part 31122024 is valid.
        QVERIFY_THROWS_EXCEPTION(KpxError, SqlDateTime("31122024246000", "SQLITE"));
    }

    // The two-digit year turns over at 90: 89 becomes 2089 and 90 becomes 1990. Which texts are
    // expanded depends on their length and on the function, so the other rows pin down what stays
    // untouched.
    void yearExpansion_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("month");
        // Six digits are day, month and short year to ExpandDateYear, but ExpandMonthYear leaves
        // them as they are.
        QTest::newRow("89") << "010189" << "01012089" << "010189";
        QTest::newRow("90") << "010190" << "01011990" << "010190";
        // Four digits are month and short year to ExpandMonthYear, giving 051999, while
        // ExpandDateYear does not touch them.
        QTest::newRow("month 99") << "0599" << "0599" << "051999";
        QTest::newRow("year 05") << "05" << "05" << "2005";
        QTest::newRow("eight") << "01012024" << "01012024" << "01012024";
    }
    void yearExpansion() {
        QFETCH(QString, in);
        QFETCH(QString, date);
        QFETCH(QString, month);
        // Both functions change their argument as well as returning it, so each needs its own
        // copy; with a shared one the second would start from the first one's result.
        QString a = in, b = in;
        QCOMPARE(ExpandDateYear(a), date);
        QCOMPARE(a, date);
        QCOMPARE(ExpandMonthYear(b), month);
        QCOMPARE(b, month);
    }

    // num2 and num3 expect a negative value to become zero, with two and three decimals; only
    // num2s keeps the sign. The output uses the session's decimal point and no thousands
    // separator.
    void numberLiterals_data() {
        QTest::addColumn<QString>("decimalPoint");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("num2");
        QTest::addColumn<QString>("num2s");
        QTest::addColumn<QString>("num3");
        QTest::newRow("comma 12,5") << "," << QVariant("12,5") << "12,50" << "12,50" << "12,500";
        QTest::newRow("comma -3") << "," << QVariant(-3) << "0,00" << "-3,00" << "0,000";
        QTest::newRow("comma text -3") << "," << QVariant("-3") << "0,00" << "-3,00" << "0,000";
        // A lone dot is read as the decimal point even when the session uses a comma; in 1.234,5
        // further down the comma follows it, so there the dot only groups thousands.
        QTest::newRow("comma dot text") << "," << QVariant("12.5") << "12,50" << "12,50" << "12,500";
        QTest::newRow("comma empty") << "," << QVariant("") << "0,00" << "0,00" << "0,000";
        // Text that is not entirely a number counts as zero and raises nothing; the leading 1 is
        // not used.
        QTest::newRow("comma letters") << "," << QVariant("1a") << "0,00" << "0,00" << "0,000";
        QTest::newRow("comma thousands") << "," << QVariant("1.234,5") << "1234,50" << "1234,50" << "1234,500";
        QTest::newRow("dot 12,5") << "." << QVariant("12,5") << "12.50" << "12.50" << "12.500";
        QTest::newRow("dot -3") << "." << QVariant(-3) << "0.00" << "-3.00" << "0.000";
        // 2.125 is held exactly in binary, so this is a true half: it goes up to 2.13, where
        // rounding to even would give 2.12.
        QTest::newRow("dot double") << "." << QVariant(2.125) << "2.13" << "2.13" << "2.125";
        // Guards against a default six-digit conversion, which would turn the amount into exponent
        // notation.
        QTest::newRow("wide value keeps its digits") << "." << QVariant("123456789012.5") << "123456789012.50" << "123456789012.50" << "123456789012.500";
    }
    void numberLiterals() {
        QFETCH(QString, decimalPoint);
        QFETCH(QVariant, value);
        QFETCH(QString, num2);
        QFETCH(QString, num2s);
        QFETCH(QString, num3);
        // The decimal point is global and outlives the row, so it is set each time, before the
        // first conversion.
        Session.DecimalPoint = decimalPoint;
        QCOMPARE(SqlNum2(value), num2);
        QCOMPARE(SqlNum2Signed(value), num2s);
        QCOMPARE(SqlNum3(value), num3);
    }

    void toCurrency() {
        Session.DecimalPoint = ",";
        QCOMPARE(ToCurrency(QVariant("1.234,56")), Currency::fromDouble(1234.56));
        QCOMPARE(ToCurrency(QVariant(2.5)), Currency::fromDouble(2.5));
        // Unlike the SqlNum functions, ToCurrency raises on text that holds no number.
        QVERIFY_THROWS_EXCEPTION(KpxError, ToCurrency(QVariant("abc")));
        Session.DecimalPoint = ".";
        // With a dot as decimal point the leading number is taken and the trailing letters are
        // ignored.
        QCOMPARE(ToCurrency(QVariant("1234.5xyz")), Currency::fromDouble(1234.5));
        // The comma after the dot marks the dot as grouping, so the amount is the same under
        // either session setting.
        QCOMPARE(ToCurrency(QVariant("1.234,5")), Currency::fromDouble(1234.5));
        QCOMPARE(ToNumber(QVariant("7.25")), 7.25);
        Session.DecimalPoint = ",";
        QCOMPARE(ToNumber(QVariant("7,25")), 7.25);
    }

    // Amounts read straight from a driver's bytes come out as the text
    // parse gives them; what is no plain decimal is left to it.
    void amountsFromBytes() {
        // Covers signs, missing digits on either side of the point, a fifth decimal that forces
        // rounding, and stray blanks. 922337203685477.5807 is the largest signed 64-bit integer
        // counted in ten-thousandths; 922337203685478 lies just past it.
        const char* texts[] = {"0",          "-0",        "12",          "-12.5",         "+3.25",     ".5",
                               "7.",         "1.00005",   "1.00004",     "-2.99995",      "9.99999",   "123456789.1234",
                               "922337203685477.5807",    "922337203685478", "99999999999999999999", "1e3",
                               " 12",        "12 ",       "",            "-",             ".",         "1.2.3",
                               "abc",        "1,5",       "nan"};
        for (const char* t : texts) {
            Currency fromText, fromBytes;
            const bool parsed = Currency::parse(QString::fromLatin1(t), &fromText);
            // The result has three values: 1 for an amount read, 0 for a refusal, and a negative
            // one when the bytes are left to the text parse.
            const int plain = Currency::parsePlain(t, strlen(t), &fromBytes);
            // No verdict means nothing to compare, as the caller would go on to the text parse.
            if (plain < 0) continue;
            // A verdict must match in both directions: 1 where the text parse succeeds and 0 where
            // it fails.
            QCOMPARE(plain == 1, parsed);
            if (parsed) QCOMPARE(fromBytes, fromText);
        }
        Currency m;
        QCOMPARE(Currency::parsePlain("-12.34565", 9, &m), 1);
        // Raw values count ten-thousandths: -12.34565 is -123456.5 of them, and the half goes away
        // from zero to -123457.
        QCOMPARE(m, Currency::fromRaw(-123457));
        QCOMPARE(Currency::parsePlain("1e3", 3, &m), -1);
        // Too many digits is a definite refusal, 0, whereas the exponent in 1e3 is merely not
        // plain and gives -1.
        QCOMPARE(Currency::parsePlain("99999999999999999999", 20, &m), 0);
    }

    void monthYearCode_data() {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("code");
        // The month name and year become YYYYMM; a slash or a blank may stand between them, as the
        // next row shows.
        QTest::newRow("março") << QString::fromUtf8("Março/2024") << "202403";
        QTest::newRow("dezembro") << "Dezembro 1999" << "199912";
        QTest::newRow("case matters") << "janeiro/2024" << "";
        QTest::newRow("none") << "Total" << "";
    }
    void monthYearCode() {
        QFETCH(QString, heading);
        QFETCH(QString, code);
        QCOMPARE(MonthYearCode(heading), code);
    }

    void textRoutines() {
        QString t = QString::fromUtf8("São João d´Ávila ç Ñ");
        // The free-standing acute accent becomes a blank, not nothing: d´Ávila turns into d Avila.
        // The argument itself is changed too, which the next check confirms.
        QCOMPARE(RemoveAccents(t), QString("Sao Joao d Avila c N"));
        QCOMPARE(t, QString("Sao Joao d Avila c N"));
        // Positions count from 1, which leaves 0 free for not found; the search minds upper and
        // lower case.
        QCOMPARE(PosOf("b", "abc"), 2);
        QCOMPARE(PosOf("B", "abc"), 0);
        QCOMPARE(GetMonthName(3), QString::fromUtf8("Março"));
        // Patterns are written with comma for grouping and dot for decimals, yet the output has
        // them the other way round.
        QCOMPARE(FormatNumber(1234567.891, "#,##0.00"), QString("1.234.567,89"));
        // A negative value that rounds to zero loses its minus sign.
        QCOMPARE(FormatNumber(-0.001, "#,##0.00"), QString("0,00"));
        QCOMPARE(FormatNumber(5.0, "#,###"), QString("5"));
        QCOMPARE(FormatNumber(0.0, "#,###"), QString(""));
        QCOMPARE(FormatNumber(Currency::fromDouble(-1234.5), "#,##0.00"), QString("-1.234,50"));
        QCOMPARE(AlignRight("123", 5), QString("  123"));
        // Nine characters do not fit in eight, so the field is filled with asterisks; a cut figure
        // could be misread as a smaller amount.
        QCOMPARE(AlignRight("1.234.567", 8), QString("********"));
        // SqlEscape only doubles the quotes inside; SqlQuote does that and also adds the enclosing
        // pair.
        QCOMPARE(SqlEscape("d'Ávila"), QString("d''Ávila"));
        QCOMPARE(SqlQuote("O'Neil"), QString("'O''Neil'"));
    }

    // The grid fills' direct formatting gives what the patterns give.
    void figuresAsThePatternsGiveThem() {
        // Raw ten-thousandths placed around the rounding edges: 4999 and 5000 straddle half a
        // unit, -49 and -50 half a cent. 9995000 is 999.5, which rounds to 1000 and so gains a
        // separator; 999999995000 grows to nine digits, one more than the pattern spells out.
        const qint64 raws[] = {0,        1,         4999,        5000,        -4999,       -5000,          -5001,
                               9999,     10000,     -10000,      12345678,    -12345678,   9994999,        9995000,
                               -49,      -50,       1234567890123, -1234567890123, 999999995000, -999999994999,
                               4611686018427387903LL, -4611686018427387903LL};
        for (const qint64 raw : raws) {
            const Currency v = Currency::fromRaw(raw);
            QCOMPARE(FormatWhole(v), FormatNumber(v, "##,###,##0"));
            QCOMPARE(FormatPlainWhole(v), FormatNumber(v, "#######0"));
            QCOMPARE(FormatMoney(v), FormatNumber(v, "##,###,##0.00"));
        }
        // These are whole numbers, not raw amounts. The last one is minus 2 to the 53rd, still
        // exact as a double, so the conversion on the pattern side loses nothing.
        for (const qint64 n : {0LL, 7LL, -7LL, 999LL, 1000LL, -1000LL, 1234567LL, -9007199254740992LL})
            QCOMPARE(FormatWhole(n), FormatNumber(double(n), "##,###,##0"));
        // Exact amounts through any pattern as the same amount as a double
        // gives them (no half-way cases, which a double may hold inexactly).
        const char* patterns[] = {"##,###,##0", "#######0", "##,###,##0.00", "###,###,##0.00", "###,###", "#,###",
                                  "0.00",       "#,##0.0#", "00000",         "#.####",         "000,000.000", "#"};
        const qint64 exact[] = {0, 1, 7, 99, 100, 123, 12345, -12345, 10000, -10000, 999900, 1234567890, -1234567890,
                                25, -25, 4321, 98765432100LL};
        for (const char* pattern : patterns)
            for (const qint64 raw : exact) {
                const QString pt = QString::fromLatin1(pattern);
                const qsizetype dot = pt.indexOf('.');
                // Capped at four because an amount holds no more decimals than that.
                const int decimals = dot < 0 ? 0 : int(std::min<qsizetype>(4, pt.size() - dot - 1));
                qint64 div = 1;
                for (int i = decimals; i < 4; ++i) div *= 10;
                // Skips exact halves. The pattern 000,000.000 has three decimals, so div is 10;
                // raw 12345 leaves 5, and twice 5 equals 10. With four decimals div is 1 and
                // nothing is skipped.
                if ((qAbs(raw) % div) * 2 == div) continue;
                QCOMPARE(FormatNumber(Currency::fromRaw(raw), pt), FormatNumber(double(raw) / 10000.0, pt));
            }
        // Half-way amounts away from zero.
        QCOMPARE(FormatNumber(Currency::fromRaw(5000), "#######0"), QString("1"));
        // Raw -25000 is -2.5; away from zero means -3, not -2.
        QCOMPARE(FormatNumber(Currency::fromRaw(-25000), "##,###,##0"), QString("-3"));
        // -0.4999 falls just short of the half, so it becomes zero and shows no minus.
        QCOMPARE(FormatNumber(Currency::fromRaw(-4999), "##,###,##0"), QString("0"));
        QCOMPARE(FormatNumber(Currency::fromRaw(-50), "##,###,##0.00"), QString("-0,01"));
        QCOMPARE(FormatNumber(Currency::fromRaw(-49), "##,###,##0.00"), QString("0,00"));
        QCOMPARE(FormatNumber(Currency::fromRaw(0), "###,###"), QString(""));
        // The amount has ten digits before the decimals and the pattern only nine places; the
        // extra digit is still shown, with its separator.
        QCOMPARE(FormatNumber(Currency::fromRaw(12345678900000LL), "###,###,##0.00"), QString("1.234.567.890,00"));
    }

    // A double rounds as its decimal value: a half at the last decimal
    // shown, exact or within a rounding error, goes away from zero; very
    // large figures keep every digit.
    void doublesRoundByTheirDecimalValue_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("half up") << 0.125 << "##,###,##0.00" << "0,13";
        QTest::newRow("half away below zero") << -2.5 << "##,###,##0" << "-3";
        // 0.0625 is 62.5 thousandths and exact in binary, so it goes up to 63.
        QTest::newRow("half of a thousandth") << 0.0625 << "0.000" << "0,063";
        QTest::newRow("half of a large amount") << 206557.125 << "##,###,##0.00" << "206.557,13";
        // The mean is 42.465, but reached by arithmetic, so it may differ in its last bits from
        // the written constant in the next row; both must give 42,47.
        QTest::newRow("a mean at the half cent") << (84.41 + 0.52) / 2 << "##,###,##0.00" << "42,47";
        QTest::newRow("a written half cent") << 42.465 << "##,###,##0.00" << "42,47";
        QTest::newRow("a negative half cent") << -42.465 << "##,###,##0.00" << "-42,47";
        // The nearest double to 2.675 lies slightly below it, so rounding the stored binary value
        // would give 2,67.
        QTest::newRow("half a cent held short") << 2.675 << "0.00" << "2,68";
        QTest::newRow("half a cent held short again") << 1.005 << "#######0.00" << "1,01";
        // Limits the tolerance: 2.67499 is really below the half cent and must not be lifted.
        QTest::newRow("short of the half cent") << 2.67499 << "0.00" << "2,67";
        QTest::newRow("just over a half") << 1.0051 << "#######0.00" << "1,01";
        QTest::newRow("up to the next whole") << 99.999 << "##,###,##0.00" << "100,00";
        QTest::newRow("negative rounds to zero") << -0.004 << "##,###,##0.00" << "0,00";
        QTest::newRow("negative zero") << -0.0 << "##,###,##0.00" << "0,00";
        QTest::newRow("optional decimals") << 12.5 << "#,##0.0#" << "12,5";
        QTest::newRow("no digits for zero") << 0.0 << "###,###" << "";
        QTest::newRow("padded") << 42.0 << "00000" << "00042";
        QTest::newRow("large amount") << 123456789012.345 << "##,###,##0.00" << "123.456.789.012,35";
        QTest::newRow("beyond fifteen digits") << 1e18 << "##,###,##0" << "1.000.000.000.000.000.000";
        QTest::newRow("beyond fifteen digits with decimals") << -98765432109876.5 << "##,###,##0.00"
                                                             << "-98.765.432.109.876,50";
    }
    void doublesRoundByTheirDecimalValue() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(FormatNumber(value, pattern), text);
        // Into a buffer a fill keeps from figure to figure: the same text,
        // whichever text the buffer held before.
        NumberText into;
        // Leaves a minus and nineteen digits in the buffer first, so a leftover sign or tail would
        // show in a short result such as 0,13.
        FormatNumberInto(-1e18, QStringLiteral("0"), into);
        QCOMPARE(FormatNumberInto(value, pattern, into).toString(), text);
    }

    // Halves at whole units, cents and thousandths, of values that a double
    // holds exactly or not, both signs.
    void halvesRoundAwayFromZero_data() {
        QTest::addColumn<int>("decimals");
        QTest::newRow("whole") << 0;
        QTest::newRow("cents") << 2;
        QTest::newRow("thousandths") << 3;
    }
    void halvesRoundAwayFromZero() {
        QFETCH(int, decimals);
        const QString pattern = decimals == 0 ? QStringLiteral("##,###,##0")
                                              : QStringLiteral("##,###,##0.") + QString(decimals, QLatin1Char('0'));
        // One step of the last decimal, 0.01 for cents. A hundredth of it is taken off the half
        // further down, far more than any double error here, so that value has to round down.
        const double unit = std::pow(10.0, -decimals);
        // For cents and below = 42 the half is 85 / 2 / 100 = 0.425, which must give 0,43, and
        // -0,43 when negated. 4246 gives 42.465, which a double cannot hold exactly.
        for (const qint64 below : {0LL, 1LL, 2LL, 41LL, 42LL, 99LL, 4246LL, 123456LL, 98765432LL}) {
            // below + 1/2 in units of the last decimal, as a division leaves it.
            const double half = double(2 * below + 1) / 2 / std::pow(10.0, decimals);
            // Built from a whole number of units, so the expected text does not itself depend on
            // how halves round.
            const QString up = FormatNumber(double(below + 1) * unit, pattern);
            QCOMPARE(FormatNumber(half, pattern), up);
            // The minus can be put in front without a check, because below + 1 is at least one
            // unit and never rounds to zero.
            QCOMPARE(FormatNumber(-half, pattern), QLatin1Char('-') + up);
            // Clearly below the half: down.
            QCOMPARE(FormatNumber(half - unit / 100, pattern), FormatNumber(double(below) * unit, pattern));
        }
    }

    void paths() {
        // The directory and its content are removed when this goes out of scope, so nothing stays
        // behind between runs.
        QTemporaryDir dir;
        QFile f(dir.filePath("a b.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(PathExists(dir.filePath("a b.txt")));
        // A directory counts as existing, not only a file.
        QVERIFY(PathExists(dir.path()));
        QVERIFY(!PathExists(dir.filePath("none")));
        QVERIFY(!IsMissingPath(dir.filePath("a b.txt")));
        // A path with a trailing slash counts as missing although the directory is there, so
        // IsMissingPath is not simply the opposite of PathExists.
        QVERIFY(IsMissingPath(dir.path() + "/"));
        QVERIFY(IsMissingPath(dir.filePath("none")));
    }

    void errorBox() {
        Session.ActiveFormName = "frmConVenRez";
        MsgBox::clearLog();
        // The application name is global to the process; it is kept here and put back before the
        // last box of this test.
        const QString testName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("KpxV");
        const QString t = ShowError(KpxError(3146, "ODBC--call failed.", ""), "   ");
        QCOMPARE(t, QString("Error #  3146\r    ODBC--call failed.\r    (Origem : )\r  (Programa : frmConVenRez)\r"));
        // Holds only because the log was cleared above: one call to ShowError shows exactly one
        // box.
        QCOMPARE(MsgBox::texts().size(), 1);
        QCOMPARE(MsgBox::log().back().title, QString("KpxV"));
        QCOMPARE(MsgBox::log().back().icon, MsgIcon::None);
        // Before any screen was activated: the program's name.
        Session.ActiveFormName.clear();
        QVERIFY(ShowError(KpxError(3146, "ODBC--call failed.", "")).endsWith("\r  (Programa : KpxV)\r"));
        Session.ActiveFormName = "frmConVenRez";
        QCoreApplication::setApplicationName(testName);
        // Text that is not blank becomes a last line of its own, whereas the three blanks passed
        // in the first call added none.
        const QString t2 = ShowError(KpxError(5, "x", "src"), "Erro obtendo nome do usuário: 42");
        QVERIFY(t2.endsWith(QString::fromUtf8("\r  Erro obtendo nome do usuário: 42 \r")));
    }

    void traps() {
        int unloaded = 0;
        // A counter takes the place of the real unloading, so the test can tell whether and when
        // it is asked for.
        SetMainWindowUnloader([&] { ++unloaded; });
        MsgBox::clearLog();
        // True tells the caller to carry on: a missing current record is passed over without a
        // message.
        QVERIFY(Trap(KpxError(ErrNoCurrentRecord, "", ""), TrapKind::Screen));
        QVERIFY(MsgBox::texts().isEmpty());
        // A locked record is reported to the user and returns false, but the program stays loaded.
        QVERIFY(!Trap(KpxError(ErrRecordLocked, "", ""), TrapKind::Screen));
        QCOMPARE(MsgBox::texts(), QStringList{kMsgRecordLocked});
        QCOMPARE(unloaded, 0);
        // The same error number is used with both trap kinds: from a dialog it leaves the counter
        // at 0, from a screen it leads to the unloading.
        QVERIFY(!Trap(KpxError(3146, "x", ""), TrapKind::Dialog));
        QCOMPARE(unloaded, 0);
        QVERIFY(!Trap(KpxError(3146, "x", ""), TrapKind::Screen));
        // The unloading frees the screens: it waits until the code that
        // raised has returned.
        QCOMPARE(unloaded, 0);
        // Runs the event loop while it waits, which is what lets the postponed call arrive; a
        // plain comparison would still see 0.
        QTRY_COMPARE(unloaded, 1);
        // The registered function refers to the local counter, so it must be gone before this
        // method returns.
        SetMainWindowUnloader(nullptr);
    }

    // The hourglass ends once, whoever ends it first: an error that unloads
    // the program inside a wait takes it off, and the wait's end and the
    // screen's own guard then pop nothing more; nested guards, and a guard
    // lifted for a message, leave the cursor as they found it.
    void theHourglassEndsOnce() {
        // Qt returns a null pointer when no override cursor is set; the arrow stands for that
        // case.
        auto shape = [] { return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor; };
        QVERIFY(!QGuiApplication::overrideCursor());
        int unloaded = 0;
        SetMainWindowUnloader([&] { ++unloaded; });
        {
            Waiting waiting;
            Hourglass busy;
            QCOMPARE(shape(), Qt::WaitCursor);
            // The cursor comes off during this call, not with the postponed unloading, as the next
            // check runs before any event is processed.
            QVERIFY(!Trap(KpxError(3146, "x", ""), TrapKind::Screen));
            QVERIFY(!QGuiApplication::overrideCursor());
            // The trap has already removed the cursor, so this must pop nothing; the guard can
            // still put up a fresh one afterwards.
            busy.off();
            busy.on();
            QCOMPARE(shape(), Qt::WaitCursor);
        }
        // The guards end in reverse order: busy removes the cursor it put back, and waiting has
        // nothing left to remove.
        QVERIFY(!QGuiApplication::overrideCursor());
        // Lets the pending unloading run while its counter still exists; only then is the function
        // unregistered.
        QTRY_COMPARE(unloaded, 1);
        SetMainWindowUnloader(nullptr);
        {
            // A shape other than the default wait cursor shows which guard is on top of the stack.
            Hourglass outer(Qt::BusyCursor);
            {
                Hourglass inner;
                QCOMPARE(shape(), Qt::WaitCursor);
                inner.off();
                // A second off must do nothing; if it popped again, the outer guard's cursor would
                // vanish.
                inner.off();
                QCOMPARE(shape(), Qt::BusyCursor);
                inner.on();
                Waiting waiting;
                // Ends the wait's cursor ahead of its scope. The inner guard's cursor has to
                // remain, both now and when the wait is destroyed.
                waiting.endHourglass();
                QCOMPARE(shape(), Qt::WaitCursor);
            }
            QCOMPARE(shape(), Qt::BusyCursor);
        }
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void printAids() {
        // The code is the part of the title before the first hyphen; a title without one yields
        // the bare prefix.
        QCOMPARE(ReportCodePrefix(QString::fromUtf8("1.1.1-. Gestão PV por Zona de Atuação")), QString("KPXV -1.1.1- "));
        QCOMPARE(ReportCodePrefix("Sem traço"), QString("KPXV - "));
        // A reference to the one shared printer, so the settings changed here are those
        // CheckPrintOrientation and EndPrint see.
        Printer& p = SystemPrinter();
        MsgBox::clearLog();
        p.Orientation = Printer::Landscape;
        // The argument 2 asks for landscape: it passes silently here and brings up the question
        // once the printer is set to portrait.
        QVERIFY(CheckPrintOrientation(2));
        QVERIFY(MsgBox::texts().isEmpty());
        p.Orientation = Printer::Portrait;
        // The answer must be queued before the call, since the question is asked and answered
        // inside it. The user's No becomes false, and Yes further down becomes true.
        MsgBox::queueAnswer(MsgResult::No);
        QVERIFY(!CheckPrintOrientation(2));
        QCOMPARE(MsgBox::log().back().title, QString::fromUtf8("ATENÇÃO!"));
        QVERIFY(MsgBox::log().back().text.startsWith(QString::fromUtf8("A impressora esta configurada para imprimir no modo retrato.\n\rNo entanto é necessário")));
        QVERIFY(MsgBox::log().back().text.endsWith("\n\rDeseja prosseguir?"));
        MsgBox::queueAnswer(MsgResult::Yes);
        QVERIFY(CheckPrintOrientation(2));
        p.Copies = 3;
        p.ForeColor = Qt::red;
        // Ending a job puts the copies back to 1 and the colour to black, so the next job does not
        // inherit them.
        EndPrint();
        QCOMPARE(p.Copies, 1);
        QVERIFY(p.ForeColor == QColor(Qt::black));
    }
};

// Supplies a main that creates the application object, which the cursor and event loop tests need.
// The moc include after it is required because a class with Q_OBJECT is defined in a source file
// instead of a header.
QTEST_MAIN(TstDialect)
#include "tst_dialect.moc"
