/*
 * Turns a click on a heading into a sort of the data rows. The rule for the clicked column gives
 * the column to sort by and the kind of comparison, and the shared flag gives the direction. Date
 * cells are rewritten as text keys for the sort and restored right after it. A click that sorts
 * nothing leaves the flag as it was.
 */
#include "heading_sort.h"

#include "flexgrid.h"
#include "query_filters.h"

namespace kpx {

namespace {
// A date cell as a key that sorts as text: marker, YYYYMMDD, separator and
// the cell as shown (texts that are no date sort first, as they were).
const QChar kNoDate(0x01), kDate(0x02), kShown(0x03);

// 05/03/2024 becomes the date marker, 20240305, the separator and 05/03/2024 again. Text after the
// tenth character, such as a time, is put before the separator and so takes part in the order.
QString dateKey(const QString& shown) {
    const QString t = shown.trimmed();
    QString digits;
    if (t.size() >= 10 && t[2] == QLatin1Char('/') && t[5] == QLatin1Char('/'))
        digits = t.left(2) + t.mid(3, 2) + t.mid(6, 4);
    if (DateOfDigits(digits).isValid()) return kDate + YyyyMmDd(digits) + t.mid(10) + kShown + shown;
    return kNoDate + shown;
}

// The key carries the untrimmed text, so the cell gets back exactly what it held.
QString fromDateKey(const QString& key) {
    if (key.startsWith(kNoDate)) return key.mid(1);
    const int at = key.indexOf(kShown);
    return at < 0 ? key : key.mid(at + 1);
}
} // namespace

HeadingSort::HeadingSort(FlexGrid* grid, QObject* parent) : QObject(parent), grid_(grid) {
    connect(grid, &FlexGrid::clicked, this, &HeadingSort::onClick);
}

void HeadingSort::onClick() {
    if (grid_) clickAt(grid_->mouseRow(), grid_->mouseCol());
}

bool HeadingSort::clickAt(int row, int col) {
    if (!grid_ || !rows_.count(row) || col < 0) return false;
    if (enabled_ && !enabled_()) return false;
    if (grid_->rows() <= grid_->fixedRows()) return false;
    const Rule* rule = nullptr;
    // The loop does not stop at a match, so the last rule added wins where ranges overlap.
    for (const Rule& r : rules_)
        if (col >= r.firstCol && col <= r.lastCol) rule = &r;
    if (!rule) return false;
    const int target = col + rule->offset;
    if (target >= grid_->cols()) return false;
    const bool ascending = rule->descendingFirst ? toggle_ : !toggle_;
    int code = 1;
    switch (rule->kind) {
    case Generic: code = 1; break;
    case Number: code = 3; break;
    case TextNoCase: code = 5; break;
    case Text:
    case Date: code = 7; break;
    }
    // Descending is the code after the ascending one: 3 becomes 4 for numbers, 7 becomes 8 for
    // texts and dates.
    if (!ascending) ++code;
    FlexGrid* g = grid_;
    const int first = g->fixedRows(), last = g->rows() - 1;
    if (rule->kind == Date)
        for (int r = first; r <= last; ++r) g->setTextMatrix(r, target, dateKey(g->textMatrix(r, target)));
    g->setRow(first);
    g->setRowSel(first);
    g->setCol(target);
    g->setColSel(target);
    g->setSort(code);
    if (rule->kind == Date)
        for (int r = first; r <= last; ++r) g->setTextMatrix(r, target, fromDateKey(g->textMatrix(r, target)));
    toggle_ = !toggle_;
    emit sorted(target);
    return true;
}

} // namespace kpx
