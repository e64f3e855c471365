#pragma once
// The system printer as the reports use it: a page addressed in twips
// (1/1440 inch) with a movable origin (ScaleLeft/ScaleTop), a current
// position, one font at a time, text, rules and pictures, new pages and the
// end of the job. Output goes to a real printer or to a PDF file; every
// string printed is also kept in a transcript, so that a report can be
// checked by what was printed where instead of by pixels.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPrinter;
class QPainter;

namespace kpx {

struct PrintedText {
    int page = 1;
    double x = 0, y = 0;  // twips, in the scale in force when printed
    double left = 0;      // ScaleLeft in force (x - left is the distance from the page's left edge)
    QString text;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
};

struct PrintedPicture {
    int page = 1;
    double x = 0, y = 0, w = 0, h = 0;  // twips, in the scale in force
    QSize size;                          // of the image, in pixels
};

struct PrintedLine {
    int page = 1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool box = false;
};

class Printer {
public:
    enum Orientation { Portrait = 1, Landscape = 2 };
    // Paper sizes as the print dialog reports them (the driver's numbers).
    enum Paper { PaperLetter = 1, PaperA4 = 9, PaperOther = 256 };

    Printer();
    ~Printer();

    // Job settings (chosen in the print dialog).
    int Orientation = Landscape;
    // The orientations the chosen printer can take (a mask of the two).
    // A job in an orientation it cannot take is drawn turned a quarter on
    // the sheet the printer gives, so that nothing falls off the paper.
    int Orientations = Portrait | Landscape;
    bool CanPrint(int orientation) const { return (Orientations & orientation) != 0; }
    int Copies = 1;
    int PaperSize = PaperA4;
    QString DeviceName;     // empty: the default printer
    QString OutputFile;     // when set, the job is written to this PDF file

    // Drawing state, in twips.
    double ScaleLeft = 0;
    double ScaleTop = 0;
    double CurrentX = 0;
    double CurrentY = 0;
    QString FontName = QStringLiteral("Courier New");
    double FontSize = 8;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    QColor ForeColor = Qt::black;
    int DrawWidth = 1;

    double ScaleWidth() const;   // printable width in twips
    double ScaleHeight() const;  // printable height in twips
    double TextWidth(const QString& s) const;
    double TextHeight(const QString& s = QStringLiteral("H")) const;
    int Page() const { return page_; }
    bool started() const { return started_; }
    // False when the job in progress, or the last one, could not reach its
    // printer or file (its pages are in the transcript only).
    bool jobReached() const { return !failed_; }

    // Prints at (CurrentX, CurrentY). With newLine the position moves to the
    // start of the next text line (CurrentX = 0), otherwise CurrentX moves past
    // the text (the ";" form).
    void Print(const QString& text = QString(), bool newLine = true);
    void Line(double x1, double y1, double x2, double y2, bool box = false);
    void PaintPicture(const QImage& img, double x, double y, double w = -1, double h = -1);
    void NewPage();
    void EndDoc();   // ends the job and sends it; a new job can follow
    void KillDoc();  // abandons the job

    // What was printed in the current or last job.
    const std::vector<PrintedText>& transcript() const { return texts_; }
    const std::vector<PrintedLine>& rules() const { return lines_; }
    const std::vector<PrintedPicture>& pictures() const { return pictures_; }
    int pageCount() const { return pagesDone_; }
    // The page as fixed-pitch text: each string is put at column
    // round((x - origin) / charWidth), line round((y - top) / lineHeight).
    // `origin` is 0 of the scale in force (the block's left edge for the
    // centred reports).
    QStringList pageText(int page) const;
    void clearTranscript();

    // Resolves "Courier New" to an installed metric-compatible face.
    static QString resolveFamily(const QString& name);

private:
    void begin();
    void turnPage();
    QFont currentFont() const;
    double toPx(double twips) const;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    bool started_ = false;
    bool failed_ = false;
    int page_ = 1;
    int pagesDone_ = 0;
    std::vector<PrintedText> texts_;
    std::vector<PrintedLine> lines_;
    std::vector<PrintedPicture> pictures_;
    double lastCharWidth_ = 0, lastLineHeight_ = 0;
};

// The print dialog of a main window ("TelaOptImp"): printer choice, copies,
// orientation. Returns false when cancelled. Tests queue answers instead of
// showing the dialog.
class PrintDialog {
public:
    static bool exec(Printer& p, QWidget* parent = nullptr);
    static void setScripted(bool on, const QString& pdfFile = QString());
    // `orientations`: what the chosen printer can take (Printer::Orientations).
    static void queueAnswer(bool accept, int orientation = Printer::Landscape, int paperSize = Printer::PaperA4,
                            int orientations = Printer::Portrait | Printer::Landscape);
};

// The one printer of a program.
Printer& SystemPrinter();

} // namespace kpx
