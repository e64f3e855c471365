// The calendar, driven as a user drives it: keys, clicks and double-clicks on
// the month, on "<<" and ">>", and what reaches the date box it was opened for.
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "calendar.h"

using namespace kpx;

class TstCalendar : public QObject {
    Q_OBJECT
    QLineEdit* box = nullptr;
    QWidget* screen = nullptr;
    QPointer<Calendar> open(const QString& text) {
        box->setText(text);
        return GetDate(box);
    }
    // Enter keystrokes the box received (the screen moves on along its chain).
    // A double-click as the window system delivers it: press, release, double-click.
    static void doubleClick(QWidget* w, QPoint pos = QPoint()) {
        if (pos.isNull()) pos = w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(w, Qt::LeftButton, {}, pos);
    }
    int entersAfterClose(QSignalSpy& spy) {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return spy.count();
    }
private slots:
    void init() {
        screen = new QWidget;
        box = new QLineEdit(screen);
        screen->show();
        Calendar::setTodayForTests(QDate(2024, 3, 15));
    }
    void cleanup() { delete screen; }

    void keysMoveTheSelection_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("PgDn 31 Jan -> 29 Feb leap") << "31/01/2024" << int(Qt::Key_PageDown) << "29/02/2024";
        QTest::newRow("PgUp 31 Mar -> 28 Feb") << "31/03/2023" << int(Qt::Key_PageUp) << "28/02/2023";
        QTest::newRow("Left crosses month") << "01/03/2024" << int(Qt::Key_Left) << "29/02/2024";
        QTest::newRow("Right") << "31/12/2024" << int(Qt::Key_Right) << "01/01/2025";
        QTest::newRow("Up a week") << "05/03/2024" << int(Qt::Key_Up) << "27/02/2024";
        QTest::newRow("Down a week") << "28/03/2024" << int(Qt::Key_Down) << "04/04/2024";
        QTest::newRow("other key nothing") << "10/03/2024" << int(Qt::Key_A) << "10/03/2024";
    }
    void keysMoveTheSelection() {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QSignalSpy enters(box, &QLineEdit::returnPressed);
        // The focus elsewhere on the screen when the calendar opens.
        auto* other = new QLineEdit(screen);
        other->show();
        other->setFocus();
        QCOMPARE(screen->focusWidget(), other);
        auto cal = open(start);
        QTest::keyClick(cal->picMonth, Qt::Key(key));
        QTest::keyClick(cal->picMonth, Qt::Key_Return);
        QVERIFY(cal);
        QVERIFY(!cal->isVisible());
        QCOMPARE(box->text(), expected);
        QCOMPARE(entersAfterClose(enters), 1);
        // The calendar is gone and the focus of the screen is on the box.
        QTRY_VERIFY(!cal);
        QCOMPARE(screen->focusWidget(), box);
    }

    void escLeavesTheBoxButSendsEnter() {
        QSignalSpy enters(box, &QLineEdit::returnPressed);
        auto cal = open("10/03/2024");
        QTest::keyClick(cal->picMonth, Qt::Key_Right);
        QTest::keyClick(cal->picMonth, Qt::Key_Escape);
        QCOMPARE(box->text(), QString("10/03/2024"));
        QCOMPARE(entersAfterClose(enters), 1);
    }

    void clicksPickDaysEmptyCellsDoNothing() {
        QSignalSpy enters(box, &QLineEdit::returnPressed);
        auto cal = open("10/03/2024");  // March 2024 starts on a Friday
        QCOMPARE(cal->offset(), 5);
        QCOMPARE(cal->picMonth->cellOfDay(1), QPoint(5, 0));
        QTest::mouseClick(cal->picMonth, Qt::LeftButton, {}, cal->picMonth->frameRect(20).center());
        QCOMPARE(cal->selectedDate(), QDate(2024, 3, 20));
        // Before the 1st and after the 31st: nothing.
        QTest::mouseClick(cal->picMonth, Qt::LeftButton, {}, QPoint(3, 3));
        const QRect last = cal->picMonth->frameRect(31);
        QTest::mouseClick(cal->picMonth, Qt::LeftButton, {}, last.center() + QPoint(last.width(), 0));
        QCOMPARE(cal->selectedDate(), QDate(2024, 3, 20));
        // A double-click on an empty cell accepts the date selected before.
        doubleClick(cal->picMonth, QPoint(3, 3));
        QCOMPARE(box->text(), QString("20/03/2024"));
        QCOMPARE(entersAfterClose(enters), 1);
    }

    void doubleClickOnADayAcceptsIt() {
        auto cal = open("10/03/2024");
        doubleClick(cal->picMonth, cal->picMonth->frameRect(7).center());
        QCOMPARE(box->text(), QString("07/03/2024"));
    }

    void stepLabels() {
        auto cal = open("31/01/2024");
        QTest::mouseClick(cal->lblNext, Qt::LeftButton);
        QCOMPARE(cal->selectedDate(), QDate(2024, 2, 29));
        QTest::mouseClick(cal->lblNext, Qt::RightButton);  // only the left button steps
        QCOMPARE(cal->selectedDate(), QDate(2024, 2, 29));
        QTest::mouseClick(cal->lblPrev, Qt::LeftButton);
        QCOMPARE(cal->selectedDate(), QDate(2024, 1, 29));
        doubleClick(cal->lblNext);  // two months
        QCOMPARE(cal->selectedDate(), QDate(2024, 3, 29));
        QCOMPARE(cal->lblMonth->text(), QString::fromUtf8("março 2024"));
    }

    void layoutOfMonths() {
        auto cal = open("15/03/2025");  // 1 March 2025 is a Saturday, 31 days: six rows
        QCOMPARE(cal->picMonth->cellOfDay(31), QPoint(1, 5));
        cal->setSelectedDate(QDate(2026, 2, 10));  // Sunday the 1st, 28 days: four rows
        QCOMPARE(cal->picMonth->cellOfDay(1), QPoint(0, 0));
        QCOMPARE(cal->picMonth->cellOfDay(28), QPoint(6, 3));
        cal->close();
    }

    void todayBoldSelectedFramedSunken() {
        auto cal = open("10/03/2024");
        QCOMPARE(cal->boldDay(), 15);
        QTest::keyClick(cal->picMonth, Qt::Key_PageDown);
        QCOMPARE(cal->boldDay(), 0);
        // The selected cell: left and top in the shadow colour, right and
        // bottom in the highlight colour; another cell shows no frame.
        const QImage img = cal->picMonth->grab().toImage();
        const QRect r = cal->picMonth->frameRect(cal->selectedDate().day());
        const QPalette& pal = cal->picMonth->palette();
        QCOMPARE(img.pixelColor(r.left(), r.center().y()).rgb(), pal.color(QPalette::Dark).rgb());
        QCOMPARE(img.pixelColor(r.center().x(), r.top()).rgb(), pal.color(QPalette::Dark).rgb());
        QCOMPARE(img.pixelColor(r.right(), r.center().y()).rgb(), pal.color(QPalette::Light).rgb());
        QCOMPARE(img.pixelColor(r.center().x(), r.bottom()).rgb(), pal.color(QPalette::Light).rgb());
        const QRect other = cal->picMonth->frameRect(cal->selectedDate().day() == 1 ? 2 : 1);
        QCOMPARE(img.pixelColor(other.left(), other.center().y()).rgb(), pal.color(QPalette::Button).rgb());
        cal->close();
    }
};

QTEST_MAIN(TstCalendar)
#include "tst_calendar.moc"
