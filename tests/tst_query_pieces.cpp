// The query library's pieces on a small screen of their own: year and
// month boxes, the month pair, check boxes that re-query, a range check
// order of its own, the heading-click sort, the export's row minimum, a
// query that meets an error, pivot slots and wrapped report rows; date
// ranges that may stay blank with their own messages, the partner range,
// a checked box of the screen's own, the currency box, extra print
// buttons and the three starts of a statement's conditions.
#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "company_pivot.h"
#include "errors.h"
#include "flexgrid.h"
#include "heading_sort.h"
#include "maskedit.h"
#include "msgbox.h"
#include "print_aids.h"
#include "printer.h"
#include "query_filters.h"
#include "query_screen.h"
#include "sql_conditions.h"
#include "testsupport.h"

using namespace kpx;

namespace {
const QString kPairMessage = QString::fromUtf8("Período de comparação deve ser maior ao período de consulta.");

// A screen with every piece: a month pair, a year box, a month box, two
// ranges checked B before A, a check box; the grid has two heading rows.
class MiniScreen : public QueryScreen {
public:
    // The base class takes its Setup in the constructor, so a test's changes must be made before
    // the screen exists. An empty std::function throws when called, hence the check before the
    // call.
    static Setup tweaked(const std::function<void(Setup&)>& tweak) {
        Setup s = setupOf();
        if (tweak) tweak(s);
        return s;
    }
    static Setup setupOf() {
        Setup s;
        s.formName = QStringLiteral("frmMini");
        s.title = QStringLiteral("Mini");
        s.menuName = QStringLiteral("mnuMini");
        // The minimum counts the heading rows too: a query with no data leaves a grid of 2 rows,
        // which is under 3 and refuses the export.
        s.exportMinRows = 3;
        // With the "Sem movimento" line off, an empty result stays at its two heading rows. The
        // test of that line turns it back on through the tweak.
        s.noMovement.written = false;
        return s;
    }
    explicit MiniScreen(const std::function<void(Setup&)>& tweak = {}) : QueryScreen(tweaked(tweak)) {
        DateRangeSpec months;
        months.months = true;
        // Leaving the first month fills the second with the month after it, and strictlyLater
        // refuses two equal months. So 12/2024 proposes 01/2025, and typing 12/2024 again in the
        // second box brings the order message.
        months.followingMonth = true;
        months.strictlyLater = true;
        months.orderMessage = kPairMessage;
        addDateRange(months);
        year = &addYearBox({});
        month = &addMonthBox({});
        CodeRangeSpec a{.stem = QStringLiteral("A"),
                        .caption = QStringLiteral("A"),
                        .initialDefault = QStringLiteral("00"),
                        .finalDefault = QStringLiteral("99"),
                        .width = 2,
                        .rangeMessage = QStringLiteral("A fora de ordem")};
        // B differs from A by focusFinalOnError: when it is out of order the focus goes to its
        // final box. The stem gives the boxes their names, here txtBInicial and txtBFinal, by
        // which the tests find them.
        CodeRangeSpec b{.stem = QStringLiteral("B"),
                        .caption = QStringLiteral("B"),
                        .initialDefault = QStringLiteral("00"),
                        .finalDefault = QStringLiteral("99"),
                        .width = 2,
                        .rangeMessage = QStringLiteral("B fora de ordem"),
                        .focusFinalOnError = true};
        CodeRange& ra = addCodeRange(a);
        CodeRange& rb = addCodeRange(b);
        // B is checked before A although it was added after it. The list takes pointers to the
        // screen's own ranges, which is why the results of addCodeRange are kept as references and
        // not as copies.
        setRangeCheckOrder({&rb, &ra});
        check = addCheckBox({.name = QStringLiteral("chkProdutos"), .caption = QStringLiteral("Produtos")});
        finishLayout();
    }
    YearBox* year = nullptr;
    MonthBox* month = nullptr;
    QCheckBox* check = nullptr;
    // Data rows of the next run, from 0 to 3: fillResult reads them from a table of three, so a
    // larger number would read past its end.
    int rows = 3;
    int fails = 0;       // error raised after the first row
    int runs = 0;
    int shown = 0;       // showResult calls
    // Must be at least 3, because fillResult and its headings write columns 0 to 2 whatever this
    // says.
    int cols = 3;        // columns of a run (extra ones are wide figures)
    int bodyStart = -1;  // the report's line count under the first header

protected:
    int listKeys() override { return 1; }
    void fillResult() override {
        // Counted before anything can fail, so a run that ends in an error counts as well.
        ++runs;
        resetGrid(grid(), cols);
        appendRow(grid());
        cell(grid(), 0, 0, "Chave");
        cell(grid(), 0, 1, "Valor");
        cell(grid(), 0, 2, "Data");
        // Keeps two heading rows even when no data follows, so data starts at row 2 and a full run
        // of three rows ends with a grid of 5.
        grid()->setRows(std::max(2, grid()->rows()));
        // The values are picked so that a wrong sort shows. As text "10" and "100" come before
        // "9", "02/01/2025" comes before "15/06/2024", and a capital C comes before a small a.
        const char* data[][3] = {{"b", "10", "02/01/2025"}, {"a", "9", "31/12/2024"}, {"C", "100", "15/06/2024"}};
        for (int i = 0; i < rows; ++i) {
            const int r = appendRow(grid());
            for (int c = 0; c < 3; ++c) cell(grid(), r, c, data[i][c]);
            for (int c = 3; c < cols; ++c) cell(grid(), r, c, QString(30, QLatin1Char('9')), 7);
            // Raised once the first row is complete, so the error meets a query that already has
            // part of its result in the grid. With no data rows it is not raised at all.
            if (fails && i == 0) throw KpxError(fails, "falha", "mini");
        }
    }
    void fillTotals() override {
        // The totals take the same number of columns as the result, and the widths are copied
        // after the reset, once those columns exist. Side scrolling relies on both grids agreeing
        // column for column.
        resetGrid(totals(), cols);
        totals()->setRows(3);
        cell(totals(), 2, 1, "Total Geral");
        copyWidthsToTotals();
    }
    void showResult() override { ++shown; }
    QString printTitle() const override { return "MINI"; }
    void printFilters(Report& r) override { r.line("FILTROS"); }
    void printHeadings(Report& r) override {
        r.line("CABECALHO 1");
        r.line("CABECALHO 2");
    }
    void printBody(Report& r) override {
        // The page header is printed by this call, before the line count is read. Reading the
        // count first would miss the header lines that headerCountsTheScreensLines looks for.
        r.breakIfNeeded(0);
        bodyStart = r.lineCount;
    }
};

std::unique_ptr<MiniScreen> open(const std::function<void(QueryScreen::Setup&)>& tweak = {}) {
    auto s = std::make_unique<MiniScreen>(tweak);
    // The unique_ptr owns the screen. If closing the window deleted it as well, it would be freed
    // twice.
    s->setAttribute(Qt::WA_DeleteOnClose, false);
    s->resize(1000, 700);
    s->show();
    s->activateWindow();
    (void)QTest::qWaitForWindowActive(s.get());
    // Leaves the month, year and month-pair filters valid, so a test can query at once and spoil
    // just the filter it is about. The second month is typed after the first, because leaving the
    // first one overwrites it.
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "012025");
    test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "022025");
    test::typeDate(s->year->box, "2025");
    test::typeDate(s->month->box, "032025");
    return s;
}

