// A year of invoicing by state, zone and municipality with the active and
// inactive customers of every region, driven as a user drives it, on a demo
// whose reference month is the server's month, against direct sums and
// counts.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

#include "demo_data.h"
#include "dialect.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_invoicing_screens.h"
#include "screen_registry.h"
#include "session.h"
#include "annual_test_support.h"
#include "testsupport.h"
#include "yearly_by_region.h"
#include "text.h"

using namespace kpx;

namespace {
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
const QString kApostrophe = QString::fromUtf8("Santa Bárbara D'Oeste");

std::unique_ptr<YearlyByRegionScreen> open(const QString& year) { return test::openAnnual<YearlyByRegionScreen>(year); }

// The view's key columns of each layout, outermost first: 'U' state,
// 'Z' zone, 'M' municipality.
const char* const kKeys[6] = {"U", "UZ", "UZM", "ZU", "ZUM", "UM"};
QString column(QChar k) {
    return k == 'U' ? QStringLiteral("V.UF") : k == 'Z' ? QStringLiteral("V.ZONAATUACAO") : QStringLiteral("V.MUNICIPIO");
}
// The key of a grid cell as the view holds it (a zone without its name).
QString cellKey(QChar k, const QString& cell) { return k == 'Z' ? cell.section('-', 0, 0) : cell.trimmed(); }

// Sums of the year per key prefix ("SP|01|Campinas") and month (index 0
// to 11; 12 the year), of the user's companies, as whole units.
struct Direct {
    test::YearSums sums;
    void read(const QString& year, const QString& keys) {
        QStringList cols;
        for (QChar k : keys) cols << column(k);
        sums = test::regionSums(year, cols);
    }
};

// Customers with a zone of their own, per state, zone, municipality and
// status ('N' active, 'S' inactive), read straight from the partner file.
struct Customers {
    struct Entry {
        QString state, zone, town, inactive;
        qint64 n;
    };
    QList<Entry> entries;
    void read() {
        Recordset rs = Session.db().openRecordset(
            "SELECT P.AEMPR_ESTADO, D.ADREP_ZONA_ATUA, P.AEMPR_CIDADE, S.INATIVO, COUNT(*) "
            "FROM SUPAEMPR P, SUPADREP D, VIEWSTATUSEMP S WHERE P.AEMPR_TIPO = 'C' AND D.ADREP_TIPO = P.AEMPR_TIPO "
            "AND D.ADREP_CODIGO = P.AEMPR_CODIGO AND S.STATUS = P.AEMPR_STATUS "
            "GROUP BY P.AEMPR_ESTADO, D.ADREP_ZONA_ATUA, P.AEMPR_CIDADE, S.INATIVO");
        for (; !rs.eof(); rs.moveNext())
            entries << Entry{rs.text(0).trimmed(), rs.text(1).trimmed(), rs.text(2).trimmed(), rs.text(3).trimmed(),
                             qRound64(rs.number(4))};
    }
    // The customers matching the keys given (empty ones: any).
    qint64 count(const QString& state, const QString& zone, const QString& town, bool active) const {
        qint64 n = 0;
        for (const Entry& e : entries)
            if ((state.isEmpty() || e.state == state) && (zone.isEmpty() || e.zone == zone) &&
                (town.isEmpty() || e.town == town) && e.inactive == (active ? "N" : "S"))
                n += e.n;
        return n;
    }
};
} // namespace

