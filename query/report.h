#pragma once
// The report frame of the query screens: the 155-column block of Courier
// New 8, its page breaks and the helpers that compose its lines.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace kpx {

class Printer;

// The report: the 155-column block of Courier New 8 and its page breaks.
class Report {
public:
    static constexpr int kWidth = 155;
    static constexpr int kNoPage = 9999;

    Report(Printer& printer, std::function<void(Report&)> header);
    Printer& printer() { return p_; }

    int linesPerPage = 0;
    int lineCount = kNoPage;
    // The line count a page header leaves (0: the lines it printed, the top
    // margin counted as one); some reports count their rules as lines too.
    int fixedHeaderLines = 0;

    // Starts a page when `lineCount + margin >= linesPerPage` (the screen's
    // margin) or when the next `lines` lines would pass the page foot: the
    // font goes back to normal, a new page (none before the first), the
    // header; afterwards `boldAfter` is the font's weight.
    bool breakIfNeeded(int margin, int lines = 1, bool boldAfter = false);
    void newPage();

    // A row of several lines (e.g. wrapped blocks), the page break testing
    // its real line count: a new page when `lineCount + margin` reaches the
    // page or the lines would pass its foot; a row longer than a page goes
    // on over the next pages (under their headers), never past a foot.
    void block(const QStringList& lines, int margin, bool bold = false);

    // One line of text from column 1; counts one.
    void line(const QString& text = QString());
    // One line made of texts at 1-based columns.
    void lineAt(const QList<std::pair<int, QString>>& items);
    void setBold(bool on);
    bool bold() const;
    // A rule across the block, then a tenth of a line down (not counted).
    void rule();

    // Used by the header: lines of the page so far (top margin counted as one).
    int headerLines() const { return headerLines_; }
    // Used by the header: the lines so far count as `n` (reports whose count
    // of the lines before the column headings is not the lines printed).
    void countHeaderLinesAs(int n) { if (inHeader_) headerLines_ = n; }

private:
    Printer& p_;
    std::function<void(Report&)> header_;
    bool inHeader_ = false;
    bool pageTop_ = false;  // nothing printed under the header yet
    int headerLines_ = 0;
};

// Text helpers of the report lines (fields: PadRight and AlignRight of the dialect).
// Places texts at 1-based columns of a line.
QString Compose(const QList<std::pair<int, QString>>& items);
// Texts at 1-based columns as the printer's column positioning places
// them: an item whose column the text before it has already passed goes to
// its column on the next line. Every line the items take (for the page
// break to count them all).
QStringList TabLines(const QList<std::pair<int, QString>>& items);
// A label followed by fixed-width blocks, wrapped at 155 columns: a line is
// printed as soon as it reaches the width, the next starts with `indent`
// blanks; a last line is kept when it holds more than blanks.
QStringList WrapBlocks(const QString& label, const QStringList& blocks, int indent, int width = Report::kWidth);

} // namespace kpx
