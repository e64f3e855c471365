// The rule every box follows (the stations' code page, control characters,
// widths) on each kind of box and each way text comes in; the masked box
// under a click; the number routines at the edges of their range.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

#include "currency.h"
#include "dialect.h"
#include "kpxerror.h"
#include "maskedit.h"
#include "testsupport.h"
#include "textbox.h"
#include "text.h"

using namespace kpx;

namespace {
// Sends the text as key clicks that carry the characters themselves, under Key_unknown, so no
// keyboard layout has to be able to produce them.
void typeText(QWidget* w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString c(text[i]);
        // A character outside the 16-bit range goes as one key event with both surrogates, and i
        // skips the second. "a😀b" is four QChars but three events; sent apart, the halves would
        // reach the box as two broken characters.
        if (text[i].isHighSurrogate() && i + 1 < text.size()) c += text[++i];
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, c, Qt::NoModifier);
    }
}

// Anything that is not a QLineEdit is taken for a QPlainTextEdit without a check, so pass one of
// these two. toPlainText() gives line breaks as '\n', which is how the table writes them.
QString boxText(QWidget* w) {
    if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text();
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}
} // namespace

// The boxes are made once, belong to `form` and are shared by the tests, so a test must empty or
// set its box before using it. QtTest runs the private slots as test functions, feeding a function
// from its `_data` partner row by row.
class TstTextBoxes : public QObject {
    Q_OBJECT
    QWidget form;
    QLineEdit* line = nullptr;        // a box 8 wide
    QPlainTextEdit* lines = nullptr;  // a multi-line box 10 wide
    // Its value is the digits without the slash: 01/2024 reads as "012024".
    MaskEdit* month = nullptr;
    MaskEdit* days = nullptr;

private slots:
    // Key events, focus and the paste shortcut need an active window, so the setup ends by waiting
    // for it. If that wait fails, QtTest runs none of the test functions.
    void initTestCase() {
        test::scriptDialogs();
        line = new QLineEdit(&form);
        line->setMaxLength(8);
        lines = new QPlainTextEdit(&form);
        // QPlainTextEdit has no maximum length of its own, so the limit travels as a dynamic
        // property.
        lines->setProperty("kpxMaxLength", 10);
        lines->move(0, 40);
        month = new MaskEdit(QStringLiteral("##/####"), &form);
        month->move(0, 120);
        // The width is fixed because maskedClick gives its clicks in pixels: x = 115 must still
        // fall inside the box, past the mask's text.
        month->resize(120, 24);
        days = new MaskEdit(QStringLiteral("###"), &form);
        days->move(0, 160);
        form.resize(300, 200);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
    }

