/*
 * Prints small documents through a Printer and checks them from two sides: the transcript, read
 * back as text lines by page, and the PDF file that EndDoc leaves. One test places text by column
 * and line position, turns a page and looks at text, weight and page count. The other has
 * pdftotext measure where right-aligned figures end on paper, and is skipped where that tool is
 * not installed.
 */
#include <QtTest>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "printer.h"
#include "testsupport.h"

using namespace kpx;

class TstPrinter : public QObject {
    Q_OBJECT
private slots:
    void transcriptAndPdf() {
        QTemporaryDir dir;
        Printer p;
        p.OutputFile = dir.filePath("out.pdf");
        p.Orientation = Printer::Landscape;
        p.FontName = "Courier New";
        p.FontSize = 8;
        const double cw = p.TextWidth("W");
        // A Courier character is 0.6 of its size wide, about 4.8 points or 96 twips at size 8, so
        // 155 columns take about 14880 twips.
        const double block = 155 * cw;
        QVERIFY(block < p.ScaleWidth());
        p.ScaleLeft = -(p.ScaleWidth() - block) / 2;
        p.CurrentY = p.TextHeight("H");
        p.CurrentX = 0;
        p.Print("KPXV -1.1.1- EMPRESA", false);
        p.CurrentX = 138 * cw;
        p.Print(QString::fromUtf8("PÁGINA :"));
        p.FontBold = true;
        p.CurrentX = 10 * cw;
        p.Print("Total Geral");
        p.NewPage();
        p.FontBold = false;
        p.CurrentY = p.TextHeight("H");
        p.Print("second");
        const QStringList page1 = p.pageText(1);
        // The three lines are the blank one passed over by CurrentY, the heading, made of two
        // prints because the first leaves its line open, and the total.
        QCOMPARE(page1.size(), 3);
        QCOMPARE(page1[1], QString("KPXV -1.1.1- EMPRESA").leftJustified(138) + QString::fromUtf8("PÁGINA :"));
        QCOMPARE(page1[2], QString(10, ' ') + "Total Geral");
        QVERIFY(p.transcript()[2].bold);
        QCOMPARE(p.pageText(2).last(), QString("second"));
        QCOMPARE(p.pageCount(), 2);
        p.EndDoc();
        QFile pdf(dir.filePath("out.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        // 155 columns of Courier 8 take about 10.3 inches: they fit a landscape A4.
        QVERIFY(block > 14000 && block < 15500);
    }

    // On paper, a bold line of the fixed-pitch report font keeps the columns
    // of the regular lines: a figure right-aligned at column 150 ends at the
    // same place in both weights.
    void boldLinesKeepTheColumnsOnPaper() {
        const QString tool = QStandardPaths::findExecutable("pdftotext");
        if (tool.isEmpty()) QSKIP("pdftotext is not installed");
        QTemporaryDir dir;
        Printer p;
        p.OutputFile = dir.filePath("pitch.pdf");
        p.Orientation = Printer::Landscape;
        p.FontName = "Courier New";
        p.FontSize = 8;
        const QString line = QString("Total Geral").leftJustified(140) + "123.456,78";
        p.CurrentY = p.TextHeight("H");
        p.Print(QString("Detalhe").leftJustified(140) + "876.543,21");
        p.FontBold = true;
        p.Print(line);
        p.FontItalic = true;
        p.Print(line);
        p.EndDoc();
        QProcess proc;
        proc.start(tool, {"-bbox", p.OutputFile, "-"});
        QVERIFY(proc.waitForFinished(60000));
        const QString html = QString::fromUtf8(proc.readAllStandardOutput());
        QList<double> ends;
        // The pattern takes words made of digits, points and commas, so the labels drop out and
        // one right edge is left for each of the three lines.
        auto it = QRegularExpression("xMax=\"([0-9.]+)\"[^>]*>([0-9.,]+)</word>").globalMatch(html);
        while (it.hasNext()) ends << it.next().captured(1).toDouble();
        QCOMPARE(ends.size(), 3);
        // The edges are in points and a column is about 4.8 of them, so a shift of a single column
        // already fails.
        QVERIFY2(qAbs(ends[1] - ends[0]) < 1.0 && qAbs(ends[2] - ends[0]) < 1.0,
                 qPrintable(QString("%1 %2 %3").arg(ends[0]).arg(ends[1]).arg(ends[2])));
    }
};

QTEST_MAIN(TstPrinter)
#include "tst_printer.moc"
