// Every registered report screen, queried on the demo data with the wide
// defaults of the screen benchmark (so that each has rows to print: an
// empty result fails, naming the screen) and printed: the figures of its
// total and subtotal lines (bold) end at the columns where the figures of
// its detail lines end, so each stands under its heading; and the
// grand-total lines carry a label.
#include <QtTest>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "budget_print_screen.h"
#include "flexgrid.h"
#include "maskedit.h"
#include "msgbox.h"
#include "printer.h"
#include "query_screen.h"
#include "register_budget_screens.h"
#include "register_invoicing_screens.h"
#include "register_screens.h"
#include "screen_registry.h"
#include "session.h"
#include "testsupport.h"

using namespace kpx;

namespace {

// A printed figure: digits with the thousands dots and a decimal comma, a
// sign or a percent mark, or a field filled with "*".
bool isFigure(const QString& token) {
    static const QRegularExpression re(QStringLiteral("^[-+]?\\d[\\d.]*(,\\d+)?%?$|^\\*+$"));
    return re.match(token).hasMatch();
}

struct ReportLine {
    int page = 0;
    QString text;
    bool bold = false;
};

// The lines of every page as fixed-pitch text, with their weight.
QList<ReportLine> printedLines(const Printer& p) {
    QList<ReportLine> out;
    for (int page = 1; page <= p.pageCount(); ++page) {
        const QStringList text = p.pageText(page);
        QSet<int> boldLines;
        for (const auto& t : p.transcript()) {
            if (t.page != page || !t.bold || t.text.trimmed().isEmpty()) continue;
            Printer probe;
            probe.FontName = t.fontName;
            probe.FontSize = t.fontSize;
            boldLines.insert(int(std::lround(t.y / probe.TextHeight("H"))));
        }
        for (int i = 0; i < text.size(); ++i) out.append({page, text[i], boldLines.contains(i)});
    }
    return out;
}

struct Token {
    int start = 0, end = 0;  // 0-based columns, end exclusive
    QString text;
};

QList<Token> tokens(const QString& line) {
    QList<Token> out;
    static const QRegularExpression re(QStringLiteral("\\S+"));
    auto it = re.globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        out.append({int(m.capturedStart()), int(m.capturedEnd()), m.captured()});
    }
    return out;
}

// The figures a line ends with (its label comes before them).
QList<Token> trailingFigures(const QString& line) {
    QList<Token> all = tokens(line), out;
    for (int i = int(all.size()) - 1; i >= 0 && isFigure(all[i].text); --i) {
        // A value after a caption ("Nro. de Pedidos: 236") belongs to the label.
        if (i > 0 && all[i - 1].text.endsWith(QLatin1Char(':'))) break;
        out.prepend(all[i]);
    }
    return out;
}

} // namespace

