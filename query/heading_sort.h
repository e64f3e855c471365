#pragma once
// The heading-click sort of a result grid. A click on a heading row that
// reacts sorts every data row by the column a rule maps the clicked column
// to: itself, or a hidden column at an offset that holds the plain value
// (a number without its format, a date as YYYYMMDD, a key). Numbers,
// dates (DD/MM/YYYY) and texts are each compared as such.
//
// One direction flag per screen: it starts false, flips at every sort and
// is never reset (neither by a new query nor by "Limpar"). A rule sorts
// ascending while the flag is false, descending after it flips; a rule with
// `descendingFirst` the other way round.
//
//   sort_ = new HeadingSort(grid(), this);
//   sort_->addRule({0, 1, 0, HeadingSort::Text});          // keys as text
//   sort_->addRule({4, 8, 5, HeadingSort::Number});        // 4..8 by 9..13
//   sort_->setRows({0, 1});
#include <QObject>
#include <QPointer>
#include <functional>
#include <set>
#include <vector>

namespace kpx {

class FlexGrid;

class HeadingSort : public QObject {
    Q_OBJECT
public:
    enum Kind {
        Generic,     // numbers first, in order, then texts ignoring case
        Number,      // a text that is no number counts as 0
        Text,        // case-sensitive text
        TextNoCase,  // text ignoring case
        Date,        // DD/MM/YYYY (texts that are no date come first)
    };
    struct Rule {
        int firstCol = 0;            // clicked columns firstCol..lastCol
        int lastCol = 0;
        int offset = 0;              // sorted column = clicked + offset
        Kind kind = Generic;
        bool descendingFirst = false;
    };

    explicit HeadingSort(FlexGrid* grid, QObject* parent = nullptr);

    void addRule(const Rule& r) { rules_.push_back(r); }
    // Drops every rule (screens whose layout changes with an option).
    void clearRules() { rules_.clear(); }
    // The heading rows whose clicks sort (default: row 0).
    void setRows(const std::set<int>& rows) { rows_ = rows; }
    // Sorting allowed now (e.g. not in a summary the screen excludes).
    void setEnabledWhen(std::function<bool()> f) { enabled_ = std::move(f); }

    // The sort of a click on (row, col); false when nothing was sorted.
    bool clickAt(int row, int col);
    bool toggle() const { return toggle_; }

signals:
    void sorted(int column);

private:
    void onClick();

    QPointer<FlexGrid> grid_;
    std::vector<Rule> rules_;
    std::set<int> rows_{0};
    std::function<bool()> enabled_;
    bool toggle_ = false;
};

} // namespace kpx
