// A year of shipments or invoicing by the customers' market or delivery
// route, alone or by family or product, driven as a user drives it, on a
// demo whose reference month is the server's month, against direct sums.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include "annual_test_support.h"
#include "demo_data.h"
#include "dialect.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "yearly_by_market_route.h"
#include "text.h"

using namespace kpx;

namespace {
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
using Screen = YearlyByMarketRouteScreen;

const char* const kSummaries[6] = {"Mercado", "Mercado/Familia", "Mercado/Produto", "Rota", "Rota/Familia", "Rota/Produto"};

// The code of a "code-description" cell.
QString codeOf(const QString& cell) { return cell.section('-', 0, 0).trimmed(); }

// Sums of the year per key prefix ("M01|F001") and month (index 0 to 11;
// 12 the year) of the customers ('C') with sales data, of the user's
// companies, as whole units. `customerKind` false: every partner kind.
test::YearSums directSums(const QString& year, int summary, int measure, bool customerKind = true) {
    const QString view = measure ? "VIEWFTFAMILIAITEM" : "VIEWFTFAMILIAITEMEX";
    const QString figure = measure ? "V.VALOR" : "V.QUANTIDADE";
    QStringList keys{summary >= 3 ? "M.AEMDF_ROTA_ENTREGA" : "M.AEMDF_MERCADO"};
    if (summary % 3 == 1) keys << "V.FAMILIA";
    if (summary % 3 == 2) keys << "V.COD_ITEM";
    return test::prefixSums(keys, [&](const QString& head, const QString& group) {
        return head + ", SUM(" + figure + ") FROM " + view + " V, VNDAEMDF M WHERE V.ANOMES LIKE '" + year + "%'" +
               (customerKind ? " AND V.TIPOCLI = 'C'" : "") +
               " AND M.AEMDF_TIPO = V.TIPOCLI AND M.AEMDF_CODIGO = V.CLIENTE"
               " AND V.EMPRESA IN (SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS')" +
               group;
    });
}
} // namespace

class TstDbYearlyByMarketRoute : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QDate today;
    QString thisYear, lastYear;

    // Every row against the direct sums: each key once, a bold subtotal
    // right after the rows of its market or route, "Total Geral" the year.
    void check(Screen* s, int summary, int measure, const QString& year, int divisor) {
        const auto sums = directSums(year, summary, measure);
        const bool keyOnly = summary % 3 == 0;
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QCOMPARE(g->cols(), 16);
        QCOMPARE(t->cols(), 16);
        QSet<QString> rows, subtotals;
        QString previous;
        for (int r = 2; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            QStringList key{codeOf(g->textMatrix(r, 0))};
            if (keyOnly) QCOMPARE(g->textMatrix(r, 1), QString("-"));
            else if (!bold) key << codeOf(g->textMatrix(r, 1));
            else QVERIFY(g->textMatrix(r, 1).isEmpty());
            const QString k = key.join('|');
            QVERIFY2(sums.contains(k), qPrintable(k));
            const auto& v = sums[k];
            for (int m = 0; m < 12; ++m)
                QVERIFY2(qAbs(Whole(g->textMatrix(r, 2 + m)) - v[size_t(m)]) <= 1,
                         qPrintable(QString("%1 month %2: %3").arg(k).arg(m + 1).arg(g->textMatrix(r, 2 + m))));
            QVERIFY(qAbs(Whole(g->textMatrix(r, 14)) - v[12]) <= 1);
            QVERIFY(qAbs(Whole(g->textMatrix(r, 15)) - qRound64(double(Whole(g->textMatrix(r, 14))) / divisor)) <= 1);
            // "code-description" for the market or route.
            QVERIFY(g->textMatrix(r, 0).contains('-'));
            if (!bold) {
                QCOMPARE(int(key.size()), keyOnly ? 1 : 2);
                QVERIFY2(!rows.contains(k), qPrintable(k));
                rows.insert(k);
            } else {
                QVERIFY(!keyOnly);
                QVERIFY(g->cellFontBoldAt(r, 14) && g->cellFontBoldAt(r, 15));
                QVERIFY2(previous.startsWith(k + "|"), qPrintable(previous + " / " + k));
                QVERIFY(!subtotals.contains(k));
                subtotals.insert(k);
            }
            previous = k;
        }
        const auto [expectedRows, expectedSubtotals] = test::keyCounts(sums, keyOnly ? 1 : 2);
        QVERIFY(expectedRows > 1);
        QCOMPARE(int(rows.size()), expectedRows);
        QCOMPARE(int(subtotals.size()), expectedSubtotals);
        QCOMPARE(t->textMatrix(2, 1), QString("Total Geral"));
        test::checkGrandTotal(t, sums, divisor);
    }

