// The customers served per zone (and product or sales family) and
// representative, driven as a user drives it: on the demo data against
// direct counts, on small fixtures of its own (a customer in two zones,
// cancelled lines, 120 representatives, 40,000 active customers) and on
// paper.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "dialect.h"
#include "errors.h"
#include "export_grid.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "register_screens.h"
#include "schema.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"
#include "zone_rep_attendance.h"
#include "text.h"

using namespace kpx;

namespace {
const QString kUser = QStringLiteral("ADMIN");
qint64 Whole(const QString& shown) { return test::shownWhole(shown); }
qint64 WholeOf(const QString& sql) { return test::wholeUnits(Session.db(), sql); }
QString q(const QString& code) { return SqlQuote(code); }

std::unique_ptr<ZoneRepAttendanceScreen> open(const QString& from, const QString& to) {
    return test::showMonthPair<ZoneRepAttendanceScreen>(from, to, 1100);
}
// The zone of a body row: the bold row that closes its zone.
QString zoneOf(FlexGrid* g, int r) { return g->textMatrix(test::boldRowFrom(g, r), 0); }
db::Row line(const QString& company, const QString& day, const QString& tipo, const QString& zone, const QString& rep,
             const QString& customer, const QString& family, const QString& item, double qty, double value) {
    return {{"EMPRESA", company}, {"DATACAD", day},     {"DATAPRV", day},      {"TIPO", tipo},     {"ZONA", zone},
            {"REPRESENTANTE", rep}, {"CLIENTE", customer}, {"FAMILIA", family}, {"COD_ITEM", item}, {"QTDENCOMENDA", qty},
            {"QTDSALDO", 0.0},      {"VALORBRUTO", value}};
}
QString code5(int n) { return QString::number(n).rightJustified(5, '0'); }
// Company 01 for the user, zones Z1 and Z2, families F1 and F2, items I1
// to I3, active status 01 and inactive 02, and the order lines given.
std::unique_ptr<test::TempDatabase> fixture(const QList<db::Row>& lines) {
    return test::fixtureDatabase(kUser, [&](Database& db) {
        test::insertZones(db, {"Z1", "Z2"});
        test::insertSalesFamilies(db, {"F1", "F2"});
        test::insertItems(db, {"I1", "I2", "I3"});
        db::InsertRows(db, "VIEWSTATUSEMP", {{{"STATUS", "01"}, {"DESCSTATUS", "Ativo"}, {"INATIVO", "N"}},
                                              {{"STATUS", "02"}, {"DESCSTATUS", "Inativo"}, {"INATIVO", "S"}}});
        db::InsertRows(db, "VIEWPVREPFAMILIAITEM", lines);
    }, ".");
}
// Representatives 1 to n, each with a partner row and a representative row.
void representatives(int n, int from = 1) {
    QList<db::Row> partners, data;
    for (int r = from; r <= n; ++r) {
        partners << db::Row{{"AEMPR_TIPO", "R"}, {"AEMPR_CODIGO", code5(r)}, {"AEMPR_NOME_ABREV", "REP " + QString::number(r)},
                            {"AEMPR_RAZAO_SOCIAL", "REPRESENTANTE " + QString::number(r)}, {"AEMPR_STATUS", "01"}};
        data << db::Row{{"ADREP_TIPO", "R"}, {"ADREP_CODIGO", code5(r)}, {"ADREP_ZONA_ATUA", "Z1"}};
    }
    db::InsertRows(Session.db(), "SUPAEMPR", partners);
    db::InsertRows(Session.db(), "SUPADREP", data);
}
QStringList body(const Printer& p) { return test::transcriptTexts(p); }
} // namespace

class TstDbZoneRepAttendance : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;

