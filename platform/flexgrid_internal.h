#pragma once
// Private to FlexGrid's own sources (flexgrid*.cpp): the views that show the
// grid and the small helpers several of those files share. Nothing outside
// platform/flexgrid*.cpp includes this; everyone else includes flexgrid.h.

#include "flexgrid.h"

#include <QHeaderView>
#include <QRect>
#include <QStringView>
#include <QTableView>
#include <vector>

namespace kpx {
namespace flexgrid_detail {

class FlexView : public QTableView {
public:
    explicit FlexView(QWidget* parent) : QTableView(parent) {
        horizontalHeader()->hide();
        verticalHeader()->hide();
        for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
            h->setMinimumSectionSize(0);
            h->setSectionResizeMode(QHeaderView::Fixed);
            h->setHighlightSections(false);
        }
        verticalHeader()->setDefaultSectionSize(FlexGrid::kDefaultRowHeight / FlexGrid::kTwipsPerPixel);
        horizontalHeader()->setDefaultSectionSize(FlexGrid::kDefaultColWidth / FlexGrid::kTwipsPerPixel);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setWordWrap(false);
        // A cell too narrow for its text clips it, as the users' grids
        // always did, instead of replacing its end by an ellipsis.
        setTextElideMode(Qt::ElideNone);
        setTabKeyNavigation(false);
        setCornerButtonEnabled(false);
    }
    // Typing letters must not search a million rows.
    void keyboardSearch(const QString&) override {}
};

inline KpxError capacityError() {
    return KpxError(ErrGridCapacity, QStringLiteral("A grade não comporta mais linhas"), QStringLiteral("FlexGrid"));
}

// The decimal point cells are read with (see FlexGrid::setNumberDecimalPoint).
extern QChar gDecimalPoint;

// Reads a cell as a number; "1.234,56" with "," as decimal point.
bool parseNumber(QStringView t, QChar point, double* out);

inline Qt::Alignment qtAlignment(int a) {
    Qt::Alignment h = a <= 2 ? Qt::AlignLeft : a <= 5 ? Qt::AlignHCenter : Qt::AlignRight;
    const int v = a % 3;
    return h | (v == 0 ? Qt::AlignTop : v == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
}

inline QColor fromBgr(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The merged blocks of the fixed rows, as rectangles (x = column, y = row).
std::vector<QRect> mergeBlocks(const FlexGrid& g, const std::vector<int>& mergeRows);

} // namespace flexgrid_detail

struct FlexGrid::Views {
    flexgrid_detail::FlexView* main = nullptr;
    flexgrid_detail::FlexView* top = nullptr;
    flexgrid_detail::FlexView* left = nullptr;
    flexgrid_detail::FlexView* corner = nullptr;
    int topH = 0, leftW = 0;
    int hPrev = 0;
};

} // namespace kpx