// The pieces the budget screens share: two date ranges that may stay
// blank, a partner range, a checked box and two print buttons of their
// own (the currency box reads the database: its tests are the budget
// screen's).
class BudgetLikeScreen : public QueryScreen {
public:
    static Setup setupOf() {
        Setup s;
        s.formName = QStringLiteral("frmBudgetLike");
        s.title = QStringLiteral("Orcamentos");
        s.menuName = QStringLiteral("mnuBudgetLike");
        s.totalsGrid = false;
        s.exportButton = false;
        // One heading row here against two in MiniScreen, so data and the "Sem movimento" line
        // begin at row 1, and the line is written in column 0.
        s.headingRows = 1;
        s.noMovement.col = 0;
        s.fixedCols = 0;
        // Makes the report button check the filters again, since they may have been changed after
        // the query that enabled it.
        s.validateBeforePrint = true;
        return s;
    }
    BudgetLikeScreen() : QueryScreen(setupOf()) {
        DateRangeSpec issued;
        issued.initialName = QStringLiteral("txtInicial");
        issued.finalName = QStringLiteral("txtFinal");
        issued.mayBeBlank = true;
        issued.orderMessage = QStringLiteral("Data Final deve ser maior ou igual a data inicial");
        addDateRange(issued);
        // The copy carries mayBeBlank over. Both box names and the message must then be replaced,
        // or two boxes would answer to one name and the wrong message would show.
        DateRangeSpec delivery = issued;
        delivery.initialName = QStringLiteral("txtEntregaInicial");
        delivery.finalName = QStringLiteral("txtEntregaFinal");
        delivery.orderMessage = QStringLiteral("Data de entrega Final deve ser maior ou igual a data de entrega inicial");
        addDateRange(delivery);
        PartnerRangeSpec partners;
        partners.kindMessage = QStringLiteral("tipos fora de ordem");
        partners.codeMessage = QStringLiteral("codigos fora de ordem");
        customers = addPartnerRange(partners);
        TextBoxSpec days;
        days.name = QStringLiteral("txtDia");
        days.mask = QStringLiteral("###");
        days.defaultValue = QStringLiteral("0");
        // The check shows its own message and returns false to stop the user or the query. It
        // reads days_, which is set when addTextBox returns, so it must not run before that.
        days.check = [this] {
            if (!days_->text().trimmed().isEmpty()) return true;
            MsgBox::exclamation(QStringLiteral("dias"));
            return false;
        };
        days_ = addTextBox(days);
        // This button has an action and runs it in place of printing. The next one has none, and a
        // click on it prints the report.
        own = addPrintButton({.name = QStringLiteral("cmdProprio"),
                              .caption = QStringLiteral("Proprio"),
                              .action = [this] { ++actions; }});
        report = addPrintButton({.name = QStringLiteral("cmdRelatorio"), .caption = QStringLiteral("Relatorio")});
        finishLayout();
    }
    PartnerRange customers;
    QLineEdit* days_ = nullptr;
    QPushButton* own = nullptr;
    QPushButton* report = nullptr;
    int runs = 0;
    int actions = 0;
    int printed = 0;
    int rows = 1;

protected:
    // Leaves out the usual print button, so the two buttons added in the constructor are the whole
    // of printButtons().
    bool hasPrintButton() const override { return false; }
    int listKeys() override { return 1; }
    void fillResult() override {
        ++runs;
        resetGrid(grid(), 2);
        cell(grid(), 0, 0, "Chave");
        // appendRow gives back the index of the row it adds, which cell then fills. With rows at 0
        // the heading stands alone and the screen writes "Sem movimento" below it.
        for (int i = 0; i < rows; ++i) cell(grid(), appendRow(grid()), 0, "linha");
    }
    QString printTitle() const override { return "ORCAMENTOS"; }
    void printFilters(Report& r) override { r.line("FILTROS"); }
    void printHeadings(Report& r) override { r.line("CABECALHO"); }
    void printBody(Report& r) override {
        ++printed;
        r.block({"linha"}, 0);
    }
};