class TstDbYearlyByRegion : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QDate today;
    QString thisYear, lastYear;
    Customers customers;

    // The grid's rows against the direct sums and counts: each row's
    // months, total and average; the subtotal rows right after the rows of
    // their group; "Total Geral" the year's sums and every customer.
    void checkLayout(YearlyByRegionScreen* s, int layout, const QString& year, int divisor) {
        const QString keys = QString::fromLatin1(kKeys[layout]);
        Direct d;
        d.read(year, keys);
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        QSet<QString> rows, subtotals, closed;
        QString previous;
        for (int r = 2; r < g->rows(); ++r) {
            QStringList key;
            QString state, zone, town;
            for (int i = 0; i < keys.size(); ++i) {
                const QString cell = g->textMatrix(r, i);
                if (cell.isEmpty()) break;
                key << cellKey(keys[i], cell);
                (keys[i] == 'U' ? state : keys[i] == 'Z' ? zone : town) = key.last();
            }
            const bool bold = g->cellFontBoldAt(r, 0);
            const QString k = key.join('|');
            QVERIFY2(d.sums.contains(k), qPrintable(k));
            // A group's rows stand together: none after its subtotal.
            for (int p = 1; p < key.size(); ++p) QVERIFY2(!closed.contains(key.mid(0, p).join('|')), qPrintable(k));
            const auto& v = d.sums[k];
            for (int m = 0; m < 12; ++m)
                QVERIFY2(qAbs(Whole(g->textMatrix(r, 3 + m)) - v[size_t(m)]) <= 1,
                         qPrintable(QString("%1 month %2: %3").arg(k).arg(m + 1).arg(g->textMatrix(r, 3 + m))));
            QVERIFY(qAbs(Whole(g->textMatrix(r, 15)) - v[12]) <= 1);
            QVERIFY(qAbs(Whole(g->textMatrix(r, 16)) - qRound64(double(Whole(g->textMatrix(r, 15))) / divisor)) <= 1);
            QCOMPARE(Whole(g->textMatrix(r, 17)), customers.count(state, zone, town, true));
            QCOMPARE(Whole(g->textMatrix(r, 18)), customers.count(state, zone, town, false));
            QCOMPARE(g->cellFontBoldAt(r, 2), false);
            if (!bold) {
                QCOMPARE(key.size(), keys.size());
                QVERIFY2(!rows.contains(k), qPrintable(k));
                rows.insert(k);
            } else {
                QVERIFY(key.size() < keys.size());
                QVERIFY(g->cellFontBoldAt(r, 15) && g->cellFontBoldAt(r, 17));
                // Right after the rows of its group, which ends with it.
                QVERIFY2(previous.startsWith(k + "|"), qPrintable(previous + " / " + k));
                subtotals.insert(k);
                closed.insert(k);
            }
            previous = k;
        }
        // Every key of the year has its row, every group its subtotal.
        const auto [expectedRows, expectedSubtotals] = test::keyCounts(d.sums, int(keys.size()));
        QCOMPARE(int(rows.size()), expectedRows);
        QCOMPARE(int(subtotals.size()), expectedSubtotals);
        // "Total Geral": under the zone in "Zona/UF", under the second key otherwise.
        QCOMPARE(t->textMatrix(2, layout == 3 ? 0 : 1), QString("Total Geral"));
        QVERIFY(t->textMatrix(2, layout == 3 ? 1 : 0).isEmpty());
        test::checkGrandTotal(t, d.sums, divisor);
        QCOMPARE(Whole(t->textMatrix(2, 16)), customers.count({}, {}, {}, true));
        QCOMPARE(Whole(t->textMatrix(2, 17)), customers.count({}, {}, {}, false));
    }