class TstDbReportAlignment : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDatabase> tdb;
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        // The demo and company the wide defaults are written for (the
        // reference outputs' own).
        tdb = test::openDemoSession(1, QStringLiteral("ADMIN"));
        test::useCompany(QStringLiteral("01"));
    }
    void cleanupTestCase() { tdb.reset(); }

    void totalsStandUnderTheDetailFigures_data() {
        registerSalesOrderScreens();
        registerInvoicingScreens();
        registerBudgetScreens();
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("options");  // "optName=index"
        const char* keys[] = {"111",   "112",   "113",   "115",   "118",   "119",   "1114",  "117",   "1228",  "116",
                              "1113",  "114",   "1111",  "1110",  "1112",  "1211",  "1212",  "1213",  "1214",  "1215",
                              "1218",  "1216",  "1217",  "1219",  "12110", "12111", "12112", "1234",  "12316", "12311",
                              "1221",  "1222",  "1223",  "12313", "12314", "12315", "12212", "12214", "12210", "12211",
                              "12216", "12217", "1229",  "1224",  "1225",  "1226",  "1227",  "12213", "12215", "1238",
                              "12310", "1236",  "1235",  "1239",  "1231",  "1232",  "12312", "1233",  "12317", "1237",
                              "135",   "136",   "137"};
        for (const char* k : keys) {
            const QString key = QString::fromLatin1(k);
            QTest::newRow(k) << key << QStringList();
            // Every summary level ("Resumo") the screen offers.
            std::unique_ptr<QWidget> w(FindScreen(key)());
            for (int i = 0; w && w->findChild<QRadioButton*>(QStringLiteral("optResumo_%1").arg(i)); ++i)
                QTest::addRow("%s resumo %d", k, i) << key << QStringList{QStringLiteral("optResumo=%1").arg(i)};
        }
        // The zone screen's totals per company.
        QTest::newRow("111 empresa") << "111" << QStringList{QString::fromUtf8("optOpçãoEmp=1")};
    }
    void totalsStandUnderTheDetailFigures() {
        QFETCH(QString, key);
        QFETCH(QStringList, options);
        QVERIFY(HasScreen(key));
        std::unique_ptr<QWidget> w(FindScreen(key)());
        auto* s = qobject_cast<QueryScreen*>(w.get());
        QVERIFY2(s && s->cmdImprimir(), qPrintable("screen " + key + " is not a report screen"));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1200, 700);
        w->show();
        MsgBox::clearLog();
        QString missing;
        QVERIFY2(test::applyWideDefaults(w.get(), key, &missing), qPrintable("screen " + key + ": no box " + missing));
        // "name=value": an option group's option, or a box's text.
        for (const QString& o : options) {
            const QString name = o.section('=', 0, 0), value = o.section('=', 1);
            if (w->findChild<QRadioButton*>(name + "_0")) test::clickOption(w.get(), name, value.toInt());
            else if (auto* box = w->findChild<MaskEdit*>(name)) test::typeDate(box, value);
            else if (auto* list = w->findChild<QComboBox*>(name)) {
                list->setCurrentIndex(value.toInt());
                emit list->activated(value.toInt());
            }
            else if (auto* line = w->findChild<QLineEdit*>(name)) line->setText(value);
            else QFAIL(qPrintable("no box " + name));
        }
        s->cmdConsultar()->click();
        QVERIFY2(s->cmdImprimir()->isEnabled(), qPrintable(QStringLiteral("screen %1 (%2) has nothing to print: %3")
                                                                .arg(key, options.join(' '), MsgBox::texts().join(" | "))));
        MsgBox::clearLog();
        const QString pdf = dir.filePath(key + ".pdf");
        const Printer& p = test::printToPdf(s->cmdImprimir(), pdf);
        QVERIFY2(p.pageCount() > 0, qPrintable(MsgBox::texts().join(" | ")));

        const QList<ReportLine> lines = printedLines(p);
        QSet<int> detailEnds;
        for (const ReportLine& l : lines)
            if (!l.bold)
                for (const Token& t : tokens(l.text))
                    if (isFigure(t.text)) detailEnds.insert(t.end);
        int boldFigures = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const ReportLine& l = lines[i];
            if (!l.bold) continue;
            // The detail lines above it, for the message.
            QStringList above;
            for (int j = i - 1; j >= 0 && above.size() < 2; --j)
                if (!lines[j].bold && !lines[j].text.trimmed().isEmpty()) above.prepend(lines[j].text);
            for (const Token& t : trailingFigures(l.text)) {
                ++boldFigures;
                QVERIFY2(detailEnds.contains(t.end),
                         qPrintable(QString("page %1: \"%2\" ends at column %3, where no detail figure ends:\n%4\n%5")
                                        .arg(l.page)
                                        .arg(t.text)
                                        .arg(t.end)
                                        .arg(above.join('\n'), l.text)));
            }
        }
        if (boldFigures == 0) return;  // a report without bold totals
        // The grand total: the last bold block with figures has a label.
        int last = int(lines.size()) - 1;
        while (last >= 0 && !(lines[last].bold && !trailingFigures(lines[last].text).isEmpty())) --last;
        QVERIFY(last >= 0);
        bool labelled = false;
        for (int i = last; i >= 0 && lines[i].bold && !lines[i].text.trimmed().isEmpty(); --i) {
            const QList<Token> all = tokens(lines[i].text);
            if (all.size() > trailingFigures(lines[i].text).size()) labelled = true;
        }
        QVERIFY2(labelled, qPrintable(lines[last].text));
    }
};

QTEST_MAIN(TstDbReportAlignment)
#include "tst_db_report_alignment.moc"