    // Each text typed (key by key) and pasted (Ctrl+V) into an empty box.
    void boxes_data() {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("afterTyping");
        QTest::addColumn<QString>("afterPaste");
        QTest::addColumn<QString>("hint");  // in the hint of the paste; empty when none
        // Joined from pieces because a plain literal with a NUL inside would end there when
        // converted to QString.
        const QString nul = QString("a") + QChar(0) + "b";
        QTest::newRow("emoji") << false << u8("a😀b") << "ab" << "" << u8("\"😀\" (U+1F600)");
        QTest::newRow("NUL") << false << nul << "ab" << "" << "U+0000";
        // The euro sign is in the code page and the omega is not: typing loses the omega alone,
        // while the paste is refused whole and the hint names the culprit.
        QTest::newRow("outside the code page") << false << u8("€ Ω") << u8("€ ") << "" << u8("\"Ω\"");
        QTest::newRow("code page") << false << u8("€àçŒ“”…Ÿ") << u8("€àçŒ“”…Ÿ") << u8("€àçŒ“”…Ÿ") << "";
        QTest::newRow("quote, wildcards, backslash") << false << "' % _ \\" << "' % _ \\" << "' % _ \\" << "";
        QTest::newRow("one longer than the box") << false << "123456789" << "12345678" << "" << u8("máximo 8");
        QTest::newRow("line break, one line") << false << "a\nb" << "ab" << "" << "Quebra de linha";
        QTest::newRow("line break, lines") << true << "a\nb" << "a\nb" << "a\nb" << "";
        QTest::newRow("emoji, lines") << true << u8("a😀b") << "ab" << "" << u8("😀");
        // The line break counts towards the length: 5 + 1 + 4 makes 10, so the x is the eleventh
        // character.
        QTest::newRow("one longer, lines") << true << "12345\n7890x" << "12345\n7890" << "" << u8("máximo 10");
    }
    // Takes one text through three ways in, emptying the box before each: keys, the paste shortcut
    // and the context menu. Typing drops the characters that do not fit one by one; both pastes
    // must end alike.
    void boxes() {
        QFETCH(bool, multi);
        QFETCH(QString, text);
        QFETCH(QString, afterTyping);
        QFETCH(QString, afterPaste);
        QFETCH(QString, hint);
        // The cast gives the conditional a common type, as the two box classes do not convert to
        // each other.
        QWidget* box = multi ? static_cast<QWidget*>(lines) : line;
        auto clear = [&] { multi ? lines->clear() : line->clear(); };
        box->setFocus();
        clear();
        // Typed: Return stands for the line break, as a keyboard gives it.
        const QStringList parts = text.split('\n');
        // Return goes between the parts and not after the last: "a\nb" is a, Return, b.
        for (int i = 0; i < parts.size(); ++i) {
            typeText(box, parts[i]);
            if (i + 1 < parts.size()) QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(boxText(box), afterTyping);
        // Pasted: whole or not at all.
        clear();
        // Typing may have left a hint of its own; without this the checks below could read that
        // one instead of the paste's.
        ClearTextHint();
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(boxText(box), afterPaste);
        if (hint.isEmpty()) QCOMPARE(LastTextHint(), QString());
        else QVERIFY2(LastTextHint().contains(hint), qPrintable(LastTextHint()));
        // The context menu's "Paste" follows the same rule.
        clear();
        ClearTextHint();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        // A QPlainTextEdit is a scroll area and gets its mouse and menu events through the
        // viewport. The menu is looked for right after this call, so it has to open without
        // blocking.
        QApplication::sendEvent(multi ? lines->viewport() : box, &menuEvent);
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        QVERIFY(menu);
        QAction* pasteAction = nullptr;
        // The action is found by the shortcut that follows the tab in its label, so the test does
        // not depend on the wording or language of "Paste".
        const QString keys = '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* a : menu->actions())
            if (a->text().endsWith(keys)) pasteAction = a;
        QVERIFY(pasteAction);
        pasteAction->trigger();
        // Triggering the action from code does not close the menu, and one left visible could be
        // picked up by the search in the next row.
        menu->close();
        QCOMPARE(boxText(box), afterPaste);
        QCOMPARE(LastTextHint().isEmpty(), hint.isEmpty());
    }

    // A month box that has the focus, clicked anywhere past its first empty
    // position, takes every digit typed next; "-" before the days is
    // refused with a word, not dropped in silence.
    void maskedClick_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("x");  // where the click falls
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty, clicked past the end") << "" << 115 << "012024" << "012024";
        QTest::newRow("empty, clicked mid-mask") << "" << 40 << "012024" << "012024";
        // The click falls past the end, yet typing must go on at the third digit, giving 01 and
        // then 2024.
        QTest::newRow("month typed, clicked past the end") << "01" << 115 << "2024" << "012024";
        // A click on a filled position stays there: the 1 replaces the leading 0 and the other
        // five digits keep their places.
        QTest::newRow("clicked on a digit to correct it") << "012024" << 3 << "1" << "112024";
    }
    void maskedClick() {
        QFETCH(QString, before);
        QFETCH(int, x);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        // Focus comes before the click, so that the click lands on a box already in use and is not
        // the event that brings the focus.
        month->setFocus();
        QVERIFY(month->hasFocus());
        month->setValue(before);
        QTest::mouseClick(month, Qt::LeftButton, Qt::NoModifier, QPoint(x, month->height() / 2));
        QTest::keyClicks(month, typed);
        QCOMPARE(month->value(), value);
    }
    void maskedRefusesASign() {
        days->clearValue();
        days->setFocus();
        ClearTextHint();
        QTest::keyClicks(days, "-5");
        // Read after both keys, so the hint about the sign must also survive the accepted 5.
        QVERIFY2(LastTextHint().contains("\"-\""), qPrintable(LastTextHint()));
        QCOMPARE(days->value(), QString("5"));
    }