private slots:
    void initTestCase() {
        test::openYearDemo(tdb, today, thisYear, lastYear, 57);
        customers.read();
    }
    void init() { test::freshSession(*tdb); }

    // The demo: the view sums the invoicing by region; every customer has
    // its own zone; the apostrophe town has customers and invoicing;
    // inactive customers live in several towns; the town column compares
    // blank-padded.
    void demoCovers() {
        Database& db = Session.db();
        QCOMPARE(test::wholeUnits(db, "SELECT SUM(VALOR) FROM VIEWFTREGIAO"),
                 test::wholeUnits(db, "SELECT SUM(VALOR) FROM VIEWFTREGIAOREP"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM SUPAEMPR WHERE AEMPR_TIPO = 'C'")->toInt(),
                 db.scalar("SELECT COUNT(*) FROM SUPADREP WHERE ADREP_TIPO = 'C'")->toInt());
        const QString town = SqlQuote(kApostrophe);
        QVERIFY(db.scalar("SELECT COUNT(*) FROM SUPAEMPR WHERE AEMPR_CIDADE = " + town)->toInt() > 0);
        QVERIFY(db.scalar("SELECT COUNT(*) FROM SUPAEMPR WHERE AEMPR_CIDADE = " + SqlQuote(PadRight(kApostrophe, 30)))->toInt() > 0);
        for (const QString& y : {thisYear, lastYear})
            QVERIFY(db.scalar("SELECT COUNT(*) FROM VIEWFTREGIAO WHERE MUNICIPIO = " + town + " AND ANOMES LIKE '" + y + "%'")
                        ->toInt() > 0);
        QVERIFY(db.scalar("SELECT COUNT(DISTINCT P.AEMPR_CIDADE) FROM SUPAEMPR P, VIEWSTATUSEMP S WHERE P.AEMPR_TIPO = 'C' "
                          "AND S.STATUS = P.AEMPR_STATUS AND S.INATIVO = 'S'")->toInt() > 1);
        QVERIFY(customers.count({}, {}, kApostrophe, true) > 0);
    }

    // The six layouts, in "Mensal" (every month shown), against direct sums
    // and counts; the headings of each.
    void layoutsMatchDirectSums_data() {
        QTest::addColumn<int>("layout");
        for (int l = 0; l < 6; ++l) QTest::newRow(kKeys[l]) << l;
    }
    void layoutsMatchDirectSums() {
        QFETCH(int, layout);
        auto s = open(lastYear);
        const QStringList shown = test::queryWith(s.get(), {{"optResumo", layout}, {u8("optOpçãoEmp"), 1}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 19);
        QCOMPARE(s->totals()->cols(), 18);
        static const char* const headings[6][3] = {{"UF", "", ""},          {"UF", "Zona", ""},
                                                   {"UF", "Zona", "Município"}, {"Zona", "UF", ""},
                                                   {"Zona", "UF", "Município"}, {"UF", "Município", ""}};
        for (int c = 0; c < 3; ++c) QCOMPARE(g->textMatrix(0, c), u8(headings[layout][c]));
        const QStringList row0{"Janeiro", "Fevereiro", u8("Março"), "Abril", "Maio", "Junho", "Julho", "Agosto",
                               "Setembro", "Outubro", "Novembro", "Dezembro", "Total", u8("Média"), "Clientes", "Clientes"};
        const QStringList row1{"Valor Fat.", "Valor Fat.", "Valor Fat.", "Valor Fat.", "Valor Fat.", "Valor Fat.",
                               "Valor Fat.", "Valor Fat.", "Valor Fat.", "Valor Fat.", "Valor Fat.", "Valor Fat.",
                               "Valor Fat.", "Mensal", "Ativos", "Inativos"};
        for (int c = 3; c < 19; ++c) {
            QCOMPARE(g->textMatrix(0, c), row0[c - 3]);
            QCOMPARE(g->textMatrix(1, c), row1[c - 3]);
            QCOMPARE(s->totals()->textMatrix(0, c - 1), row0[c - 3]);
            QCOMPARE(s->totals()->textMatrix(1, c - 1), row1[c - 3]);
        }
        // The key columns a layout lacks are hidden.
        QCOMPARE(g->colWidth(1) == 0, layout == 0);
        QCOMPARE(g->colWidth(2) == 0, QString(kKeys[layout]).size() < 3);
        checkLayout(s.get(), layout, lastYear, 12);
        // A zone shows its code and its name.
        if (layout == 1) QVERIFY(g->textMatrix(2, 1).contains(QRegularExpression("^\\S+-\\S")));
    }

    // "Média" of the current year divides by the server's month; the
    // counts do not depend on the year (nor on the companies).
    void currentYearAndCounts() {
        auto s = open(thisYear);
        const QStringList shown = test::queryWith(s.get(), {{"optResumo", 5}, {u8("optOpçãoEmp"), 1}});
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        QCOMPARE(s->annual().divisor(), today.month());
        checkLayout(s.get(), 5, thisYear, today.month());
        QMap<QString, QString> counts;
        FlexGrid* g = s->grid();
        for (int r = 2; r < g->rows(); ++r)
            counts[g->textMatrix(r, 0) + "|" + g->textMatrix(r, 1)] = g->textMatrix(r, 17) + "/" + g->textMatrix(r, 18);
        QVERIFY(counts.contains("SP|" + kApostrophe));
        auto* from = s->findChild<QLineEdit*>("txtEmpresaInicial");
        from->setText("02");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), lastYear);
        s->cmdConsultar()->click();
        QCOMPARE(s->annual().divisor(), 12);
        int same = 0;
        for (int r = 2; r < g->rows(); ++r) {
            const QString key = g->textMatrix(r, 0) + "|" + g->textMatrix(r, 1);
            if (!counts.contains(key)) continue;
            QCOMPARE(g->textMatrix(r, 17) + "/" + g->textMatrix(r, 18), counts[key]);
            ++same;
        }
        QVERIFY(same > 3);
        QCOMPARE(Whole(s->totals()->textMatrix(2, 16)), customers.count({}, {}, {}, true));
    }

    // The counts as one region's statement shows them, the apostrophe town
    // included; the ranges bound the levels that do not take a key.
    void countStatements() {
        auto s = open(lastYear);
        s->findChild<QLineEdit*>("txtUFInicial")->setText("SP");
        s->findChild<QLineEdit*>("txtUFFinal")->setText("SP");
        test::clickOption(s.get(), "optResumo", 5);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        const QString sql = s->countSql("5", "SP", "", kApostrophe, "A");
        QVERIFY2(test::sqlHolds(sql, "AND AEMPR_CIDADE = '" + SqlEscape(PadRight(kApostrophe, 30)) + "'"), qPrintable(sql));
        QVERIFY(test::sqlHolds(sql, "AND EXISTS (SELECT * FROM VIEWSTATUSEMP WHERE VIEWSTATUSEMP.INATIVO = 'N'"));
        QVERIFY(test::sqlHolds(sql, "AND SUPADREP.ADREP_ZONA_ATUA >= '  ' AND SUPADREP.ADREP_ZONA_ATUA <= 'ZZ')"));
        QCOMPARE(s->countCustomers("5", "SP", "", kApostrophe, "A"), customers.count("SP", {}, kApostrophe, true));
        QCOMPARE(s->countCustomers("5", "SP", "", kApostrophe, "I"), customers.count("SP", {}, kApostrophe, false));
        // The grand total: the state range only.
        QCOMPARE(Whole(s->totals()->textMatrix(2, 16)), customers.count("SP", {}, {}, true));
        QVERIFY(test::sqlHolds(s->countSql("4", "", "", "", "I"), "AND AEMPR_ESTADO >= 'SP' AND AEMPR_ESTADO <= 'SP'"));
    }

    // A count that cannot be read goes to the error box, never shown as 0.
    void failedCount() {
        auto s = open(lastYear);
        Session.db().execute("ALTER TABLE VIEWSTATUSEMP RENAME TO VIEWSTATUSEMP_X");
        s->cmdConsultar()->click();
        Session.db().execute("ALTER TABLE VIEWSTATUSEMP_X RENAME TO VIEWSTATUSEMP");
        QVERIFY(!MsgBox::texts().isEmpty());
        QVERIFY(!s->cmdImprimir()->isEnabled());
    }

    // The year box: checked on Enter, a two-digit year gets its century.
    void yearBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("24") << "24" << "2024";
        QTest::newRow("95") << "95" << "1995";
        QTest::newRow("2024") << "2024" << "2024";
        QTest::newRow("0000") << "0000" << "";
    }
    void yearBox() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto s = open(QString());
        auto* year = s->findChild<MaskEdit*>("txtEntregaInicial");
        test::typeDate(year, typed);
        if (shown.isEmpty()) {
            QCOMPARE(MsgBox::texts().value(0), u8("Ano inválido, formato incorreto."));
            QCOMPARE(s->focusWidget(), static_cast<QWidget*>(year));
            MsgBox::clearLog();
            s->cmdConsultar()->click();
            QCOMPARE(MsgBox::texts().value(0), u8("Ano inválido, formato incorreto."));
            QVERIFY(!s->grid()->isVisible());
        } else {
            QVERIFY(MsgBox::texts().isEmpty());
            QCOMPARE(year->value(), shown);
            QCOMPARE(s->focusWidget(), s->findChild<QWidget*>("txtEmpresaInicial"));
        }
    }

    // "Ano" hides the months (still in the cells) in both grids; "Mensal"
    // shows them; the option re-runs the query; the year list.
    void yearAgainstMonthly() {
        auto s = open(lastYear);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        for (int choice : {0, 1}) {
            if (choice == 1) test::clickOption(s.get(), u8("optOpçãoEmp"), 1);
            for (int m = 0; m < 12; ++m) {
                QCOMPARE(g->colWidth(3 + m) == 0, choice == 0);
                QCOMPARE(t->colWidth(2 + m) == 0, choice == 0);
                QVERIFY(!g->textMatrix(2, 3 + m).isEmpty());
            }
            for (int c = 15; c < 19; ++c) {
                QVERIFY(g->colWidth(c) > 0);
                QCOMPARE(t->colWidth(c - 1), g->colWidth(c));
            }
            QCOMPARE(g->fixedCols(), choice == 0 ? 15 : 3);
            QCOMPARE(t->fixedCols(), choice == 0 ? 14 : 2);
        }
        // The years of the view, newest first.
        const QString sql = s->yearPickSql();
        QVERIFY(test::sqlHolds(sql, "FROM VIEWFTREGIAO"));
        Recordset rs = Session.db().openRecordset(sql);
        QCOMPARE(rs.text(0), thisYear);
        rs.moveNext();
        QCOMPARE(rs.text(0), lastYear);
        // "Limpar": the defaults back, no query.
        s->cmdLimpar()->click();
        QVERIFY(!g->isVisible());
        QCOMPARE(s->layout(), 2);
        QCOMPARE(s->totalChoice(), 0);
        QCOMPARE(s->findChild<QLineEdit*>("txtMunicipioFinal")->text(), QString(30, 'Z'));
    }

    // The report in "Ano" and "Mensal": header, headings, a row's line, a
    // subtotal in bold between empty lines, a page break, "TOTAL GERAL".
    void print_data() {
        test::totalChoiceRows();
    }
    void print() {
        QFETCH(int, choice);
        auto s = open(lastYear);
        const QStringList shown = test::queryAnnual(s.get(), choice);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('|')));
        FlexGrid* g = s->grid();
        QTemporaryDir dir;
        Printer& p = test::printAnnual(s.get(), dir);
        QVERIFY(p.pageCount() >= 2);
        const QStringList page = p.pageText(1);
        const QString text = page.join('\n');
        QVERIFY2(text.contains(u8("KPXV -1.2.3.6- EMPRESA DEMO")), qPrintable(text));
        QVERIFY(page.indexOf(QRegularExpression(u8("^FATURAMENTO ANUAL POR REGIÃO +- RESUMO POR : UF/ZONA DE "
                                                   "ATUAÇÃO/MUNICÍPIO +DATA :.*"))) >= 0);
        QVERIFY(text.contains(u8("FATURAMENTO ANUAL POR REGIÃO ") + "- RESUMO"));
        QVERIFY(text.contains("ANO:" + lastYear + u8(" EMPRESA DE: 00 ATÉ 99")));
        QVERIFY(text.contains(u8("ZONA DE ATUAÇÃO DE:    ATÉ ZZ")));
        auto cell = [g](int r, int c) { return g->textMatrix(r, c).trimmed(); };
        const QString key = cell(2, 0) + " " + PadRight(cell(2, 1), 20) + " " + PadRight(cell(2, 2), 29);
        const int line = test::lineStarting(page, key);
        QVERIFY2(line >= 0, qPrintable(text));
        if (choice == 0) {
            const QString keys = "UF " + PadRight("ZONA", 20) + " " + PadRight(u8("MUNICÍPIO"), 20);
            QVERIFY2(text.contains(PadRight(keys, 109) + u8("         TOTAL         MÉDIA CLIENTES CLIENTES")),
                     qPrintable(text));
            QVERIFY(text.contains(QString(109, ' ') + "    VALOR FAT.        MENSAL   ATIVOS INATIVOS"));
            QCOMPARE(page[line], PadRight(key, 109) + AlignRight(cell(2, 15), 14) + AlignRight(cell(2, 16), 14) +
                                     AlignRight(cell(2, 17), 9) + AlignRight(cell(2, 18), 9));
        } else {
            QVERIFY(text.contains(QString(57, ' ') + AlignRight("AGOSTO", 14)));
            QCOMPARE(page[line].size(), 155);
            QVERIFY(page[line].endsWith(AlignRight(cell(2, 9), 14)));
            QCOMPARE(page[line + 1], QString(57, ' ') + AlignRight(cell(2, 10), 14) + AlignRight(cell(2, 11), 14) +
                                         AlignRight(cell(2, 12), 14) + AlignRight(cell(2, 13), 14) +
                                         AlignRight(cell(2, 14), 14) + AlignRight(cell(2, 15), 14) +
                                         AlignRight(cell(2, 16), 14));
        }
        // The first subtotal (a state and zone): bold, between empty lines.
        const int sub = test::firstBoldRow(g);
        const QString subKey = cell(sub, 0) + " " + PadRight(cell(sub, 1), 20) + " " + QString(29, ' ');
        test::checkPrintedSubtotal(p, page, subKey, choice ? 2 : 1);
        // No page ends with half a row; the last page ends with the totals, bold.
        QVERIFY(p.pageText(2).join('\n').contains(QRegularExpression(u8("PÁGINA : +2\\b"))));
        test::checkPrintedTotal(p, choice ? AlignRight(s->totals()->textMatrix(2, 8), 14)
                                          : AlignRight(s->totals()->textMatrix(2, 17), 9));
        QVERIFY(test::printedBold(p, "TOTAL GERAL"));
    }

    void registered() {
        registerInvoicingScreens();
        QVERIFY(test::opensAs<YearlyByRegionScreen>("1236"));
    }
};

QTEST_MAIN(TstDbYearlyByRegion)
#include "tst_db_yearly_by_region.moc"