private slots:
    void initTestCase() {
        test::openYearDemo(tdb, today, thisYear, lastYear, 59, [this](Database& db) {
            // A few lines of a partner of kind 'F' that has sales data of its
            // own: only its kind leaves it out.
            const QString code = db.scalar("SELECT MIN(CLIENTE) FROM VIEWFTFAMILIAITEM V, VNDAEMDF M WHERE V.TIPOCLI = 'C' "
                                            "AND M.AEMDF_TIPO = V.TIPOCLI AND M.AEMDF_CODIGO = V.CLIENTE AND V.ANOMES LIKE '" +
                                            lastYear + "%'")
                                     ->toString();
            QVERIFY(!code.isEmpty());
            db.execute("INSERT INTO VNDAEMDF (AEMDF_TIPO, AEMDF_CODIGO, AEMDF_MERCADO, AEMDF_ROTA_ENTREGA) "
                        "SELECT 'F', AEMDF_CODIGO, AEMDF_MERCADO, AEMDF_ROTA_ENTREGA FROM VNDAEMDF WHERE AEMDF_TIPO = 'C' "
                        "AND AEMDF_CODIGO = " + SqlQuote(code));
            const QString dims = "EMPRESA, ANOMES, FAMILIA, COD_ITEM, TIPOCLI, CLIENTE, UF, TIPOREPRESENTANTE, REPRESENTANTE, "
                                 "ZONAATUACAO, QUANTIDADE";
            for (const QString& v : {QString("VIEWFTFAMILIAITEM"), QString("VIEWFTFAMILIAITEMEX")}) {
                const QString cols = v == "VIEWFTFAMILIAITEM" ? dims + ", VALOR" : dims;
                db.execute("INSERT INTO " + v + " (" + cols + ") SELECT " + QString(cols).replace("TIPOCLI", "'F'") +
                            " FROM " + v + " WHERE TIPOCLI = 'C' AND CLIENTE = " + SqlQuote(code));
            }
        });
    }
    void init() { test::freshSession(*tdb); }

    // Lines the screen must leave out are there: of another partner kind,
    // of customers without sales data, of a company the user may not see.
    void demoCovers() {
        Database& db = Session.db();
        for (const QString v : {"VIEWFTFAMILIAITEM", "VIEWFTFAMILIAITEMEX"}) {
            const QString year = " AND V.ANOMES LIKE '" + lastYear + "%'";
            QVERIFY(db.scalar("SELECT COUNT(*) FROM " + v + " V WHERE V.TIPOCLI <> 'C'" + year)->toInt() > 0);
            QVERIFY(db.scalar("SELECT COUNT(*) FROM " + v + " V WHERE V.TIPOCLI = 'C'" + year +
                              " AND NOT EXISTS (SELECT * FROM VNDAEMDF M WHERE M.AEMDF_TIPO = V.TIPOCLI "
                              "AND M.AEMDF_CODIGO = V.CLIENTE)")
                        ->toInt() > 0);
            QVERIFY(db.scalar("SELECT COUNT(*) FROM " + v + " V WHERE V.EMPRESA NOT IN "
                              "(SELECT CODIGOEMP FROM PERMISSAOV WHERE MATRICULA = 'VENDAS')" + year)
                        ->toInt() > 0);
        }
        // The other kind would count if it were not left out.
        QVERIFY(directSums(lastYear, 0, 1, false)[QString()][12] > directSums(lastYear, 0, 1)[QString()][12]);
    }

    // The six summaries in both measures ("Mensal", a past year) and two in
    // the current year, against the direct sums; the headings of each.
    void summariesMatchDirectSums_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("measure");
        QTest::addColumn<bool>("current");
        for (int m : {0, 1})
            for (int s = 0; s < 6; ++s)
                QTest::newRow(qPrintable(QString("%1 %2").arg(kSummaries[s], m ? "Valor" : "Quantidade"))) << s << m << false;
        QTest::newRow("Mercado/Produto Valor current") << 2 << 1 << true;
        QTest::newRow("Rota Quantidade current") << 3 << 0 << true;
    }
    void summariesMatchDirectSums() {
        QFETCH(int, summary);
        QFETCH(int, measure);
        QFETCH(bool, current);
        auto s = test::openAnnual<Screen>(current ? thisYear : lastYear);
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), "optQuantidade", measure);
        const QStringList shown = test::queryAnnual(s.get(), 1);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 0), summary >= 3 ? QString("Rota de Entrega") : QString("Mercado"));
        static const char* const detail[3] = {"", "Família", "Produto"};
        QCOMPARE(g->textMatrix(0, 1), u8(detail[summary % 3]));
        QCOMPARE(g->textMatrix(0, 2), QString("Janeiro"));
        QCOMPARE(g->textMatrix(0, 13), QString("Dezembro"));
        QCOMPARE(g->textMatrix(0, 14), QString("Total"));
        QCOMPARE(g->textMatrix(0, 15), u8("Média"));
        const QString unit = measure ? "Valor Fat." : "Qtde. Exp.";
        for (int c = 2; c <= 14; ++c) QCOMPARE(g->textMatrix(1, c), unit);
        QCOMPARE(g->textMatrix(1, 15), QString("Mensal"));
        QCOMPARE(s->totals()->textMatrix(1, 2), unit);
        // "Mercado" and "Rota": no detail column; "Total Geral" under the key.
        QCOMPARE(g->colWidth(1) == 0, summary % 3 == 0);
        QCOMPARE(s->totals()->colWidth(0) == 0, summary % 3 == 0);
        const int divisor = current ? today.month() : 12;
        QCOMPARE(s->annual().divisor(), divisor);
        check(s.get(), summary, measure, current ? thisYear : lastYear, divisor);
        // A product's column fits its code and 28 characters of description.
        if (summary % 3 == 2) {
            const QString wide = codeOf(g->textMatrix(2, 1)) + "-" + QString(28, 'X');
            QVERIFY(g->colWidth(1) >= s->fontMetrics().horizontalAdvance(wide));
        }
    }

    // "Ano" hides the months (still in the cells) of both grids; options
    // re-run a shown query; the year list follows the measure; "Limpar".
    void optionsAndYearList() {
        auto s = test::openAnnual<Screen>(lastYear);
        QVERIFY(test::queryAnnual(s.get(), 0).isEmpty());
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        for (int choice : {0, 1}) {
            if (choice == 1) test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
            for (int m = 0; m < 12; ++m) {
                QCOMPARE(g->colWidth(2 + m) == 0, choice == 0);
                QCOMPARE(t->colWidth(2 + m) == 0, choice == 0);
                QVERIFY(!g->textMatrix(2, 2 + m).isEmpty());
            }
            QCOMPARE(g->fixedCols(), choice == 0 ? 14 : 2);
            QCOMPARE(t->fixedCols(), choice == 0 ? 14 : 2);
        }
        // A summary click re-runs the query at once.
        test::clickOption(s.get(), "optResumo", 3);
        QCOMPARE(g->textMatrix(0, 0), QString("Rota de Entrega"));
        check(s.get(), 3, 1, lastYear, 12);
        for (int measure : {0, 1}) {
            test::clickOption(s.get(), "optQuantidade", measure);
            QCOMPARE(g->textMatrix(1, 14), measure ? QString("Valor Fat.") : QString("Qtde. Exp."));
            const QString sql = s->yearPickSql();
            QVERIFY(test::sqlHolds(sql, measure ? "FROM VIEWFTFAMILIAITEM," : "FROM VIEWFTFAMILIAITEMEX,"));
            Recordset rs = Session.db().openRecordset(sql);
            QCOMPARE(rs.text(0), thisYear);
            rs.moveNext();
            QCOMPARE(rs.text(0), lastYear);
        }
        s->cmdLimpar()->click();
        QVERIFY(!g->isVisible());
        QCOMPARE(s->summary(), 2);
        QCOMPARE(s->measureKind(), 1);
        QCOMPARE(s->totalChoice(), 0);
        // After "Limpar" an option click runs nothing.
        test::clickOption(s.get(), "optResumo", 0);
        QVERIFY(!g->isVisible());
    }

    // The range checks: the message, the field that takes the focus; equal
    // codes pass (the route's message says "menor que").
    void ranges_data() {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("rota") << "Rota" << "B" << "A" << u8("Rota de Entrega inicial deverá ser menor que o final")
                              << "txtRotaInicial";
        QTest::newRow("mercado") << "Mercado" << "B" << "A"
                                 << u8("O Código de Mercado inicial deverá ser menor ou igual a final. Verifique e corrija")
                                 << "txtMercadoFinal";
        QTest::newRow("rota igual") << "Rota" << "ZZ" << "ZZ" << QString() << QString();
    }
    void ranges() {
        QFETCH(QString, stem);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto s = test::openAnnual<Screen>(lastYear);
        s->findChild<QLineEdit*>("txt" + stem + "Inicial")->setText(from);
        s->findChild<QLineEdit*>("txt" + stem + "Final")->setText(to);
        s->cmdConsultar()->click();
        if (message.isEmpty()) {
            // Equal codes pass the check: only the empty result speaks.
            QCOMPARE(MsgBox::texts().value(0), u8("Não existe informação para os parâmetros informados."));
            return;
        }
        QCOMPARE(MsgBox::texts().value(0), message);
        QCOMPARE(s->focusWidget(), s->findChild<QWidget*>(focus));
        QVERIFY(!s->grid()->isVisible());
    }

    // The report in "Ano" and "Mensal": header, headings, a row's line, a
    // subtotal in bold between empty lines, a page break, "TOTAL GERAL".
    void print_data() {
        test::totalChoiceRows();
    }
    void print() {
        QFETCH(int, choice);
        auto s = test::openAnnual<Screen>(lastYear);
        test::clickOption(s.get(), "optResumo", 4);
        test::clickOption(s.get(), "optQuantidade", 0);
        QVERIFY(test::queryAnnual(s.get(), choice).isEmpty());
        FlexGrid* g = s->grid();
        QTemporaryDir dir;
        Printer& p = test::printAnnual(s.get(), dir);
        QVERIFY(p.pageCount() >= 2);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.7- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(test::lineStarting(page, u8("EXPEDIÇÃO ANUAL EM ") + lastYear +
                                             u8(" - RESUMO POR : ROTA DE ENTREGA/FAMÍLIA - EMPRESA DE: 00 ATÉ 99"),
                                   " +DATA :.*") >= 0);
        QVERIFY2(test::lineStarting(page, u8("UF DE:    ATÉ ZZ") + QString(2, ' ') + u8("MERCADO DE:            ATÉ ZZZZZZZZZZ"),
                                    u8(" +ROTA DE ENTREGA DE: .* FAMÍLIA DE VENDAS DE: .*")) >= 0,
                 qPrintable(text));
        auto cell = [g](int r, int c) { return g->textMatrix(r, c).trimmed(); };
        const QString key = PadRight(cell(2, 0), 26) + " " + PadRight(cell(2, 1), choice ? 30 : 72);
        const int line = test::lineStarting(page, key);
        QVERIFY2(line >= 0, qPrintable(text));
        if (choice == 0) {
            QVERIFY(test::lineStarting(page, PadRight("ROTA DE ENTREGA", 26) + " " + PadRight(u8("FAMÍLIA"), 72) +
                                                 QString(28, ' ') + AlignRight("TOTAL", 14) + AlignRight(u8("MÉDIA"), 14)) >= 0);
            QCOMPARE(page[line], key + QString(28, ' ') + AlignRight(cell(2, 14), 14) + AlignRight(cell(2, 15), 14));
        } else {
            QVERIFY(test::lineStarting(page, QString(57, ' ') + AlignRight("AGOSTO", 14)) >= 0);
            QString first = key, second = QString(57, ' ');
            for (int c = 2; c <= 8; ++c) first += AlignRight(cell(2, c), 14);
            for (int c = 9; c <= 15; ++c) second += AlignRight(cell(2, c), 14);
            QCOMPARE(page[line], first);
            QCOMPARE(page[line + 1], second);
        }
        // The first subtotal (a route): bold, between empty lines.
        const int sub = test::firstBoldRow(g);
        const QString subKey = PadRight(cell(sub, 0), 26) + " " + QString(choice ? 30 : 72, ' ');
        test::checkPrintedSubtotal(p, page, subKey, choice ? 2 : 1);
        QVERIFY(p.pageText(2).join('\n').contains(QRegularExpression(u8("PÁGINA : +2\\b"))));
        test::checkPrintedTotal(p, AlignRight(s->totals()->textMatrix(2, choice ? 8 : 15), 14));
    }

    // "TOTAL GERAL" prints bold after its empty line, and in the page's
    // normal weight when a page break falls between the two.
    void totalsAfterPageBreak_data() {
        test::totalChoiceRows();
    }
    void totalsAfterPageBreak() {
        QFETCH(int, choice);
        auto s = test::openAnnual<Screen>(lastYear);
        test::clickOption(s.get(), "optResumo", 1);
        QVERIFY(test::queryAnnual(s.get(), choice).isEmpty());
        const auto w = test::totalsWeights(s.get(), false);
        QVERIFY(w.broken && w.whole);
        QVERIFY(w.asExpected);
    }

    void registered() {
        registerInvoicingScreens();
        std::unique_ptr<QWidget> w(FindScreen("1237")());
        auto* s = qobject_cast<Screen*>(w.get());
        QVERIFY(s);
        QVERIFY(s->windowTitle().startsWith(u8("Expedição/Faturamento anual por Rota ou Mercado/Família - ")));
    }
};

QTEST_MAIN(TstDbYearlyByMarketRoute)
#include "tst_db_yearly_by_market_route.moc"