    // The number routines never hand out an amount they cannot hold.
    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<qint64>("raw");
        // Raw amounts count ten-thousandths, so this text is exactly INT64_MAX. Its 19 digits are
        // more than a double holds, so a parse by way of double would miss it.
        QTest::newRow("largest") << "922337203685477.5807" << true << qint64(INT64_MAX);
        QTest::newRow("smallest") << "-922337203685477.5807" << true << qint64(-INT64_MAX);
        QTest::newRow("one past") << "922337203685477.5808" << false << qint64(0);
        QTest::newRow("whole past") << "922337203685478" << false << qint64(0);
        QTest::newRow("many digits") << "99999999999999999999" << false << qint64(0);
        QTest::newRow("exponent") << "1e308" << false << qint64(0);
        // Here the dot is the decimal mark and exponents are read: 1e3 is 1000, or 10000000 raw.
        // ReadTypedNumber refuses the same text.
        QTest::newRow("small exponent") << "1e3" << true << qint64(10000000);
        QTest::newRow("nan") << "nan" << false << qint64(0);
        QTest::newRow("inf") << "inf" << false << qint64(0);
        QTest::newRow("minus inf") << "-inf" << false << qint64(0);
        QTest::newRow("Arabic-Indic digits") << u8("١٢") << false << qint64(0);
        QTest::newRow("Arabic-Indic exponent") << u8("1e٣") << false << qint64(0);
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(bool, parses);
        QFETCH(qint64, raw);
        // 42 is a marker: a failed parse must return false and leave the target as it was.
        Currency c = Currency::fromRaw(42);
        QCOMPARE(Currency::parse(text, &c), parses);
        QCOMPARE(c.raw(), parses ? raw : qint64(42));
    }
    void numberEdges() {
        Currency c = Currency::fromRaw(42);
        // Both forms of fromDouble get the same bad values: one returns false and keeps `c`, the
        // other throws. 9.3e14 is 9.3e18 raw, just over the limit of about 9.22e18, while -9.2e14
        // below still fits.
        for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e308,
                         9.3e14}) {
            QVERIFY(!Currency::fromDouble(d, &c));
            QVERIFY_THROWS_EXCEPTION(KpxError, Currency::fromDouble(d));
        }
        QCOMPARE(c.raw(), qint64(42));
        QVERIFY(Currency::fromDouble(-9.2e14, &c));
        // INT64_MIN has no positive counterpart in 64 bits, so formatting cannot simply negate it
        // and print the digits.
        QCOMPARE(Currency::fromRaw(INT64_MIN).toPlain(2), QString("-922337203685477.58"));
        QCOMPARE(Currency::fromRaw(INT64_MAX).toPlain(4), QString("922337203685477.5807"));
        double d = 0;
        QVERIFY(!ParseLocalNumber("nan", &d));
        QVERIFY(!ParseLocalNumber("inf", &d));
        QVERIFY(!ParseLocalNumber("1e400", &d));
        QVERIFY(ParseLocalNumber("1.234,5", &d));
        QCOMPARE(d, 1234.5);
    }

    // What a number box takes: the one rule, read as an amount with the
    // decimals of the box's column, and by ParseLocalNumber.
    void typedNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("result");  // TypedNumber
        QTest::addColumn<qint64>("raw");
        const int ok = int(TypedNumber::Ok), no = int(TypedNumber::NotNumber),
                  dec = int(TypedNumber::TooManyDecimals), range = int(TypedNumber::OutOfRange);
        QTest::newRow("whole") << "12" << 2 << ok << qint64(120000);
        QTest::newRow("blanks around") << " 12 " << 2 << ok << qint64(120000);
        QTest::newRow("decimal comma") << "1,55" << 2 << ok << qint64(15500);
        QTest::newRow("thousands") << "1.234.567,5" << 2 << ok << qint64(12345675000);
        // Zeros at the end do not count as decimals, so four places pass in a column of two.
        QTest::newRow("trailing zeros") << "1,5000" << 2 << ok << qint64(15000);
        QTest::newRow("comma first") << ",5" << 2 << ok << qint64(5000);
        QTest::newRow("negative") << "-7,25" << 2 << ok << qint64(-72500);
        QTest::newRow("minus zero") << "-0" << 2 << ok << qint64(0);
        // Currency could hold this amount, but the column cannot: it is refused rather than
        // rounded to zero.
        QTest::newRow("0,0001 in 2") << "0,0001" << 2 << dec << qint64(0);
        QTest::newRow("0,005 in 2") << "0,005" << 2 << dec << qint64(0);
        QTest::newRow("0,005 in 3") << "0,005" << 3 << ok << qint64(50);
        QTest::newRow("1,555 in 2") << "1,555" << 2 << dec << qint64(0);
        QTest::newRow("1,5 in 0") << "1,5" << 0 << dec << qint64(0);
        QTest::newRow("exponent") << "1e3" << 4 << no << qint64(0);
        QTest::newRow("large exponent") << "1e308" << 4 << no << qint64(0);
        QTest::newRow("dot alone") << "1 ." << 2 << no << qint64(0);
        QTest::newRow("dot at the end") << "1." << 2 << no << qint64(0);
        QTest::newRow("dots anywhere") << "1.2.3" << 2 << no << qint64(0);
        // A group after a dot must have three digits, so a dot typed as a decimal mark is refused
        // instead of being read as 123.
        QTest::newRow("short group") << "1.23" << 2 << no << qint64(0);
        QTest::newRow("long first group") << "1234.567" << 2 << no << qint64(0);
        QTest::newRow("dot after the comma") << "1,2.3" << 2 << no << qint64(0);
        QTest::newRow("two commas") << "1,2,3" << 2 << no << qint64(0);
        QTest::newRow("blank inside") << "1 234" << 2 << no << qint64(0);
        QTest::newRow("Arabic-Indic digits") << u8("١٢") << 2 << no << qint64(0);
        QTest::newRow("sign alone") << "-" << 2 << no << qint64(0);
        QTest::newRow("blank") << "  " << 2 << no << qint64(0);
        QTest::newRow("nan") << "nan" << 2 << no << qint64(0);
        // Well formed but too large, which is reported apart from text that is no number.
        QTest::newRow("beyond any amount") << "99999999999999999999" << 2 << range << qint64(0);
        QTest::newRow("largest amount") << "922.337.203.685.477,5807" << 4 << ok << qint64(INT64_MAX);
        QTest::newRow("one past") << "922337203685477,5808" << 4 << range << qint64(0);
    }
    void typedNumbers() {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(int, result);
        QFETCH(qint64, raw);
        Currency c = Currency::fromRaw(42);
        QCOMPARE(int(ReadTypedNumber(text, decimals, &c)), result);
        QCOMPARE(c.raw(), result == int(TypedNumber::Ok) ? raw : qint64(42));
        // ParseLocalNumber reads by the same rule (decimals and range aside).
        double d = 0;
        // Too many decimals and out of range still count as numbers here: "0,005" in two decimals
        // fails as an amount, yet ParseLocalNumber must accept it.
        const bool syntax = result != int(TypedNumber::NotNumber);
        QCOMPARE(ParseLocalNumber(text, &d), syntax);
        // Amounts from 2^52 raw up are left out, as a double runs short of digits there; this
        // skips the largest amount.
        if (result == int(TypedNumber::Ok) && std::llabs(raw) < (qint64(1) << 52)) QCOMPARE(d, double(raw) / 10000);
    }

    // Money arithmetic beyond any amount raises the overflow error
    // instead of wrapping round.
    void moneyOverflow() {
        const Currency max = Currency::max(), one = Currency::fromRaw(1);
        // Reaching the maximum exactly is no overflow; the subtraction comes first so that no step
        // passes it.
        QCOMPARE((max - one + one).raw(), INT64_MAX);
        // True for a KpxError with the overflow number; false when nothing is thrown or the number
        // is another, so a different KpxError does not pass for an overflow.
        auto overflows = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const KpxError& e) {
                return e.number == ErrOverflow;
            }
            return false;
        };
        QVERIFY(overflows([&] { (void)(max + one); }));
        // -max is -INT64_MAX, so the first step lands on INT64_MIN and the second has to leave the
        // range.
        QVERIFY(overflows([&] { (void)(-max - one - one); }));
        QVERIFY(overflows([&] { Currency c = max; c += one; }));
        QVERIFY(overflows([&] { Currency c = -max; c -= Currency::fromInt(1); }));
        QVERIFY(overflows([&] { (void)(max * int64_t(2)); }));
        QVERIFY(overflows([&] { (void)(-Currency::fromRaw(INT64_MIN)); }));
        // The factors fit but the product does not: 10^16 against a maximum of about 9.22 x 10^14.
        QVERIFY(overflows([&] { (void)Currency::product(Currency::fromInt(100000000), Currency::fromInt(100000000)); }));
        // Within the range the product is exact, rounded half away from zero.
        QCOMPARE(Currency::product(Currency::fromRaw(15000), Currency::fromRaw(5)).raw(), qint64(8));  // 1,5 x 0,0005
        // The raw product is divided by 10000 once: 5000 x 1 / 10000 is 0.5, which goes to 1, and
        // the negative case below to -1.
        QCOMPARE(Currency::product(Currency::fromRaw(5000), Currency::fromRaw(1)).raw(), qint64(1));   // a half
        QCOMPARE(Currency::product(Currency::fromRaw(-5000), Currency::fromRaw(1)).raw(), qint64(-1));
        QCOMPARE(Currency::product(Currency::fromInt(3), Currency::fromRaw(12345)).raw(), qint64(37035));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstTextBoxes)
#include "tst_text_boxes.moc"