std::unique_ptr<BudgetLikeScreen> openBudgetLike() {
    auto s = test::showActiveScreen<BudgetLikeScreen>(1000);
    return s;
}

QStringList column(FlexGrid* g, int c) {
    QStringList out;
    // Starts under the fixed rows, so the headings stay out and the list is the data in its
    // present order, ready to compare after a sort.
    for (int r = g->fixedRows(); r < g->rows(); ++r) out << g->textMatrix(r, c);
    return out;
}
} // namespace

class TstQueryPieces : public QObject {
    Q_OBJECT
    QTemporaryDir pdf;
private slots:
    void initTestCase() { test::scriptDialogs(pdf.filePath("pieces.pdf")); }
    // Qt Test calls this before each test function and each of its data rows. The message log is
    // shared, and several tests compare it whole without clearing it themselves.
    void init() { MsgBox::clearLog(); }

    void yearBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two digits, this century") << "05" << "2005";
        QTest::newRow("two digits, last century") << "95" << "1995";
        QTest::newRow("four digits") << "2004" << "2004";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("three digits") << "204" << "";
    }
    void yearBox() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto s = open();
        MsgBox::clearLog();
        test::typeDate(s->year->box, typed);
        // An empty expected year marks a refused entry: the message shows, the focus stays, and
        // "Consultar" does not reach the query. "204" is refused because it is neither a two-digit
        // nor a four-digit year.
        if (shown.isEmpty()) {
            QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Ano inválido, formato incorreto.")});
            QVERIFY(s->year->box->hasFocus());
            s->cmdConsultar()->click();
            QCOMPARE(s->runs, 0);
        } else {
            QVERIFY(MsgBox::texts().isEmpty());
            QCOMPARE(s->year->year(), shown);
            // The month box was added right after the year box, so it is next in the Enter chain.
            QVERIFY(s->month->box->hasFocus());
        }
    }

    void typedDates_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("eight digits") << "25122026" << QDate(2026, 12, 25);
        QTest::newRow("two-digit year") << "250195" << QDate(1995, 1, 25);
        QTest::newRow("blanks around") << " 01022005 " << QDate(2005, 2, 1);
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("seven digits") << "2512202" << QDate();
        QTest::newRow("no such day") << "31022026" << QDate();
    }
    void typedDates() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        // A refused text gives a null QDate, equal to the default one in the data rows. It has no
        // stored form, so the way there and back is tried with valid dates alone.
        QCOMPARE(TypedDate(typed), date);
        if (!date.isValid()) return;
        // The stored form and back.
        const QString stored = date.toString(QStringLiteral("yyyyMMdd"));
        // The two functions undo each other: 20261225 becomes 25122026 and then 20261225 again.
        QCOMPARE(YyyyMmDd(DdMmYyyy(stored)), stored);
        QCOMPARE(DdMmYyyy(stored), date.toString(QStringLiteral("ddMMyyyy")));
    }

    void monthBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("month 13") << "132024" << QString::fromUtf8("Mês inválido, formato incorreto.");
        QTest::newRow("empty") << "" << QString::fromUtf8("Período inválido, informe mês e ano");
        QTest::newRow("valid, short year") << "0324" << "";
        QTest::newRow("year 0027") << "030027" << QString::fromUtf8("Período inválido, informe mês e ano");
        QTest::newRow("year 1899") << "031899" << QString::fromUtf8("Período inválido, informe mês e ano");
    }
    void monthBox() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto s = open();
        MsgBox::clearLog();
        test::typeDate(s->month->box, typed);
        if (message.isEmpty()) {
            QVERIFY(MsgBox::texts().isEmpty());
            // The box gives year before month, so "0324" typed as month and short year comes back
            // as 202403. This is the one accepted data row, which is why the value is fixed here.
            QCOMPARE(s->month->month(), QString("202403"));
        } else {
            QCOMPARE(MsgBox::texts(), QStringList{message});
            QVERIFY(s->month->box->hasFocus());
        }
    }

    void monthPairFillsTheFollowingMonth() {
        auto s = open();
        auto* first = s->findChild<MaskEdit*>("txtEntregaInicial");
        auto* second = s->findChild<MaskEdit*>("txtEntregaFinal");
        test::typeDate(first, "122024");
        // The following month carries into the next year: 12/2024 gives 01/2025. It is a proposal,
        // and the focus stops on it so that the user can type over it.
        QCOMPARE(second->value(), QString("012025"));
        QVERIFY(second->hasFocus());
        // Equal months are refused with the screen's own message.
        MsgBox::clearLog();
        test::typeDate(second, "122024");
        QCOMPARE(MsgBox::texts(), QStringList{kPairMessage});
        QVERIFY(second->hasFocus());
    }

    void checkBoxRequeriesOnlyWithAResult() {
        auto s = open();
        s->check->click();
        // Without a result there is nothing to bring up to date, so the click changes the box and
        // no query runs. After a query, a click runs it again at once.
        QCOMPARE(s->runs, 0);
        s->cmdConsultar()->click();
        QCOMPARE(s->runs, 1);
        s->check->click();
        QCOMPARE(s->runs, 2);
        s->cmdLimpar()->click();
        QVERIFY(!s->check->isChecked());
        // Clearing the screen does not query again, so the count stays at 2.
        QCOMPARE(s->runs, 2);
    }

    void rangesCheckedInTheirOwnOrder() {
        auto s = open();
        s->findChild<QLineEdit*>("txtAInicial")->setText("50");
        s->findChild<QLineEdit*>("txtAFinal")->setText("10");
        s->findChild<QLineEdit*>("txtBInicial")->setText("50");
        s->findChild<QLineEdit*>("txtBFinal")->setText("10");
        s->cmdConsultar()->click();
        // Both ranges are reversed, yet one message is logged: the check stops at the first range
        // that fails, and B comes first.
        QCOMPARE(MsgBox::texts(), QStringList{"B fora de ordem"});
        QVERIFY(s->findChild<QLineEdit*>("txtBFinal")->hasFocus());
        QCOMPARE(s->runs, 0);
    }

    void headingSortKeepsOneDirectionFlag() {
        auto s = open();
        HeadingSort sort(s->grid());
        sort.addRule({0, 0, 0, HeadingSort::Text});
        sort.addRule({1, 1, 0, HeadingSort::Number});
        sort.addRule({2, 2, 0, HeadingSort::Date, true});
        // Both heading rows take clicks: the test sorts from row 0 and from row 1, while row 2 is
        // already data.
        sort.setRows({0, 1});
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        // A refused click must leave the direction alone, as the next assertion still expects an
        // ascending sort.
        QVERIFY(!sort.clickAt(2, 0));  // a data row never sorts
        QVERIFY(sort.clickAt(0, 1));   // numbers as numbers, ascending first
        QCOMPARE(column(g, 1), (QStringList{"9", "10", "100"}));
        // The direction belongs to the sort as a whole and turns with each sort done, so the
        // second one is descending although it is on another column. By character code b is above
        // a, and a above C.
        QVERIFY(sort.clickAt(1, 0));   // case-sensitive text, now descending
        QCOMPARE(column(g, 0), (QStringList{"b", "a", "C"}));
        s->cmdConsultar()->click();    // a new query keeps the flag
        QVERIFY(sort.toggle() == false);
        // Two sorts have brought the flag back to its start. The true that ends the rule for
        // column 2 turns the direction round, so the newest date comes first here and last on the
        // next click.
        QVERIFY(sort.clickAt(0, 2));   // dates as dates, descending first
        QCOMPARE(column(g, 2), (QStringList{"02/01/2025", "31/12/2024", "15/06/2024"}));
        QVERIFY(sort.clickAt(0, 2));
        QCOMPARE(column(g, 2), (QStringList{"15/06/2024", "31/12/2024", "02/01/2025"}));
    }

    void exportRefusesTooFewRows() {
        auto s = open();
        s->rows = 0;
        s->cmdConsultar()->click();
        QCOMPARE(s->grid()->rows(), 2);
        MsgBox::clearLog();
        s->geraArquivo();
        QCOMPARE(MsgBox::texts(), QStringList{"Dados insuficientes para gerar arquivo"});
    }

    void queryMeetingAnErrorGivesTheScreenBack_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("result");
        QTest::newRow("no current record") << int(ErrNoCurrentRecord) << QStringList{} << true;
        QTest::newRow("locked read") << int(ErrRecordLocked) << QStringList{kMsgRecordLocked} << false;
    }
    void queryMeetingAnErrorGivesTheScreenBack() {
        QFETCH(int, error);
        QFETCH(QStringList, messages);
        QFETCH(bool, result);
        auto s = open();
        s->fails = error;
        MsgBox::clearLog();
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), messages);
        // These buttons must work again after either error, or the user would be stuck on the
        // screen. Printing and the grid come back just for the error that still counts as a
        // result.
        for (QPushButton* b : {s->cmdConsultar(), s->cmdLimpar(), s->cmdFim()}) QVERIFY(b->isEnabled());
        QCOMPARE(s->cmdImprimir()->isEnabled(), result);
        QCOMPARE(s->grid()->isVisible(), result);
        // The user tries again once the lock is gone.
        s->fails = 0;
        s->cmdConsultar()->click();
        QVERIFY(s->cmdImprimir()->isEnabled());
        // Two headings and three data rows: the row left by the failed run is gone, because
        // fillResult resets the grid first.
        QCOMPARE(s->grid()->rows(), 5);
    }

    // "Sem movimento" is a result too: the variant's columns are hidden.
    void noMovementHidesTheVariantColumns() {
        auto s = open([](QueryScreen::Setup& st) { st.noMovement.written = true; });
        s->rows = 0;
        s->cmdConsultar()->click();
        // Row 2 is the first one under the two headings. The column is 1 here because this screen
        // leaves the setting alone, whereas BudgetLikeScreen moves the line to column 0.
        QCOMPARE(s->grid()->textMatrix(2, 1), QString("Sem movimento"));
        QCOMPARE(s->shown, 1);
    }

    // The header counts the lines before the headings as the screen says.
    void headerCountsTheScreensLines_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("body");
        QTest::newRow("as printed") << 0 << 6 + 2;
        QTest::newRow("seven") << 7 << 7 + 2;
    }
    void headerCountsTheScreensLines() {
        QFETCH(int, before);
        QFETCH(int, body);
        auto s = open([before](QueryScreen::Setup& st) { st.linesBeforeHeadings = before; });
        s->cmdConsultar()->click();
        test::printToPdf(s->cmdImprimir(), pdf.filePath("header.pdf"));
        // With 0 the lines really printed are counted, 6 before the headings, and the two heading
        // lines make 8. With 7 the setting replaces that count, giving 9.
        QCOMPARE(s->bodyStart, body);
    }

    // The totals grid scrolls sideways with the result grid, column for column.
    void totalsScrollWithTheResult() {
        auto s = open();
        // Columns from 3 on hold figures of 30 digits, which makes the result far wider than the
        // window, so there is something to scroll.
        s->cols = 40;
        s->cmdConsultar()->click();
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QVERIFY(t->isVisible());
        auto* bar = g->view()->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        for (int value : {bar->maximum() / 3, bar->maximum()}) {
            // Just the result grid's bar is moved; the totals grid has to follow by itself.
            bar->setValue(value);
            g->sync();
            t->sync();
            const int left = g->leftCol();
            // Proves that the view has moved into the wide columns. Two grids that both stood
            // still would also agree.
            QVERIFY(left > 3);
            QCOMPARE(t->leftCol(), left);
            // Equal left columns do not prove equal widths. The next column's position depends on
            // the width of the left one, so a difference would show here.
            QCOMPARE(t->cellRect(2, left + 1).x(), g->cellRect(2, left + 1).x());
        }
    }

    void pivotSlotsKeepTheirLimits() {
        CompanyPivot months(1, 1, MonthSlots(3));
        // Four months for three slots: the first three are kept, the pivot says it is truncated,
        // and its clause ends at 202403 so that the statement leaves the fourth month out as well.
        months.loadCodes({"202401", "202402", "202403", "202404"});
        QCOMPARE(months.count(), 3);
        QVERIFY(months.truncated());
        QCOMPARE(months.heading(0), QString("Janeiro/2024"));
        QCOMPARE(months.boundClause("ANOMES").simplified(), QString("AND ANOMES <= '202403'"));
        QCOMPARE(months.cols(), 2 + 3 + 1);
        CompanyPivot reps(2, 3, RepresentativeSlots(61));
        QStringList codes;
        for (int i = 1; i <= 61; ++i) codes << QString::number(i).rightJustified(5, '0');
        // Exactly 61 codes fill the slots without truncation. One more goes over the limit, and
        // slotOf answers -1 for it, which callers must not use as a column.
        reps.loadCodes(codes);
        QVERIFY(!reps.truncated());
        codes << "00062";
        reps.loadCodes(codes);
        QVERIFY(reps.truncated());
        QCOMPARE(reps.slotOf("00062"), -1);
        QCOMPARE(reps.heading(60), QString("00061"));
        QCOMPARE(RepresentativeSlots().limit, 119);
        QCOMPARE(FamilySlots().limit, 119);
        QCOMPARE(MonthSlots().limit, 120);
        QCOMPARE(CompanySlots().limit, 10);
    }

    // Dates that may stay blank pass; each range has its own order message.
    void blankDateRangesWithTheirMessages() {
        auto s = openBudgetLike();
        auto* issuedTo = s->findChild<MaskEdit*>("txtFinal");
        auto* from = s->findChild<MaskEdit*>("txtEntregaInicial");
        auto* to = s->findChild<MaskEdit*>("txtEntregaFinal");
        test::typeDate(s->findChild<MaskEdit*>("txtInicial"), "");
        QVERIFY(issuedTo->hasFocus());
        test::typeDate(issuedTo, "");
        QVERIFY(from->hasFocus());
        QVERIFY(MsgBox::texts().isEmpty());
        test::typeDate(from, "100124");
        test::typeDate(to, "090124");
        QCOMPARE(MsgBox::texts(),
                 QStringList{QStringLiteral("Data de entrega Final deve ser maior ou igual a data de entrega inicial")});
        QVERIFY(to->hasFocus());
        // "Consultar" checks the ranges in order, with the first range's message.
        MsgBox::clearLog();
        // setValue fills the boxes without the Enter key, so the reversed dates are first met by
        // the check that "Consultar" makes.
        s->findChild<MaskEdit*>("txtInicial")->setValue("02012024");
        issuedTo->setValue("01012024");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{QStringLiteral("Data Final deve ser maior ou igual a data inicial")});
        QCOMPARE(s->runs, 0);
    }

    // Kind and code alternate in the Enter chain; the code check reads kind
    // followed by code; codes are zero-filled.
    void partnerRangeChainAndCheck() {
        auto s = openBudgetLike();
        QLineEdit* kindFrom = s->customers.kinds->initial;
        kindFrom->setFocus();
        QTest::keyClick(kindFrom, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->customers.codes->initial);
        QTest::keyClick(s->customers.codes->initial, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), s->customers.kinds->final);
        // By code alone 100 to 50 would be reversed. Read as C00100 and F00050 the order is right,
        // since C comes before F.
        kindFrom->setText("C");
        s->customers.codes->initial->setText("100");
        s->customers.kinds->final->setText("F");
        s->customers.codes->final->setText("50");
        s->cmdConsultar()->click();
        // C00100 to F00050 is in order.
        QVERIFY(MsgBox::texts().isEmpty());
        QCOMPARE(s->runs, 1);
        QCOMPARE(s->customers.codes->initial->text(), QString("00100"));
        // Now both kinds are C, so the codes decide: C60000 is after C00050. The kinds themselves
        // are in order, so the message is the one for codes.
        s->customers.codes->initial->setText("60000");
        s->customers.kinds->final->setText("C");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{QStringLiteral("codigos fora de ordem")});
    }

    // A box of the screen's own: its check on Enter, and after the
    // currency when "Consultar" checks.
    void checkedBoxOfTheScreen() {
        auto s = openBudgetLike();
        // The cast is valid because the screen's text box is built as a MaskEdit, which has the
        // clearValue and value used here. A plain QLineEdit behind this pointer would break the
        // test in undefined ways.
        auto* days = static_cast<MaskEdit*>(s->days_);
        days->clearValue();
        days->setFocus();
        QTest::keyClick(days, Qt::Key_Return);
        QCOMPARE(MsgBox::texts(), QStringList{QStringLiteral("dias")});
        QVERIFY(days->hasFocus());
        s->cmdConsultar()->click();
        // The log adds up: one message came from Enter and one from "Consultar".
        QCOMPARE(MsgBox::texts(), (QStringList{QStringLiteral("dias"), QStringLiteral("dias")}));
        QCOMPARE(s->runs, 0);
        s->cmdLimpar()->click();
        QCOMPARE(days->value(), QString("0"));
    }

    // Print buttons of their own follow "Imprimir": off until a result, off
    // with "Sem movimento"; one runs its action, the other the report after
    // the filter checks.
    void printButtonsOfTheirOwn() {
        auto s = openBudgetLike();
        for (QPushButton* b : {s->own, s->report}) QVERIFY(!b->isEnabled());
        QCOMPARE(s->printButtons().size(), size_t(2));
        s->cmdConsultar()->click();
        for (QPushButton* b : {s->own, s->report}) QVERIFY(b->isEnabled());
        s->own->click();
        QCOMPARE(s->actions, 1);
        QCOMPARE(s->printed, 0);
        test::printToPdf(s->report, pdf.filePath("own.pdf"));
        QCOMPARE(s->printed, 1);
        for (QPushButton* b : {s->own, s->report}) QVERIFY(b->isEnabled());
        // The report checks the filters first: nothing prints on a failure.
        s->findChild<MaskEdit*>("txtInicial")->setValue("02012024");
        s->findChild<MaskEdit*>("txtFinal")->setValue("01012024");
        MsgBox::clearLog();
        test::printToPdf(s->report, pdf.filePath("own.pdf"));
        QCOMPARE(s->printed, 1);
        QCOMPARE(MsgBox::texts(), QStringList{QStringLiteral("Data Final deve ser maior ou igual a data inicial")});
        // "Sem movimento" (in column 0) leaves them off.
        s->findChild<MaskEdit*>("txtInicial")->clearValue();
        s->rows = 0;
        s->cmdConsultar()->click();
        QCOMPARE(s->grid()->textMatrix(1, 0), QString("Sem movimento"));
        for (QPushButton* b : {s->own, s->report}) QVERIFY(!b->isEnabled());
    }

    // A wrapped row is kept whole on a page when it fits one, and a row
    // longer than a page goes on under the next header, never past a foot.
    void wrappedRowsReserveTheirLines() {
        Printer& p = SystemPrinter();
        p.clearTranscript();
        Report r(p, [](Report& rep) { rep.line("CABECALHO"); });
        const int room = r.linesPerPage - 2;  // the top margin and the header line (a page's text starts with the margin)
        QStringList shortRow;
        for (int i = 0; i < 5; ++i) shortRow << "curta " + QString::number(i);
        // These rows fill page 1 with whole blocks of five lines, and fewer than five lines stay
        // free at its foot.
        for (int i = 0; i < room / 5; ++i) r.block(shortRow, 0);
        QStringList longRow;
        for (int i = 0; i < room + 10; ++i) longRow << "longa " + QString::number(i);
        r.block(longRow, 0);
        EndPrint();
        for (int page = 1; page <= p.pageCount(); ++page) {
            const QStringList text = p.pageText(page);
            QVERIFY2(text.size() <= r.linesPerPage, qPrintable(QString::number(page)));
            QVERIFY2(text.value(1).trimmed() == "CABECALHO", qPrintable(text.join('|')));
        }
        // The five-line rows never split; the long row starts a page.
        QVERIFY(p.pageText(2).value(2).startsWith("longa 0"));
        // A full page of the long row ends with line room - 1, so line number room opens page 3,
        // right under the margin and the repeated header.
        QVERIFY(p.pageText(3).value(2).startsWith("longa " + QString::number(room)));
    }

    // Conditions open a WHERE, go on after one, or stand bare for a routine
    // that writes the WHERE itself; a typed value is quoted, its apostrophe
    // doubled.
    void conditionsStartThreeWays_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::newRow("where") << int(SqlConditions::Where) << " WHERE A = B   AND  C = 'x''y' ";
        QTest::newRow("and") << int(SqlConditions::And) << "  AND  A = B   AND  C = 'x''y' ";
        QTest::newRow("bare") << int(SqlConditions::Bare) << "A = B   AND  C = 'x''y' ";
    }
    void conditionsStartThreeWays() {
        QFETCH(int, start);
        QFETCH(QString, text);
        const QString conditions =
            SqlConditions(SqlConditions::Start(start)).is(QStringLiteral("A = B")).value(QStringLiteral("C ="), "x'y");
        QCOMPARE(conditions, text);
        // With no condition added the text is empty for each of the three starts, so no lone WHERE
        // or AND ends up in a statement.
        QCOMPARE(QString(SqlConditions(SqlConditions::Start(start))), QString());
    }
};

QTEST_MAIN(TstQueryPieces)
#include "tst_query_pieces.moc"
