// The printed budget document on demo data: the page bands at their
// positions, the entries and totals, the page count, the history rows of a
// run, separate and joined jobs, and every stop before printing.
#include <QtTest>
#include <QLineEdit>
#include <QAbstractButton>
#include <QProcess>
#include <QStandardPaths>

#include "budget_document.h"
#include "budget_print_screen.h"
#include "budget_layouts.h"
#include "currency.h"
#include "database.h"
#include "session.h"
#include "demo_print.h"
#include "dialect.h"
#include "msgbox.h"
#include "register_budget_screens.h"
#include "schema.h"
#include "startup.h"
#include "testsupport.h"

using namespace kpx;
using namespace kpx::budget;

namespace {

// The unit is blank-padded to eight characters. The fixture rows and Session.UnitCode both take
// this value, so what the tests store and what the session asks for carry the same key.
const QString kUnit = PadRight("MATRIZ", 8);

// Describes one budget by how it differs from a plain one: a single line with a single delivery in
// REAL. Only number has no default and must be set, since make() deletes and inserts rows under
// it.
struct Fixture {
    QString number;
    // Dates are yyyymmdd text, so comparing them as strings puts them in calendar order.
    QString issue = "20261110";
    QString billing = "00";
    // Each delivery becomes a printed row of its own, so this count drives the page breaks.
    int deliveries = 1;           // on line 01
    QStringList observations;     // of line 01
    QString secondItem;           // a line 02 with one delivery when set
    QString currency = "REAL";
    QString planned = "20261130";
};

// Matches the whole text, not a part of it, and gives the first hit in drawing order or nullptr,
// so it also serves as a presence check. The pointer refers to a transcript entry; don't keep it
// across clearTranscript() or another print.
const PrintedText* find(const Printer& p, const QString& text, int page = 1) {
    for (const auto& t : p.transcript())
        if (t.page == page && t.text == text) return &t;
    return nullptr;
}

// Collects the texts of one row in drawing order, with half a unit of tolerance because positions
// are doubles. The list is empty when nothing stands there, so first() on the result needs a row
// that was really printed.
QStringList textsAt(const Printer& p, double y, int page = 1) {
    QStringList out;
    for (const auto& t : p.transcript())
        if (t.page == page && qAbs(t.y - y) < 0.5) out << t.text;
    return out;
}

// The sizes of a PDF's pages in points, in page order.
QList<QSizeF> pdfPageSizes(const QString& file) {
    QFile f(file);
    QList<QSizeF> out;
    // An unreadable file gives an empty list, which then fails the caller's check on the number of
    // pages.
    if (!f.open(QIODevice::ReadOnly)) return out;
    // Searches the raw bytes, so it relies on the page dictionaries being uncompressed and the
    // boxes starting at 0 0. Latin-1 maps each byte to one character, so binary streams in the
    // file cannot upset the decoding.
    auto it = QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]")
                  .globalMatch(QString::fromLatin1(f.readAll()));
    while (it.hasNext()) {
        const auto m = it.next();
        out << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

// The text of each page of a PDF as pdftotext lays it out; empty when the
// tool is not installed.
QStringList pdfPageTexts(const QString& file) {
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) return {};
    QProcess proc;
    proc.start(tool, {"-layout", file, "-"});
    // A run that takes over a minute also gives an empty list, which callers treat like a missing
    // tool.
    if (!proc.waitForFinished(60000)) return {};
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one blank. That piece is dropped to make the list size equal the page count.
    QStringList pages = QString::fromUtf8(proc.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Counts the page objects in the file itself, independently of the printer's own pageCount(). A
// file that cannot be opened counts as 0 pages.
int pdfPages(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    // The [^s] keeps the page tree node, /Type /Pages, out of the count.
    auto it = QRegularExpression("/Type\\s*/Page[^s]").globalMatch(QString::fromLatin1(f.readAll()));
    while (it.hasNext()) it.next(), ++n;
    return n;
}

} // namespace

// The slots share one temporary database, one programs folder and the global printer, and Qt Test
// runs them in the order declared. Budgets 0000900004 and 0000900005 are made only in
// historyRowsOfARun and reused by the slots after it, so order matters. A slot that changes shared
// state puts it back at its end.
class TstDbBudgetDocument : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    // Declared after tdb, so it is destroyed before the temporary database it was opened from, the
    // same order cleanupTestCase uses.
    std::unique_ptr<Database> demo;
    QTemporaryDir programs;
    // The file the scripted print dialog prints to. It is removed before a print, so finding it
    // afterwards proves that this print wrote it.
    QString pdf;
    // Codes picked from the demo data in initTestCase: a customer, an item whose fiscal class has
    // 10 % IPI, and an item without a class row.
    QString customer, itemWithClass, itemWithoutClass;

    Database& db() { return Session.db(); }
    // For queries that always give one row, such as SELECT COUNT, because the result is
    // dereferenced without a check.
    int count(const QString& sql) { return db().scalar(sql)->toInt(); }

    // Writes the budget from scratch: it deletes what an earlier call left under the number, then
    // inserts header, lines, deliveries and observations. A test can therefore change its Fixture
    // and call this again. History rows are not touched; tests that count them clear them on their
    // own.
    void make(const Fixture& f) {
        const QString n = f.number;
        for (const char* t : {"VNDYPECD", "VNDYPEIT", "VNDYPEPC", "VNDYPEOB"}) {
            // Column prefixes follow from the table names: "VNDYPECD" without its first four
            // letters is "PECD", and with "A" in front it gives APECD_PEDIDO and APECD_EMPRESA.
            const QString prefix = "A" + QString::fromLatin1(t).mid(4);
            db().execute(QString("DELETE FROM %1 WHERE %2_PEDIDO = '%3' AND %2_EMPRESA = '01'").arg(t, prefix, n));
        }
        // The item count in the header must agree with the lines written below: 1, or 2 when a
        // second item is set.
        db::InsertRow(db(), "VNDYPECD", {{"APECD_EMPRESA", "01"}, {"APECD_UNIDADE", kUnit}, {"APECD_PEDIDO", n},
                                         {"APECD_TIPO_CLI", "C"}, {"APECD_CLIENTE", customer}, {"APECD_REPRE", "00101"},
                                         {"APECD_DATA_EMISSAO", f.issue}, {"APECD_COND_PGTO", "01"}, {"APECD_COND_ENTR", "01"},
                                         {"APECD_NRO_ITENS", f.secondItem.isEmpty() ? 1 : 2}});
        auto line = [&](const QString& l, const QString& item) {
            db::InsertRow(db(), "VNDYPEIT", {{"APEIT_EMPRESA", "01"}, {"APEIT_UNIDADE", kUnit}, {"APEIT_PEDIDO", n},
                                             {"APEIT_LINHA", l}, {"APEIT_COD_ITEM", item}, {"APEIT_APLICACAO", "ORCAMENTO"}});
        };
        // Three pieces at 100.50 with 10 % discount: in REAL that is 301.50 gross and 271.35 net.
        // The totals checked further down rest on these figures. The number k is padded to three
        // digits, so 1 becomes "001" and 56 becomes "056".
        auto delivery = [&](const QString& l, int k, const QString& planned, const QString& currency) {
            db::InsertRow(db(), "VNDYPEPC", {{"APEPC_EMPRESA", "01"}, {"APEPC_UNIDADE", kUnit}, {"APEPC_PEDIDO", n},
                                             {"APEPC_LINHA", l}, {"APEPC_PARCELA", QString("%1").arg(k, 3, 10, QChar('0'))},
                                             {"APEPC_MOEDA", currency}, {"APEPC_DATA_PREV", planned},
                                             {"APEPC_LOC_ENTREGA", "00"}, {"APEPC_LOC_COBRANCA", f.billing},
                                             {"APEPC_QTD_PEDIDA", 3}, {"APEPC_QTD_ENTREGUE", 0}, {"APEPC_VALOR_ENC", "100.50"},
                                             {"APEPC_PERC_DESCONT", 10}, {"APEPC_STATUS", "S"}});
        };
        line("01", itemWithClass);
        // Only the first delivery takes the fixture's planned date; the others share a fixed later
        // one.
        for (int k = 1; k <= f.deliveries; ++k) delivery("01", k, k == 1 ? f.planned : "20261215", f.currency);
        for (int o = 0; o < f.observations.size(); ++o)
            db::InsertRow(db(), "VNDYPEOB", {{"APEOB_EMPRESA", "01"}, {"APEOB_UNIDADE", kUnit}, {"APEOB_PEDIDO", n},
                                             {"APEOB_LINHA_PED", "01"}, {"APEOB_LINHA", QString("%1").arg(o + 1, 2, 10, QChar('0'))},
                                             {"APEOB_DESCRICAO", f.observations[o]}});
        // The second line is always in REAL, whatever currency the fixture names, so one budget
        // can mix a converted and an unconverted entry.
        if (!f.secondItem.isEmpty()) {
            line("02", f.secondItem);
            delivery("02", 1, "20261101", "REAL");
        }
    }

    // Filters for one budget, or for a range when a second number is given. History is off here,
    // so a test that expects history rows must switch it on.
    BudgetPrintFilters only(const QString& from, const QString& to = QString()) {
        BudgetPrintFilters f;
        f.budgetFrom = from;
        f.budgetTo = to.isEmpty() ? from : to;
        f.currency = "REAL ";
        // The validity in days, which ends up in the history text as "VALIDADE DE 30 DIAS".
        f.days = "30";
        f.updateHistory = false;
        return f;
    }

    // Prints with the first question answered Yes and the dialog accepted in portrait. The answers
    // must be queued before the call, which uses them up. Clearing file, message log and
    // transcript first makes sure that later checks see this run alone.
    BudgetPrintOutcome run(const BudgetPrintFilters& f, int paper = Printer::PaperA4) {
        QFile::remove(pdf);
        MsgBox::clearLog();
        MsgBox::queueAnswer(MsgResult::Yes);
        PrintDialog::setScripted(true, pdf);
        PrintDialog::queueAnswer(true, Printer::Portrait, paper);
        SystemPrinter().clearTranscript();
        return PrintBudgetDocuments(f);
    }

private slots:
    // Order counts here: the session needs the temporary database, and the company code must be
    // set before LoadSessionInfo() reads that company's data.
    void initTestCase() {
        test::scriptDialogs();
        tdb = std::make_unique<test::TempDatabase>();
        demo = tdb->openDemo(5);
        tdb->makeSession();
        Session.CompanyCode = "01";
        Session.UserMatricula = PadRight("ADMIN", 15);
        // The company and its own partner key as the start-up reads them.
        QVERIFY(LoadSessionInfo());
        Session.UnitCode = kUnit;
        // The logos go into the folder that becomes the programs folder; the stored print folder
        // "orcamentos" is resolved below it.
        QVERIFY(db::WriteDemoLogos(programs.path()));
        SetProgramsFolder(programs.path());
        pdf = QDir(programs.path()).filePath("orcamento.pdf");
        // MIN makes the pick the same on each run over the same data.
        customer = db().scalar("SELECT MIN(AEMPR_CODIGO) FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' AND AEMPR_CODIGO < '90000'")->toString();
        // Joins item to fiscal class within company and unit and asks for an IPI of 10, so the
        // expected tax is a tenth of the net value.
        itemWithClass = db().scalar("SELECT MIN(ADCIT_COD_ITEM) FROM CSTADCIT, GRLACLFI WHERE ADCIT_EMPRESA = '01' AND "
                                    "ADCIT_UNIDADE = 'MATRIZ' AND ACLFI_EMPRESA = ADCIT_EMPRESA AND ACLFI_UNIDADE = ADCIT_UNIDADE "
                                    "AND ACLFI_CLASS_FISCAL = ADCIT_CLASS_FISCAL AND ACLFI_IPI = 10")->toString();
        // An item known in the item table but without a row for this company and unit. Its entry
        // must come out with an empty fiscal class and no IPI.
        itemWithoutClass = db().scalar("SELECT MIN(AITCD_COD_ITEM) FROM ENGAITCD WHERE NOT EXISTS (SELECT 1 FROM CSTADCIT "
                                       "WHERE ADCIT_EMPRESA = '01' AND ADCIT_UNIDADE = 'MATRIZ' AND ADCIT_COD_ITEM = AITCD_COD_ITEM)")
                               ->toString();
        // MIN over no matching rows gives NULL, not an error, so unsuitable demo data is caught
        // here instead of in a later slot.
        QVERIFY(!customer.isEmpty() && !itemWithClass.isEmpty() && !itemWithoutClass.isEmpty());
    }
    void cleanupTestCase() {
        // The temporary database goes last, after the session's connection and the demo handle on
        // it are gone.
        Session.AppDatabase.reset();
        demo.reset();
        tdb.reset();
    }

    // Two deliveries and one observation fill three rows, enough to show the row order and the
    // distance between rows.
    void firstPageStandsWhereTheBandsSay() {
        Fixture f;
        f.number = "0000900001";
        f.deliveries = 2;
        f.observations = {"Primeira observação"};
        make(f);
        QCOMPARE(run(only(f.number)), BudgetPrintOutcome::Printed);
        QVERIFY(QFileInfo(pdf).size() > 0);
        const Printer& p = SystemPrinter();
        // The expected positions of the labels come from the band's own definition, so a label
        // moved in the layout does not break the loop; the literal numbers further down do need
        // updating.
        const LayoutForm ped = MakeTabLayPed(), pet = MakeTabLayPet();
        for (const QString& label : {"lblTCPFCNPJUni", "lblTRZCliente", "lblTEndeCliente", "lblTRps", "Label6", "Label14"}) {
            const LayControl& c = ped(label);
            const PrintedText* t = find(p, c.caption);
            QVERIFY2(t, qPrintable(label));
            // 50 is the left margin added to each control. The upper band has no vertical offset,
            // so its tops are page positions as they stand.
            QCOMPARE(t->x, c.left + 50);
            QCOMPARE(t->y, c.top);
            // A control without a font name prints in MS Sans Serif 8.25, and its own size is then
            // ignored.
            QCOMPARE(t->fontName, c.fontName.isEmpty() ? QString("MS Sans Serif") : c.fontName);
            QCOMPARE(t->fontSize, c.fontName.isEmpty() ? 8.25 : c.fontSize);
            QVERIFY(!t->bold && !t->italic);
        }
        const PrintedText* resp = find(p, "Responsável");
        QVERIFY(resp);
        // The lower band starts at 10690 on the page, so its controls stand at that offset plus
        // their own top: here 14005.
        QCOMPARE(resp->y, 10690 + 3315.0);
        QCOMPARE(resp->fontName, QString("MS Serif"));
        QVERIFY(!resp->bold);
        QVERIFY(find(p, "1/1"));
        QCOMPARE(find(p, "1/1")->x, 10490.0);
        // Rows: the first delivery, its observation, the second delivery.
        QCOMPARE(textsAt(p, 4200).first(), QString("01"));
        // Rows here are 167 apart: 4200, 4367 and 4534. The observation takes a full row, which
        // pushes the second delivery down to the third. The item code prints blank-padded to 16.
        QVERIFY(textsAt(p, 4200).contains(PadRight(itemWithClass.trimmed(), 16)));
        QVERIFY(textsAt(p, 4367).contains("Primeira observação"));
        QVERIFY(textsAt(p, 4534).contains(PadRight(itemWithClass.trimmed(), 16)));
        // "01" is the line number of the first row; find() returns the first one drawn.
        const PrintedText* row1 = find(p, "01");
        QCOMPARE(row1->x, 250.0);
        QCOMPARE(row1->fontName, QString("Courier New"));
        QCOMPARE(row1->fontSize, 6.0);
        // The budget logo of company 01 at its own size.
        QCOMPARE(int(p.pictures().size()), 1);
        QCOMPARE(p.pictures()[0].x, 230.0);
        QCOMPARE(p.pictures()[0].y, 180.0);
        QCOMPARE(p.pictures()[0].size, QSize(200, 70));
        // Rules of both bands at their offsets.
        auto hasRule = [&](double x1, double y1, double x2, double y2) {
            // Exact comparison of doubles works because the coordinates are sums of whole numbers.
            for (const auto& l : p.rules())
                if (l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2) return true;
            return false;
        };
        QVERIFY(hasRule(170, 120, 11210, 120));
        QVERIFY(hasRule(170, 3960, 11210, 3960));
        // The right edge runs to 10800, 110 past the start of the lower band, so the frame has no
        // gap between the bands.
        QVERIFY(hasRule(11210, 120, 11210, 10800));
        QVERIFY(hasRule(170, 10690 + 2730, 11210, 10690 + 2730));
        QVERIFY(hasRule(1805, 10690 + 2730, 1805, 10690 + 3210));
        QVERIFY(hasRule(170, 10690 + 5280, 11210, 10690 + 5280));
        // The total catches a rule drawn twice or one too many, which hasRule() would not notice.
        QCOMPARE(int(p.rules().size()), 6 + 10);
        Q_UNUSED(pet);
    }

    void rowsOfBothBandsAndARightAlignedLabel() {
        const LayoutForm ped = MakeTabLayPed(), pet = MakeTabLayPet();
        // Row tops cannot be computed from a fixed step: 38 steps of 167 from 4200 would give
        // 10546, but row 39 stands at 10545, and row 40 follows after 165.
        QCOMPARE(ped("lblItem", 2).top, 4367.0);
        QCOMPARE(ped("lblItem", 39).top, 10545.0);
        QCOMPARE(ped("lblItem", 40).top, 10710.0);
        // The lower band holds rows 1 to 15 with tops of its own. Together with the 40 rows of the
        // upper band that makes 55 rows to a page.
        QCOMPARE(pet("lblItem", 15).top, 2445.0);
        QCOMPARE(pet("lblCodigoItem", 1).left, 421.0);
        // A label of its own, right-aligned. Its right edge is 50 + 600 + 1200 = 1850; the
        // expected start at 1250 means that the five digits measure 600.
        LayoutForm f;
        LayControl c;
        c.name = "lblDireita";
        c.left = 600;
        c.width = 1200;
        c.alignment = 1;
        c.caption = "12345";
        f.controls.push_back(c);
        // A printer of its own keeps this text out of the transcript the other slots read.
        Printer probe;
        PrintLayout(probe, f, 0, 50);
        QCOMPARE(probe.transcript().front().x, 1250.0);
    }

    void entriesAndTotalsAgainstTheTables() {
        Fixture f;
        f.number = "0000900002";
        f.currency = "DOLAR";
        f.planned = "20261105";  // before the issue day: term 1
        f.secondItem = itemWithoutClass;
        make(f);
        // 200 characters, which must split into note lines of 90, 90 and 20.
        const QString note = QString(90, 'a') + QString(90, 'b') + QString(20, 'c');
        // Rows from elsewhere under this number must go, so that the row inserted next is the only
        // possible source of the note.
        db().execute("DELETE FROM HistOrcamento WHERE PEDIDO = '" + f.number + "'");
        db::InsertRow(db(), "HistOrcamento", {{"CODIGOEMP", "01"}, {"CODIGOUNIDADE", kUnit}, {"PEDIDO", f.number},
                                              {"REGISTRO", QDate(2026, 11, 10)}, {"HORA", "1000"}, {"STATUS", "02"},
                                              {"RESPONSAVEL", "VENDAS"}, {"HISTORICO", note}, {"CONCLUIDO", "N"}});
        const std::vector<BudgetDocumentData> docs = GatherBudgetDocuments(only(f.number));
        QCOMPARE(int(docs.size()), 1);
        const BudgetDocumentData& d = docs[0];
        QCOMPARE(int(d.entries.size()), 2);
        // The expected rate is the latest quotation on or before the planned day, not one of
        // exactly that day and not that of the issue day.
        const double rate = db().scalar("SELECT MAX(ACOTA_VALOR_COTA) FROM GRLACOTA WHERE ACOTA_MOEDA_COTA = 'DOLAR' AND "
                                        "ACOTA_DATA_COTA = (SELECT MAX(ACOTA_DATA_COTA) FROM GRLACOTA WHERE "
                                        "ACOTA_MOEDA_COTA = 'DOLAR' AND ACOTA_DATA_COTA <= '20261105')")->toDouble();
        // With a rate of 1 the converted and the unconverted price would be equal, and the next
        // check would prove nothing.
        QVERIFY(rate > 1);
        const DocumentEntry& a = d.entries[0];
        QCOMPARE(a.unitValue.toPlain(2), Currency::fromDouble(100.5 * rate).toPlain(2));
        QCOMPARE(a.term, 1);
        QCOMPARE(a.ipiRate, Currency::fromInt(10));
        // Computed in Currency from the already converted unit price, so rounding happens at the
        // same steps as in the value it is compared with.
        const Currency gross = a.unitValue * 3.0, net = gross - gross * 0.1;
        QCOMPARE(a.netValue, net);
        const DocumentEntry& b = d.entries[1];
        // The item without a fiscal class still gives an entry, with rate zero and an empty class,
        // and is not left out.
        QCOMPARE(b.ipiRate, Currency());
        QCOMPARE(b.fiscalClass, QString());
        QCOMPARE(b.unitValue, Currency::fromDouble(100.5));
        // Only the first entry adds IPI, while the net total takes both.
        QCOMPARE(d.ipi, net * 0.1);
        QCOMPARE(d.net, net + b.netValue);
        QCOMPARE(d.note[0], QString(90, 'a'));
        QCOMPARE(d.note[1], QString(90, 'b'));
        QCOMPARE(d.note[2], QString(20, 'c'));
        // Billing address "00": the customer's own row.
        const QString street = db().scalar("SELECT AEMPR_RUA_AV FROM SUPAEMPR WHERE AEMPR_TIPO = 'C' AND AEMPR_CODIGO = '" +
                                           customer + "'")->toString();
        QCOMPARE(d.customer.street, street);
        // A billing number without an address row gives the same.
        f.billing = "77";
        // Writes the same budget again with the new billing number; the first set of rows is
        // deleted on the way.
        make(f);
        QCOMPARE(GatherBudgetDocuments(only(f.number))[0].customer.street, street);
    }

    void pagesOfFiftyFiveEntries_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QStringList>("pages");
        // The boundary cases: 55 entries exactly fill a page, 56 put one row on a second, and 110
        // fill two without starting an empty third.
        QTest::newRow("55") << 55 << QStringList{"1/1"};
        QTest::newRow("56") << 56 << QStringList{"1/2", "2/2"};
        QTest::newRow("110") << 110 << QStringList{"1/2", "2/2"};
    }
    void pagesOfFiftyFiveEntries() {
        QFETCH(int, entries);
        QFETCH(QStringList, pages);
        Fixture f;
        f.number = "0000900003";
        // No observations are set, so deliveries and printed rows are the same number.
        f.deliveries = entries;
        make(f);
        QCOMPARE(run(only(f.number)), BudgetPrintOutcome::Printed);
        const Printer& p = SystemPrinter();
        QCOMPARE(p.pageCount(), int(pages.size()));
        // Compares the printer's own count with the pages really in the file.
        QCOMPARE(pdfPages(pdf), int(pages.size()));
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(find(p, pages[i], i + 1));
            const bool last = i == pages.size() - 1;
            // The caption carries the currency on the last page and stands bare on the pages
            // before it. Because find() compares whole texts, the bare caption does not match the
            // longer one.
            QCOMPARE(find(p, "Total Produtos (REAL)", i + 1) != nullptr, last);
            QCOMPARE(find(p, "Total Produtos", i + 1) != nullptr, !last);
        }
        // The 55th row of a page stands in the lower band's row 15.
        QVERIFY(!textsAt(p, 10690 + 2445).isEmpty());
        // Entry 56 takes the first row of page 2 and shows its line number there.
        if (entries == 56) QCOMPARE(textsAt(p, 4200, 2).first(), QString("01"));
    }

    void historyRowsOfARun() {
        Fixture a, b;
        a.number = "0000900004";
        b.number = "0000900005";
        make(a);
        make(b);
        // Clears both numbers so that the counts below see only the rows of these runs.
        db().execute("DELETE FROM HistOrcamento WHERE PEDIDO IN ('0000900004', '0000900005')");
        BudgetPrintFilters f = only(a.number, b.number);
        f.updateHistory = true;
        QCOMPARE(run(f), BudgetPrintOutcome::Printed);
        QCOMPARE(count("SELECT COUNT(*) FROM HistOrcamento WHERE PEDIDO IN ('0000900004', '0000900005') AND "
                       "ASSUNTO LIKE 'IMPRESS%'"),
                 2);
        // Both budgets of one run get the same time, although each has its own row.
        QCOMPARE(count("SELECT COUNT(DISTINCT HORA) FROM HistOrcamento WHERE PEDIDO IN ('0000900004', '0000900005')"), 1);
        QCOMPARE(db().scalar("SELECT HISTORICO FROM HistOrcamento WHERE PEDIDO = '0000900004'")->toString().trimmed(),
                 QString::fromUtf8("IMPRESSÃO DE ORÇAMENTO COM VALIDADE DE 30 DIAS"));
        // "03" is the status that carries the printed mark in StatusHOrc.
        QCOMPARE(db().scalar("SELECT STATUS FROM HistOrcamento WHERE PEDIDO = '0000900004'")->toString(), QString("03"));
        // The same budget again within the minute: the next minute.
        f = only(a.number);
        f.updateHistory = true;
        // With 0 days the number is left out of the text, which leaves two blanks between "DE" and
        // "DIAS"; the LIKE pattern below looks for them.
        f.days = "0";
        QCOMPARE(run(f), BudgetPrintOutcome::Printed);
        QCOMPARE(count("SELECT COUNT(DISTINCT HORA) FROM HistOrcamento WHERE PEDIDO = '0000900004'"), 2);
        QCOMPARE(count("SELECT COUNT(*) FROM HistOrcamento WHERE PEDIDO = '0000900004' AND HISTORICO LIKE '%DE  DIAS%'"), 1);
        // Without a status marked printed: two blanks.
        db().execute("UPDATE StatusHOrc SET IMPRESSO = 'N'");
        // Third run for this budget, and the only one without a marked status, so exactly one row
        // may have the blank status.
        QCOMPARE(run(f), BudgetPrintOutcome::Printed);
        // Puts the mark back on the status that the first run used.
        db().execute("UPDATE StatusHOrc SET IMPRESSO = 'S' WHERE CODIGO = '03'");
        QCOMPARE(count("SELECT COUNT(*) FROM HistOrcamento WHERE PEDIDO = '0000900004' AND STATUS = '  '"), 1);
    }

    // The screen's button prints what its filters select, as the routine does.
    void theScreensButtonPrintsTheDocuments() {
        Fixture f;
        f.number = "0000900009";
        make(f);
        db().execute("DELETE FROM HistOrcamento WHERE PEDIDO = '0000900009'");
        registerBudgetScreens();
        BudgetPrintScreen screen;
        screen.show();
        // The first number is typed without leading zeros, the second with them. Compared as text,
        // "900009" is greater than "0000900009", so the range selects the budget only if the
        // screen pads the entry.
        screen.findChild<QLineEdit*>("txtPedidoInicial")->setText("900009");
        screen.findChild<QLineEdit*>("txtPedidoFinal")->setText("0000900009");
        screen.findChild<QLineEdit*>("txtMoeda")->setText("REAL");
        QFile::remove(pdf);
        MsgBox::clearLog();
        // The same preparation as in run(), repeated because here the screen and not the test has
        // to call the print routine.
        MsgBox::queueAnswer(MsgResult::Yes);
        PrintDialog::setScripted(true, pdf);
        PrintDialog::queueAnswer(true, Printer::Portrait, Printer::PaperA4);
        SystemPrinter().clearTranscript();
        screen.printDocuments();
        // If nothing was printed, the logged messages say why, so they become the failure text.
        QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(MsgBox::texts().join(" | ")));
        // The test sets no choice about history; the row follows from the screen as it opens.
        QCOMPARE(count("SELECT COUNT(*) FROM HistOrcamento WHERE PEDIDO = '0000900009' AND ASSUNTO LIKE 'IMPRESS%'"), 1);
        QVERIFY(screen.findChild<QAbstractButton*>("cmdConsultar")->isEnabled());
    }

    void aLogoGoneBeforeTheSecondBudgetLeavesNothing() {
        Fixture a, b;
        a.number = "0000900004";
        b.number = "0000900005";
        db().execute("DELETE FROM HistOrcamento WHERE PEDIDO IN ('0000900004', '0000900005')");
        const QString logos = QDir(programs.path()).filePath("orcamentos/BMP/01");
        // The observer is called with the index of the document, counted from 0, so the logos
        // vanish after the first budget and before the second.
        SetBudgetPrintObserver([&](int index) {
            if (index == 1) {
                // Both files are moved away, so that neither can be used in place of the other.
                QFile::rename(logos + "/LOGOORV.BMP", logos + "/x1");
                QFile::rename(logos + "/LOGO.BMP", logos + "/x2");
            }
        });
        BudgetPrintFilters f = only(a.number, b.number);
        f.updateHistory = true;
        QCOMPARE(run(f), BudgetPrintOutcome::FileFailed);
        // The observer refers to local variables of this slot and must be removed before they go
        // out of scope.
        SetBudgetPrintObserver(nullptr);
        // The first budget was already under way, yet neither a file nor a history row may remain
        // from it.
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(MsgBox::texts().last(), QString::fromUtf8("Verifique o arquivo de orientação da impressão/Logotipo da Empresa."));
        QCOMPARE(count("SELECT COUNT(*) FROM HistOrcamento WHERE PEDIDO IN ('0000900004', '0000900005')"), 0);
        // Both missing from the start: the message before page 1.
        QCOMPARE(run(only(a.number)), BudgetPrintOutcome::FileFailed);
        QVERIFY(!QFile::exists(pdf));
        // An empty transcript shows that this time the stop came before any drawing.
        QVERIFY(SystemPrinter().transcript().empty());
        // The slots that follow print with these logos again.
        QFile::rename(logos + "/x1", logos + "/LOGOORV.BMP");
        QFile::rename(logos + "/x2", logos + "/LOGO.BMP");
    }

    void separateDocumentsAreJobsOfTheirOwn() {
        for (bool separate : {true, false}) {
            std::vector<bool> jobOpen;
            // Records, as each document begins, whether a print job is already open.
            SetBudgetPrintObserver([&](int) { jobOpen.push_back(SystemPrinter().started()); });
            BudgetPrintFilters f = only("0000900004", "0000900005");
            f.separate = separate;
            QCOMPARE(run(f), BudgetPrintOutcome::Printed);
            SetBudgetPrintObserver(nullptr);
            QCOMPARE(int(jobOpen.size()), 2);
            // At the second budget a joined run still has its job open, while a separate run has
            // ended the first. The cast is needed because vector<bool> returns a proxy, which
            // QCOMPARE cannot compare with a bool.
            QCOMPARE(bool(jobOpen[1]), !separate);
            // One page per budget: no blank sheet at the end of the job.
            QCOMPARE(pdfPages(pdf), separate ? 1 : 2);
        }
    }

    // The demo as generated prints its own budgets: the company block
    // comes from the company's partner row the demo holds.
    void aFreshDemoPrintsItsBudgets() {
        // Counts companies without a partner row; none may exist, since the company block is read
        // from that row.
        QCOMPARE(count("SELECT COUNT(*) FROM VIEWEMPRESAS E WHERE NOT EXISTS (SELECT 1 FROM SUPAEMPR P WHERE "
                       "P.AEMPR_TIPO = E.TIPOEMPRESA AND P.AEMPR_CODIGO = E.CODIGOEMPRESA)"),
                 0);
        // Numbers from 0000900000 upwards belong to the tests, so the limit leaves a budget that
        // came with the demo.
        const QString number = db().scalar("SELECT MIN(APECD_PEDIDO) FROM VNDYPECD WHERE APECD_EMPRESA = '01' AND "
                                           "APECD_UNIDADE = 'MATRIZ' AND APECD_PEDIDO < '0000900000'")
                                   ->toString();
        QVERIFY(!number.isEmpty());
        QCOMPARE(run(only(number)), BudgetPrintOutcome::Printed);
        QCOMPARE(MsgBox::texts().size(), 1);  // the question only
        const Printer& p = SystemPrinter();
        QVERIFY(find(p, QString::fromUtf8("Kpx Indústria Metalúrgica S.A.")));
        // The company's CNPJ as the partner table holds every CNPJ, "0" and
        // the 14 digits, printed with its marks.
        const QString cgc = db().scalar("SELECT P.AEMPR_CGC FROM VIEWEMPRESAS E, SUPAEMPR P WHERE E.EMPRESA = '01' AND "
                                        "P.AEMPR_TIPO = E.TIPOEMPRESA AND P.AEMPR_CODIGO = E.CODIGOEMPRESA")
                                ->toString();
        // Without the leading "0" the 14 digits are 00145678000101, which print as
        // 00.145.678/0001-01.
        QCOMPARE(cgc, QString("000145678000101"));
        QVERIFY(find(p, "00.145.678/0001-01"));
        const QStringList pages = pdfPageTexts(pdf);
        // The checks above have already run by now; only the look into the PDF's text is skipped.
        if (pages.isEmpty()) QSKIP("pdftotext is not installed");
        QVERIFY2(pages[0].contains(QString::fromUtf8("Kpx Indústria Metalúrgica S.A.")), qPrintable(pages[0]));
        QVERIFY2(pages[0].contains(number), qPrintable(pages[0]));
    }

    void stopsBeforePrinting_data() {
        // The setup column is either an SQL statement, one of the words "rename" and "company",
        // which the test carries out in code, or empty when the paper alone causes the stop.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("message");
        QTest::newRow("no parameters") << "DELETE FROM PARAMVIMP" << int(Printer::PaperA4)
                                       << QString::fromUtf8("Dados para impressão não cadastrados, verifique e corrija.");
        // The folder name is relative, so it is looked for below the programs folder, where it
        // does not exist.
        QTest::newRow("print folder") << "UPDATE PARAMVIMP SET LOCALANEXO = 'naoexiste'" << int(Printer::PaperA4)
                                      << QString::fromUtf8("Diretório de impressão inválido. Verifique e corrija");
        QTest::newRow("logo folder") << "rename" << int(Printer::PaperA4)
                                     << QString::fromUtf8("Diretório de logotipo inválido. Verifique e corrija");
        QTest::newRow("company") << "company" << int(Printer::PaperA4)
                                 << QString::fromUtf8("Dados da Empresa para impressão não cadastrados, verifique e corrija.");
        QTest::newRow("letter paper") << "" << int(Printer::PaperLetter)
                                      << QString::fromUtf8("Para imprimir é necessario que o tamanho do papel seja A4");
    }
    void stopsBeforePrinting() {
        QFETCH(QString, setup);
        QFETCH(int, paper);
        QFETCH(QString, message);
        const QString bmp = QDir(programs.path()).filePath("orcamentos/BMP");
        // Kept so that the partner code can be restored after the "company" row has replaced it.
        const QString partnerCode = Session.CompanyPartnerCode;
        if (setup == "rename") QVERIFY(QDir().rename(bmp + "/01", bmp + "/x01"));
        else if (setup == "company") Session.CompanyPartnerCode = "99999";
        else if (!setup.isEmpty()) db().execute(setup);
        QCOMPARE(run(only("0000900004"), paper), BudgetPrintOutcome::Stopped);
        // The stop message is the last one logged, after the opening question.
        QCOMPARE(MsgBox::texts().last(), message);
        QVERIFY(!QFile::exists(pdf));
        if (setup == "rename") QVERIFY(QDir().rename(bmp + "/x01", bmp + "/01"));
        Session.CompanyPartnerCode = partnerCode;
        // The settings row is rebuilt after each data row, whether or not it was touched, so the
        // next one starts with the folder "orcamentos".
        db().execute("DELETE FROM PARAMVIMP");
        db().execute("INSERT INTO PARAMVIMP (LOCALANEXO) VALUES ('orcamentos')");
    }

    void aNoOrACancelledDialogStopsQuietly() {
        QFile::remove(pdf);
        MsgBox::clearLog();
        // run() always answers Yes, so this slot queues its own answers. After No, the print
        // dialog is not reached and needs no answer.
        MsgBox::queueAnswer(MsgResult::No);
        QCOMPARE(PrintBudgetDocuments(only("0000900004")), BudgetPrintOutcome::Stopped);
        QCOMPARE(MsgBox::texts(), QStringList{QString::fromUtf8("Deseja prosseguir com a impressão do Orçamento? \n\r ")});
        MsgBox::clearLog();
        MsgBox::queueAnswer(MsgResult::Yes);
        PrintDialog::queueAnswer(false);
        QCOMPARE(PrintBudgetDocuments(only("0000900004")), BudgetPrintOutcome::Stopped);
        // Cancelling the dialog adds no message to the opening question.
        QCOMPARE(MsgBox::texts().size(), 1);
        QVERIFY(!QFile::exists(pdf));
    }

    // A printer left at landscape in the dialog: the document still comes
    // out on A4 portrait pages, without a question, its totals and footer on
    // the last page, nothing below the page foot; the dialog's orientation
    // stays for the next report.
    void aLandscapePresetPrintsPortraitPages() {
        Fixture f;
        f.number = "0000900010";
        // 56 deliveries give two pages, so it can be told that totals and footer stand on the last
        // page only.
        f.deliveries = 56;
        make(f);
        db().execute("DELETE FROM HistOrcamento WHERE PEDIDO = '0000900010'");
        BudgetPrintFilters filters = only(f.number);
        filters.updateHistory = true;
        QFile::remove(pdf);
        MsgBox::clearLog();
        MsgBox::queueAnswer(MsgResult::Yes);
        PrintDialog::setScripted(true, pdf);
        PrintDialog::queueAnswer(true, Printer::Landscape, Printer::PaperA4);
        SystemPrinter().clearTranscript();
        QCOMPARE(PrintBudgetDocuments(filters), BudgetPrintOutcome::Printed);
        QCOMPARE(MsgBox::texts().size(), 1);  // only "Deseja prosseguir com a impressão do Orçamento?"
        QCOMPARE(SystemPrinter().Orientation, int(Printer::Landscape));
        const QList<QSizeF> sizes = pdfPageSizes(pdf);
        QCOMPARE(sizes.size(), 2);
        for (const QSizeF& s : sizes) {
            // A4 is 210 by 297 mm, or 595.3 by 841.9 points. A landscape page would have the two
            // swapped and fail both limits.
            QVERIFY2(qAbs(s.width() - 595.3) < 1 && qAbs(s.height() - 841.9) < 1,
                     qPrintable(QString("%1 x %2").arg(s.width()).arg(s.height())));
        }
        // Every text and rule within the portrait page.
        Printer portrait;
        portrait.Orientation = Printer::Portrait;
        const Printer& p = SystemPrinter();
        for (const auto& t : p.transcript()) {
            // A text's position is its top, so its height in its own font has to be added to know
            // where it ends; this printer is used only to measure it.
            Printer probe;
            probe.FontName = t.fontName;
            probe.FontSize = t.fontSize;
            QVERIFY2(t.y + probe.TextHeight() <= portrait.ScaleHeight(), qPrintable(t.text));
        }
        // A rule may be drawn in either direction, so the lower end is the larger of the two.
        for (const auto& l : p.rules()) QVERIFY(std::max(l.y1, l.y2) <= portrait.ScaleHeight());
        // With 56 deliveries at 271.35 net the sum is 15195.60; 10 % IPI adds 1519.56, so the
        // expected total is 16715.16.
        const QString total = FormatNumber(GatherBudgetDocuments(filters)[0].net + GatherBudgetDocuments(filters)[0].ipi,
                                           QStringLiteral("#,###,##0.00"));
        const QStringList pages = pdfPageTexts(pdf);
        // Without pdftotext only this block is left out, and the checks after it still run.
        if (!pages.isEmpty()) {
            QCOMPARE(pages.size(), 2);
            QVERIFY(!pages[0].contains("Total Produtos (REAL)"));
            QVERIFY2(pages[1].contains("Total Produtos (REAL)"), qPrintable(pages[1]));
            QVERIFY2(pages[1].contains(total), qPrintable(total + "\n" + pages[1]));
            QVERIFY(pages[1].contains(QString::fromUtf8("Responsável")));
            QVERIFY(pages[1].contains("2/2"));
        }
        // ICMS and ICMS-ST print their captions with the currency, no value.
        QVERIFY(find(p, "Total ICMS (REAL)", 2));
        QVERIFY(find(p, "Total ICMS-ST (REAL)", 2));
        // The values would stand at height 13675 in the columns at 3650 and 5210; no text may be
        // there on either page.
        for (const auto& t : p.transcript())
            QVERIFY2(!(qAbs(t.y - (10690 + 2985)) < 0.5 && (t.x == 3650 || t.x == 5210)), qPrintable(t.text));
        // One row per budget, not one per page.
        QCOMPARE(count("SELECT COUNT(*) FROM HistOrcamento WHERE PEDIDO = '0000900010' AND ASSUNTO LIKE 'IMPRESS%'"), 1);
    }

    // A printer that cannot print portrait: the question, and on "Sim" the
    // portrait page drawn turned on the landscape sheet.
    void aPrinterWithoutPortraitAsksAndTurnsThePage() {
        db().execute("DELETE FROM HistOrcamento WHERE PEDIDO = '0000900004'");
        BudgetPrintFilters filters = only("0000900004");
        filters.updateHistory = true;
        QFile::remove(pdf);
        MsgBox::clearLog();
        // Two answers are queued: the first for the usual question, the second for the one about
        // landscape.
        MsgBox::queueAnswer(MsgResult::Yes);
        MsgBox::queueAnswer(MsgResult::Yes);
        PrintDialog::setScripted(true, pdf);
        // The last argument limits the printer to landscape, which is what brings up the second
        // question; a printer merely preset to landscape does not ask.
        PrintDialog::queueAnswer(true, Printer::Landscape, Printer::PaperA4, Printer::Landscape);
        SystemPrinter().clearTranscript();
        QCOMPARE(PrintBudgetDocuments(filters), BudgetPrintOutcome::Printed);
        QCOMPARE(MsgBox::texts().size(), 2);
        QCOMPARE(MsgBox::texts().last(), QString::fromUtf8("A impressora esta configurada para imprimir no modo paisagem.\n\r"
                                                            "No entanto é possível imprimir este relatorio no modo retrato.\n\r"
                                                            "Deseja prosseguir?"));
        const QList<QSizeF> sizes = pdfPageSizes(pdf);
        QCOMPARE(sizes.size(), 1);
        // The sheet itself stays landscape, wider than high, and the one portrait page still fits
        // on a single sheet.
        QVERIFY(sizes[0].width() > sizes[0].height());
        QCOMPARE(count("SELECT COUNT(*) FROM HistOrcamento WHERE PEDIDO = '0000900004'"), 1);
        const QStringList pages = pdfPageTexts(pdf);
        if (!pages.isEmpty()) QVERIFY2(pages[0].contains("Total Produtos (REAL)"), qPrintable(pages[0]));
        Printer& p = SystemPrinter();
        // The printer is shared by all slots, so both orientations are allowed again for the next
        // one.
        p.Orientations = Printer::Portrait | Printer::Landscape;
    }

    // A print that does not happen writes no history row.
    void noHistoryRowForAPrintNotDone_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("dialog cancelled") << "cancel";
        QTest::newRow("question answered no") << "no";
        QTest::newRow("file cannot be written") << "unwritable";
    }
    void noHistoryRowForAPrintNotDone() {
        QFETCH(QString, how);
        db().execute("DELETE FROM HistOrcamento WHERE PEDIDO = '0000900004'");
        BudgetPrintFilters filters = only("0000900004");
        filters.updateHistory = true;
        // The folder does not exist, so the file cannot be created there.
        const QString target = how == "unwritable" ? QDir(programs.path()).filePath("naoexiste/orcamento.pdf") : pdf;
        QFile::remove(pdf);
        MsgBox::clearLog();
        MsgBox::queueAnswer(MsgResult::Yes);
        // Only this case reaches the landscape question, so only it needs a second answer.
        if (how == "no") MsgBox::queueAnswer(MsgResult::No);
        PrintDialog::setScripted(true, target);
        if (how == "cancel") PrintDialog::queueAnswer(false);
        else if (how == "no") PrintDialog::queueAnswer(true, Printer::Landscape, Printer::PaperA4, Printer::Landscape);
        else PrintDialog::queueAnswer(true, Printer::Landscape, Printer::PaperA4);
        SystemPrinter().clearTranscript();
        const BudgetPrintOutcome outcome = PrintBudgetDocuments(filters);
        // The unwritable target still gives the outcome Printed. The outcome alone therefore does
        // not prove that a file exists; the missing history row marks the difference.
        QCOMPARE(outcome, how == "unwritable" ? BudgetPrintOutcome::Printed : BudgetPrintOutcome::Stopped);
        QVERIFY(!QFile::exists(pdf) && !QFile::exists(target));
        QCOMPARE(count("SELECT COUNT(*) FROM HistOrcamento WHERE PEDIDO = '0000900004'"), 0);
        // A cancelled dialog has no orientation to hand over, so that case is left out.
        if (how != "cancel") QCOMPARE(SystemPrinter().Orientation, int(Printer::Landscape));  // as the dialog left it
        SystemPrinter().Orientations = Printer::Portrait | Printer::Landscape;
        PrintDialog::setScripted(true, pdf);
    }

    void printFolderAsStored() {
        // Trailing blanks are cut, and the two backslashes become one slash.
        QCOMPARE(ResolvePrintFolder("/kpx\\\\orc   ", "SYBASEANY", "/p"), QString("/kpx/orc"));
        // A relative folder is placed below the programs folder, while an absolute one, as in the
        // next check, ignores it.
        QCOMPARE(ResolvePrintFolder("orcamentos\\sub  ", "SQLITE", "/p"), QString("/p/orcamentos/sub"));
        QCOMPARE(ResolvePrintFolder("/abs/orc", "POSTGRESQL", "/p"), QString("/abs/orc"));
        QCOMPARE(FindCompanyLogo(QDir(programs.path()).filePath("orcamentos"), "02"),
                 QDir(programs.path()).filePath("orcamentos/BMP/02/LOGO.BMP"));
    }
};

// The main it generates also creates the application object that the screen's widgets need. The
// .moc include below is required because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_MAIN(TstDbBudgetDocument)
#include "tst_db_budget_document.moc"