private slots:
    void initTestCase() {
        tdb = test::openDemoSession(5, kUser);
    }
    void init() { test::freshSession(*tdb); }

    // The demo's sales-family view holds every order line: entered ones
    // ('A', delivered orders included) and cancelled ones ('C').
    void demoView() {
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWPVREPFAMILIAITEM WHERE TIPO = 'C'") > 0);
        QCOMPARE(WholeOf("SELECT COUNT(*) FROM VIEWPVREPFAMILIAITEM WHERE TIPO NOT IN ('A', 'C')"), 0);
        QCOMPARE(WholeOf("SELECT COUNT(*) FROM VIEWPVREPFAMILIAITEM WHERE TIPO = 'A'"),
                 WholeOf("SELECT COUNT(*) FROM VIEWPVREPRECLI WHERE STATUS = 'T'"));
        QCOMPARE(WholeOf("SELECT SUM(VALORBRUTO) FROM VIEWPVREPFAMILIAITEM WHERE TIPO = 'A'"),
                 WholeOf("SELECT SUM(VALORPEDBRT) FROM VIEWPVREPRECLI WHERE STATUS = 'T'"));
        QVERIFY(WholeOf("SELECT COUNT(*) FROM VIEWPVREPFAMILIAITEM F, VIEWPVREPRECLI C WHERE F.TIPO = 'A' AND C.STATUS = 'E' "
                        "AND C.EMPRESA = F.EMPRESA AND C.COD_ITEM = F.COD_ITEM AND C.DATACAD = F.DATACAD") > 0);
    }

    // Every summary with either detail on half a year of the demo: each
    // count against a direct COUNT(DISTINCT), the hidden measure against
    // a direct sum, the active customers against the partner file.
    void matchesDirectCounts_data() {
        test::optionCases({{"summary", "resumo", 3}, {"detail", "detalhe", 2}});
    }
    void matchesDirectCounts() {
        QFETCH(int, summary);
        QFETCH(int, detail);
        auto s = open("012026", "062026");
        test::clickOption(s.get(), "optResumo", summary);
        test::clickOption(s.get(), "optQuantidade", detail);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        FlexGrid* t = s->totals();
        const int n = s->pivot().count();
        QVERIFY(n >= 2);
        QCOMPARE(g->cols(), n + 3);
        QCOMPARE(g->fixedRows(), 3);
        QCOMPARE(t->fixedRows(), 2);
        QCOMPARE(g->colWidth(2), 0);
        QCOMPARE(t->colWidth(2), 0);
        QCOMPARE(g->textMatrix(1, 2), QString(detail ? "Valor PV." : "Qtde. PV."));
        QCOMPARE(t->textMatrix(1, 2), g->textMatrix(1, 2));
        QCOMPARE(g->textMatrix(2, 1), QString("Clientes Ativos"));
        const QString measure = detail ? "VALORBRUTO" : "QTDENCOMENDA";
        const QString where = " FROM VIEWPVREPFAMILIAITEM WHERE DATACAD >= '20260101' AND DATACAD <= '20260631' AND TIPO = 'A' ";
        const QString keyColumn = summary == 1 ? "COD_ITEM" : "FAMILIA";
        for (int k = 0; k < n; ++k) {
            const QString rep = s->pivot().code(k);
            QCOMPARE(g->textMatrix(1, 3 + k), rep.trimmed());
            QCOMPARE(Whole(g->textMatrix(2, 3 + k)),
                     WholeOf("SELECT COUNT(*) FROM SUPAEMPR C WHERE C.AEMPR_TIPO = 'C' AND C.AEMPR_REPR = " + q(rep) +
                             " AND C.AEMPR_STATUS IN (SELECT STATUS FROM VIEWSTATUSEMP WHERE INATIVO = 'N')"));
            QCOMPARE(Whole(t->textMatrix(2, 3 + k)),
                     WholeOf("SELECT COUNT(DISTINCT CLIENTE)" + where + " AND REPRESENTANTE = " + q(rep)));
        }
        QCOMPARE(Whole(t->textMatrix(2, 2)), WholeOf("SELECT SUM(" + measure + ")" + where));
        int zoneRows = 0;
        for (int r = 3; r < g->rows(); ++r) {
            const bool bold = g->cellFontBoldAt(r, 0);
            QString cond;
            if (summary == 0 || bold) cond = " AND ZONA = " + q(g->textMatrix(r, 0));
            else cond = " AND ZONA = " + q(zoneOf(g, r)) + " AND " + keyColumn + " = " + q(g->textMatrix(r, 0));
            zoneRows += bold;
            QCOMPARE(Whole(g->textMatrix(r, 2)), WholeOf("SELECT SUM(" + measure + ")" + where + cond));
            for (int k = 0; k < n; ++k)
                QCOMPARE(Whole(g->textMatrix(r, 3 + k)),
                         WholeOf("SELECT COUNT(DISTINCT CLIENTE)" + where + cond + " AND REPRESENTANTE = " + q(s->pivot().code(k))));
        }
        QCOMPARE(zoneRows > 0, summary != 0);
    }

    // A customer in two zones counts once in each zone and once in the
    // totals; a zone row is the zone's distinct customers, not the sum of
    // its rows; cancelled lines, other companies and other months count
    // nothing; a representative without a partner row heads its column
    // with an empty name; the active customers ignore every filter.
    void twoZones_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<QStringList>("rows");  // code, then the two representatives' counts
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("zona") << 0 << QStringList{"Z1 2 1", "Z2 1 0"} << QStringList{"2", "1"};
        QTest::newRow("zona/produto") << 1 << QStringList{"I1 1 0", "I2 2 0", "I3 0 1", "Z1 2 1", "I2 1 0", "Z2 1 0"}
                                      << QStringList{"2", "1"};
        QTest::newRow("zona/familia") << 2 << QStringList{"F1 2 0", "F2 0 1", "Z1 2 1", "F1 1 0", "Z2 1 0"} << QStringList{"2", "1"};
    }
    void twoZones() {
        QFETCH(int, summary);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, totals);
        auto f = fixture({line("01", "20250110", "A", "Z1", "00001", "00001", "F1", "I1", 10, 100),
                          line("01", "20250111", "A", "Z2", "00001", "00001", "F1", "I2", 5, 50),
                          line("01", "20250112", "A", "Z1", "00001", "00002", "F1", "I2", 1, 10),
                          line("01", "20250115", "A", "Z1", "00001", "00001", "F1", "I2", 1, 10),
                          line("01", "20250113", "C", "Z1", "00001", "00003", "F1", "I1", 7, 70),
                          line("02", "20250113", "A", "Z1", "00001", "00004", "F1", "I1", 7, 70),
                          line("01", "20250213", "A", "Z1", "00001", "00005", "F1", "I1", 7, 70),
                          line("01", "20250114", "A", "Z1", "00002", "00001", "F2", "I3", 2, 20)});
        representatives(1);
        QList<db::Row> customers;
        for (int c = 1; c <= 5; ++c)
            customers << db::Row{{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", code5(c)}, {"AEMPR_REPR", "00001"},
                                 {"AEMPR_STATUS", c == 5 ? "02" : "01"}};
        customers << db::Row{{"AEMPR_TIPO", "C"}, {"AEMPR_CODIGO", "00006"}, {"AEMPR_REPR", "00002"}, {"AEMPR_STATUS", "01"}};
        db::InsertRows(Session.db(), "SUPAEMPR", customers);
        auto s = open("012025", "012025");
        test::clickOption(s.get(), "optResumo", summary);
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        FlexGrid* g = s->grid();
        QCOMPARE(g->textMatrix(0, 3), QString("REP 1"));
        QCOMPARE(g->textMatrix(0, 4), QString());
        QCOMPARE(g->textMatrix(1, 4), QString("00002"));
        // Active customers: four of the first (one is inactive), none for a
        // representative without a partner row.
        QCOMPARE(g->textMatrix(2, 3), QString("4"));
        QCOMPARE(g->textMatrix(2, 4), QString("0"));
        QStringList shown;
        for (int r = 3; r < g->rows(); ++r)
            shown << g->textMatrix(r, 0).trimmed() + " " + g->textMatrix(r, 3) + " " + g->textMatrix(r, 4);
        QCOMPARE(shown, rows);
        QCOMPARE((QStringList{s->totals()->textMatrix(2, 3), s->totals()->textMatrix(2, 4)}), totals);
        QCOMPARE(s->totals()->textMatrix(2, 1), QString("Total Geral"));
        // Value is the default detail: 100 + 50 + 10 + 10 + 20.
        QCOMPARE(s->totals()->textMatrix(2, 2), QString("190"));
        tdb->makeSession();
    }

    // 120 representatives: 119 columns, the user told, the 120th in no
    // cell and no total; 40,000 active customers of one representative.
    void capacityAndWideCounts() {
        QList<db::Row> lines;
        for (int r = 1; r <= 120; ++r) lines << line("01", "20250110", "A", "Z1", code5(r), code5(r), "F1", "I1", r, r);
        auto f = fixture(lines);
        representatives(120);
        Session.db().execute("INSERT INTO SUPAEMPR (AEMPR_TIPO, AEMPR_CODIGO, AEMPR_REPR, AEMPR_STATUS) "
                             "WITH RECURSIVE N(I) AS (SELECT 10000 UNION ALL SELECT I + 1 FROM N WHERE I < 49999) "
                             "SELECT 'C', CAST(I AS VARCHAR(5)), '00001', '01' FROM N");
        auto s = open("012025", "012025");
        test::clickOption(s.get(), "optResumo", 0);
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{kMsgCapacityQuery});
        FlexGrid* g = s->grid();
        QCOMPARE(g->cols(), 122);
        QCOMPARE(g->textMatrix(1, 121), QString("00119"));
        QCOMPARE(g->textMatrix(2, 3), QString("40.000"));
        QCOMPARE(g->textMatrix(3, 121), QString("1"));
        // 1 + ... + 119 = 7140 of value.
        QCOMPARE(g->textMatrix(3, 2), QString("7.140"));
        QCOMPARE(s->totals()->textMatrix(2, 2), QString("7.140"));
        for (const QString& sql : s->lastStatements())
            if (sql.contains("VIEWPVREPFAMILIAITEM") && !test::sqlHolds(sql, "GROUP BY VIEWPVREPFAMILIAITEM.REPRESENTANTE ORDER"))
                QVERIFY2(test::sqlHolds(sql, "REPRESENTANTE <= '00119'"), qPrintable(sql));
        tdb->makeSession();
    }

    // Checks of the filters and the re-query of the options.
    void checksAndOptions() {
        auto s = open("062026", "012026");
        QCOMPARE(MsgBox::texts().value(0), u8("Período final deve ser maior ao período inicial."));
        MsgBox::clearLog();
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "132026");
        QCOMPARE(MsgBox::texts().value(0), u8("Mês inválido, formato incorreto."));
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "012026");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "012026");
        MsgBox::clearLog();
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoInicial"))->setText("05");
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoFinal"))->setText("04");
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Zona de Atuação inicial deverá ser menor que o final")});
        MsgBox::clearLog();
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoFinal"))->setText("05");
        // Equal zones pass the check: zone 05 took no order in January 2026,
        // zone 02 did and is the only zone listed.
        QCOMPARE(WholeOf("SELECT COUNT(*) FROM VIEWPVREPFAMILIAITEM WHERE ZONA = '05' AND DATACAD >= '20260101' "
                         "AND DATACAD <= '20260131'"),
                 0);
        s->cmdConsultar()->click();
        QCOMPARE(MsgBox::texts(), QStringList{u8("Não existe informação para os parâmetros informados.")});
        MsgBox::clearLog();
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoInicial"))->setText("02");
        s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoFinal"))->setText("02");
        s->cmdConsultar()->click();
        QVERIFY2(MsgBox::texts().isEmpty(), qPrintable(MsgBox::texts().join('|')));
        QStringList zones;
        for (int r = 3; r < s->grid()->rows(); ++r)
            if (s->grid()->cellFontBoldAt(r, 0)) zones << s->grid()->textMatrix(r, 0);
        QCOMPARE(zones, QStringList{"02"});
        s->cmdLimpar()->click();
        QCOMPARE(s->findChild<QLineEdit*>(u8("txtZonaAtuaçãoInicial"))->text(), QString());
        QCOMPARE(s->findChild<QLineEdit*>("txtFamiliaFinal")->text(), QString("ZZZZZZZZZZ"));
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaInicial"), "012026");
        test::typeDate(s->findChild<MaskEdit*>("txtEntregaFinal"), "032026");
        s->cmdConsultar()->click();
        const int rows = s->grid()->rows();
        test::clickOption(s.get(), "optResumo", 0);  // a result on screen: queried again
        QCOMPARE(s->summaryKind(), 0);
        QVERIFY(s->grid()->rows() < rows);
        QCOMPARE(s->grid()->textMatrix(0, 1), u8("Zona de Atuação"));
    }

    // Transcripts: "Zona" (label 29) prints 6 representatives on one line and
    // a 7th on a second one after 29 blanks; "Zona/Família de Vendas" (label
    // 50) 5 on one line, a 6th on a second; the heading lines follow.
    void printLayouts_data() {
        QTest::addColumn<int>("summary");
        QTest::addColumn<int>("reps");
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("zona 6") << 0 << 6 << QList<int>{155};
        QTest::newRow("zona 7") << 0 << 7 << QList<int>{155, 50};
        QTest::newRow("familia 5") << 2 << 5 << QList<int>{155};
        QTest::newRow("familia 6") << 2 << 6 << QList<int>{155, 71};
    }
    void printLayouts() {
        QFETCH(int, summary);
        QFETCH(int, reps);
        QFETCH(QList<int>, lengths);
        QList<db::Row> lines;
        for (int r = 1; r <= reps; ++r) lines << line("01", "20250110", "A", "Z1", code5(r), code5(r), "F1", "I1", r, r);
        auto f = fixture(lines);
        representatives(reps);
        auto s = open("012025", "012025");
        test::clickOption(s.get(), "optResumo", summary);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("atendimento.pdf"));
        const int label = summary == 0 ? 29 : 50;
        const QString lead = summary == 0 ? "Z1 - ZONA Z1" : "F1         - FAM F1";
        QList<int> row;
        bool inRow = false;
        bool bold = false;
        for (const auto& pt : p.transcript()) {
            if (pt.text.startsWith(lead)) inRow = true;
            else if (inRow && !pt.text.startsWith(QString(label, ' '))) inRow = false;
            if (inRow) row << int(pt.text.size());
            if (pt.text.startsWith("Z1         - ZONA Z1")) bold = pt.bold;
        }
        QCOMPARE(row, lengths);
        QCOMPARE(bold, summary != 0);
        const QStringList text = body(p);
        const QString title = summary == 0 ? u8("ATENDIMENTO POR ZONA DE ATUAÇÃO X REPRESENTANTE ")
                                           : u8("ATENDIMENTO POR ZONA DE ATUAÇÃO/FAMÍLIA DE VENDAS X REPRESENTANTE ");
        QVERIFY2(text.filter(title).size() == 1, qPrintable(text.join('\n')));
        QVERIFY(text.filter(u8("PERÍODO DE: 1/2025 ATÉ 1/2025")).size() == 1);
        const QString caption = summary == 0 ? u8("ZONA DE ATUAÇÃO") : u8("ZONA/FAMÍLIA");
        const int at = text.indexOf(QRegularExpression("^" + caption + " +REP 1 .*"));
        QVERIFY2(at >= 0, qPrintable(text.join('\n')));
        const int perLine = summary == 0 ? 6 : 5;
        const int wrapped = reps > perLine ? 2 : 1;
        QCOMPARE(text[at + wrapped], AlignRight("CLIENTES ATIVOS", label) + text[at + wrapped].mid(label));
        QCOMPARE(text[at + 2 * wrapped], QString(label, ' ') + QString(AlignRight("CLIENTES ATEN.", 21)).repeated(std::min(reps, perLine)));
        // The totals: "TOTAL GERAL" and the customers of each representative.
        QVERIFY(text.filter(QRegularExpression("^TOTAL GERAL +1 +1 ")).size() == 1);
        tdb->makeSession();
    }

    // At 119 representatives a row takes 24 lines: rows go on over the
    // next page rather than past the foot, and no line passes it.
    void longRowsNeverPassTheFoot() {
        QList<db::Row> lines;
        for (int r = 1; r <= 119; ++r)
            for (const char* item : {"I1", "I2", "I3"}) lines << line("01", "20250110", "A", "Z1", code5(r), code5(r), "F1", item, r, r);
        auto f = fixture(lines);
        representatives(119);
        auto s = open("012025", "012025");
        test::clickOption(s.get(), "optResumo", 1);
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        Printer& p = test::printToPdf(s->cmdImprimir(), dir.filePath("longo.pdf"));
        QVERIFY(p.pageCount() >= 2);
        const double lineHeight = p.TextHeight("H");
        for (const auto& pt : p.transcript())
            QVERIFY2(pt.y + lineHeight <= p.ScaleHeight() + 1, qPrintable(pt.text));
        tdb->makeSession();
    }

    // The menu opens the screen; its grid goes to a text file.
    void exportAndMenu() {
        registerSalesOrderScreens();
        QVERIFY(test::opensAs<ZoneRepAttendanceScreen>("1110"));
        auto s = open("012026", "032026");
        s->cmdConsultar()->click();
        QTemporaryDir dir;
        QVERIFY(test::exportedFile(s->cmdGeraArq(), dir.filePath("ATENDIMENTO.TXT")).contains("Clientes Ativos"));
    }
};

QTEST_MAIN(TstDbZoneRepAttendance)
#include "tst_db_zone_rep_attendance.moc"
