// FlexGrid's view side: what each cell paints like (text, alignment,
// font, colours), bringing the Qt views up to date with the store, the
// fixed rows and columns beside the scrolling view, scrolling (LeftCol,
// TopRow), selection, cell geometry and the mouse and key events.

#include "flexgrid_internal.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace kpx {

using namespace flexgrid_detail;

// ---------------------------------------------------------------- painting

QVariant FlexGrid::cellData(int r, int c, int role) const {
    switch (role) {
    case Qt::DisplayRole:
        return store_.text(r, c);
    case Qt::TextAlignmentRole: {
        int a = store_.style(r, c).align;
        // The cell's own alignment comes first, then the column's. If that is negative or 9 the
        // contents decide: 7 for a text parseNumber() accepts, 1 for others, so a changed decimal
        // point can change the alignment.
        if (a < 0) a = colAlign_[c];
        if (a < 0 || a == 9) {
            double d;
            a = parseNumber(store_.text(r, c), gDecimalPoint, &d) ? 7 : 1;
        }
        return QVariant::fromValue(qtAlignment(a));
    }
    case Qt::FontRole: {
        const auto& s = store_.style(r, c);
        if (s.bold && s.underline) return boldUnderlineFont_;
        if (s.bold) return boldFont_;
        if (s.underline) return underlineFont_;
        return QVariant();
    }
    case Qt::ForegroundRole: {
        const int f = store_.style(r, c).fore;
        return f >= 0 ? QVariant(fromBgr(f)) : QVariant();
    }
    case Qt::BackgroundRole: {
        const int b = store_.style(r, c).back;
        // A colour set on the cell wins over the grey of the fixed area.
        if (b >= 0) return fromBgr(b);
        if (r < fixedRows_ || c < fixedCols_) return QColor(0xF0, 0xF0, 0xF0);
        return QVariant();
    }
    default:
        return QVariant();
    }
}

// ---------------------------------------------------------------- views

void FlexGrid::setRedraw(bool on) {
    // sync() still runs while redraw is off and keeps the views' structure current, but asks for
    // no painting. Marking the data dirty on the way back makes it refresh the merges and repaint
    // all four views.
    redraw_ = on;
    for (QTableView* v : {static_cast<QTableView*>(v_->main), static_cast<QTableView*>(v_->top),
                          static_cast<QTableView*>(v_->left), static_cast<QTableView*>(v_->corner)})
        v->setUpdatesEnabled(on);
    if (on) {
        dataDirty_ = true;
        sync();
    }
}

// Brings the views up to date with the grid in a set order: rows and models, columns, merges,
// selection, scrolling, layout. Each step relies on those before it, and one whose dirty flag is
// clear is skipped.
void FlexGrid::sync() {
    // The calls below raise signals and events that come back into the grid; while syncing_ is
    // set, this method and onViewSelection() return at once and eventFilter() leaves the layout
    // alone.
    if (syncing_) return;
    syncQueued_ = false;
    syncing_ = true;
    // Rows or columns taken away up to the first one shown bring the grid
    // back to its start (a new result is shown from its top); otherwise it
    // stays where it was scrolled.
    const bool backToTop = shrunkRows_ >= 0 && shrunkRows_ <= v_->main->rowAt(0);
    // Both tests must come before the models change, while the views still answer for the old
    // layout. A value of -1 in shrunkRows_ or shrunkCols_ means nothing was taken away.
    const bool backToLeft = shrunkCols_ >= 0 && shrunkCols_ <= v_->main->columnAt(0);
    shrunkRows_ = shrunkCols_ = -1;
    if (structureDirty_) {
        const int nr = rows(), nc = cols();
        // Rows added at the end are announced as an insertion, which keeps the view's scroll
        // position and selection where a reset would not. Going from 100 shown rows to 103
        // announces rows 100 to 102.
        if (appendOnly_ && nc == model_->shownCols_ && nr >= model_->shownRows_) {
            if (nr > model_->shownRows_) {
                model_->beginInsertRows(QModelIndex(), model_->shownRows_, nr - 1);
                model_->shownRows_ = nr;
                model_->endInsertRows();
            }
        } else {
            model_->beginResetModel();
            model_->shownRows_ = nr;
            model_->shownCols_ = nc;
            model_->endResetModel();
        }
        fixedModel_->beginResetModel();
        fixedModel_->shownRows_ = std::min(fixedRows_, nr);
        fixedModel_->shownCols_ = nc;
        fixedModel_->endResetModel();
        applyRows();
        columnsDirty_ = true;
        // A model reset drops the view's selection, so it has to be set again from the grid's own
        // fields.
        selectionDirty_ = true;
        structureDirty_ = false;
        appendOnly_ = true;
    }
    if (columnsDirty_) applyColumns();
    if (dataDirty_) applyMerges();
    if (selectionDirty_) applySelection();
    // This must follow applySelection(), which puts the scroll bars back to the values it found.
    if (backToTop) v_->main->verticalScrollBar()->setValue(0);
    if (backToLeft) v_->main->horizontalScrollBar()->setValue(0);
    // Needs the topH and leftW computed above, and the final scroll values, which it copies to the
    // fixed views.
    layoutViews();
    if (dataDirty_ && redraw_) {
        for (QTableView* v : {static_cast<QTableView*>(v_->main), static_cast<QTableView*>(v_->top),
                              static_cast<QTableView*>(v_->left), static_cast<QTableView*>(v_->corner)})
            v->viewport()->update();
    }
    dataDirty_ = false;
    syncing_ = false;
}

void FlexGrid::applyRows() {
    const int nr = rows();
    // Only rows whose visibility can have changed are visited, so the cost does not grow with the
    // grid. Going from 3 fixed rows to 1 visits rows 0 to 3: row 0 stays hidden in the scrolling
    // views and the others are shown.
    const int upto = std::min(nr, std::max(hiddenFixedRows_, fixedRows_) + 1);
    for (int r = 0; r < upto; ++r) {
        v_->main->setRowHidden(r, r < fixedRows_);
        v_->left->setRowHidden(r, r < fixedRows_);
    }
    hiddenFixedRows_ = fixedRows_;
    const int px = kDefaultRowHeight / kTwipsPerPixel;
    // The default height goes in first, so that the heights set for single rows can override it
    // below.
    for (int r = 0; r < std::min(nr, fixedRows_); ++r) {
        v_->top->setRowHeight(r, px);
        v_->corner->setRowHeight(r, px);
    }
    for (const auto& [r, tw] : rowHeights_) {
        // Stopping at the first row past the end needs rowHeights_ to be in ascending row order.
        if (r >= nr) break;
        const int h = tw / kTwipsPerPixel;
        v_->main->setRowHeight(r, h);
        v_->left->setRowHeight(r, h);
        if (r < fixedRows_) {
            v_->top->setRowHeight(r, h);
            v_->corner->setRowHeight(r, h);
        }
    }
    int topH = 0;
    // Each height is turned into pixels before it is added, as it was for the rows themselves, so
    // rounding cannot make the sum differ from them.
    for (int r = 0; r < std::min(nr, fixedRows_); ++r) topH += rowHeight(r) / kTwipsPerPixel;
    v_->topH = topH;
}

void FlexGrid::applyColumns() {
    columnsDirty_ = false;
    const int nc = cols();
    int leftW = 0;
    for (int c = 0; c < nc; ++c) {
        // A width of less than one pixel rounds down to 0 and hides the column.
        const int px = colWidths_[c] / kTwipsPerPixel;
        const bool fixed = c < fixedCols_;
        const bool zero = px <= 0;
        for (QTableView* v : {static_cast<QTableView*>(v_->main), static_cast<QTableView*>(v_->top)}) {
            // Each column shows on one side only: fixed ones in left and corner, the others in
            // main and top. Because main and top get the same widths and hidden columns, one
            // scroll value fits both.
            v->setColumnHidden(c, fixed || zero);
            if (!fixed && !zero) v->setColumnWidth(c, px);
        }
        for (QTableView* v : {static_cast<QTableView*>(v_->left), static_cast<QTableView*>(v_->corner)}) {
            v->setColumnHidden(c, !fixed || zero);
            if (fixed && !zero) v->setColumnWidth(c, px);
        }
        if (fixed && !zero) leftW += px;
    }
    v_->leftW = leftW;
}

void FlexGrid::applyMerges() {
    v_->top->clearSpans();
    v_->corner->clearSpans();
    for (const QRect& b : mergeBlocks(*this, mergeRowFlags_)) {
        // A block that crosses from the key columns into the others is
        // shown as two blocks, one on each side.
        if (b.left() < fixedCols_) {
            // With 2 fixed columns, a block one row high over columns 1 to 4 leaves only column 1
            // here, which needs no span, while the top view gets one over columns 2 to 4.
            const int right = std::min(b.right(), fixedCols_ - 1);
            if (right > b.left() || b.height() > 1)
                v_->corner->setSpan(b.top(), b.left(), b.height(), right - b.left() + 1);
        }
        if (b.right() >= fixedCols_) {
            const int left = std::max(b.left(), fixedCols_);
            if (b.right() > left || b.height() > 1)
                v_->top->setSpan(b.top(), left, b.height(), b.right() - left + 1);
        }
    }
}

void FlexGrid::applySelection() {
    selectionDirty_ = false;
    QItemSelectionModel* sm = v_->main->selectionModel();
    // The selection is cut down to the scrolling cells. One that lies wholly in the fixed rows
    // gives r1 greater than r2, as with row 0 under one fixed row (1 and 0), and the view then
    // shows none.
    const int r1 = std::max(std::min(row_, rowSel_), fixedRows_), r2 = std::min(std::max(row_, rowSel_), rows() - 1);
    const int c1 = std::max(std::min(col_, colSel_), fixedCols_), c2 = std::min(std::max(col_, colSel_), cols() - 1);
    if (r1 > r2 || c1 > c2) {
        sm->clear();
        return;
    }
    // The view's current cell is the RowSel, ColSel end of the selection, which is also how
    // onViewSelection() reads it back.
    const int cr = std::clamp(rowSel_, r1, r2), cc = std::clamp(colSel_, c1, c2);
    // A current cell set from code never scrolls the grid (the view would
    // bring it into sight): only TopRow, LeftCol and the user do.
    QScrollBar* hb = v_->main->horizontalScrollBar();
    QScrollBar* vb = v_->main->verticalScrollBar();
    const int h = hb->value(), v = vb->value();
    sm->setCurrentIndex(model_->index(cr, cc), QItemSelectionModel::NoUpdate);
    // Without focus only the highlight goes; the current cell stays set in the view.
    if (highlightWithFocus_ && !v_->main->hasFocus()) sm->clearSelection();
    else sm->select(QItemSelection(model_->index(r1, c1), model_->index(r2, c2)), QItemSelectionModel::ClearAndSelect);
    hb->setValue(h);
    vb->setValue(v);
}

void FlexGrid::setHighlightWithFocus(bool on) {
    highlightWithFocus_ = on;
    selectionDirty_ = true;
    sync();
}

// The opposite way to applySelection(): takes a selection made in the view into the grid's fields.
// Changes that sync() itself makes are ignored, or the clipped selection would overwrite the
// grid's own.
void FlexGrid::onViewSelection() {
    if (syncing_) return;
    QItemSelectionModel* sm = v_->main->selectionModel();
    const QModelIndex cur = sm->currentIndex();
    if (!cur.isValid()) return;
    int top = cur.row(), bottom = cur.row(), left = cur.column(), right = cur.column();
    for (const QItemSelectionRange& range : sm->selection()) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    rowSel_ = cur.row();
    colSel_ = cur.column();
    // The current cell is the moving end, so the start is the opposite edge. Dragging from row 8
    // up to row 3 gives top 3 and bottom 8 with row 3 current, hence row_ 8 and rowSel_ 3.
    row_ = cur.row() == top ? bottom : top;
    col_ = cur.column() == left ? right : left;
}

// The corners may come in either order, since applySelection() sorts them; the second one becomes
// the current cell.
void FlexGrid::setBigSelection(int r1, int c1, int r2, int c2) {
    row_ = r1;
    col_ = c1;
    rowSel_ = r2;
    colSel_ = c2;
    selectionDirty_ = true;
    sync();
}

void FlexGrid::layoutViews() {
    // The fixed rows and columns are views of their own beside the main
    // view, which holds the scroll bars; they follow its scrolling.
    FlexView* m = v_->main;
    const int lw = v_->leftW, th = v_->topH;
    const QRect main(lw, th, std::max(0, width() - lw), std::max(0, height() - th));
    if (m->geometry() != main) m->setGeometry(main);
    // The main viewport, without its scroll bars, in the grid's coordinates: the top and left
    // views end where the cells end and not beside a scroll bar.
    const QRect vp = m->viewport()->geometry().translated(main.topLeft());
    v_->corner->setGeometry(0, 0, lw, th);
    v_->top->setGeometry(vp.x(), 0, vp.width(), th);
    v_->left->setGeometry(0, vp.y(), lw, vp.height());
    v_->corner->setVisible(lw > 0 && th > 0);
    v_->top->setVisible(th > 0);
    v_->left->setVisible(lw > 0);
    v_->top->horizontalScrollBar()->setValue(m->horizontalScrollBar()->value());
    v_->left->verticalScrollBar()->setValue(m->verticalScrollBar()->value());
}

void FlexGrid::resizeEvent(QResizeEvent*) { layoutViews(); }

int FlexGrid::leftCol() {
    sync();
    const int c = v_->main->columnAt(0);
    // With no column at the view's edge, the first one that can scroll is reported.
    return c < 0 ? fixedCols_ : c;
}

void FlexGrid::setLeftCol(int c) {
    checkCell(0, c);
    sync();
    // sync() has to come first, as the header's positions are those of the columns last applied. A
    // fixed column counts as the first scrolling one, and the scroll bar limits the value, so a
    // column near the end may not reach the left edge.
    v_->main->horizontalScrollBar()->setValue(v_->main->horizontalHeader()->sectionPosition(std::max(c, fixedCols_)));
}

int FlexGrid::topRow() {
    sync();
    const int r = v_->main->rowAt(0);
    return r < 0 ? fixedRows_ : r;
}

void FlexGrid::setTopRow(int r) {
    checkCell(r, 0);
    sync();
    v_->main->verticalScrollBar()->setValue(v_->main->verticalHeader()->sectionPosition(std::max(r, fixedRows_)));
}

// The answer holds the column in x and the row in y, or -1 in both where there is no cell.
QPoint FlexGrid::cellAt(const QPoint& pos) {
    sync();
    for (QTableView* v : {static_cast<QTableView*>(v_->corner), static_cast<QTableView*>(v_->top),
                          static_cast<QTableView*>(v_->left), static_cast<QTableView*>(v_->main)}) {
        if (!v->isVisible()) continue;
        const QPoint p = v->viewport()->mapFrom(this, pos);
        // The viewport leaves out the scroll bars, so a point on one of them belongs to no cell.
        if (!v->viewport()->rect().contains(p)) continue;
        const QModelIndex i = v->indexAt(p);
        return i.isValid() ? QPoint(i.column(), i.row()) : QPoint(-1, -1);
    }
    return QPoint(-1, -1);
}

QRect FlexGrid::cellRect(int r, int c) {
    checkCell(r, c);
    sync();
    const bool fr = r < fixedRows_, fc = c < fixedCols_;
    QTableView* v = fr ? (fc ? static_cast<QTableView*>(v_->corner) : v_->top)
                       : (fc ? static_cast<QTableView*>(v_->left) : v_->main);
    const QRect rr = v->visualRect(v->model()->index(r, c));
    // A cell in a hidden row or column has an empty rectangle; any other is moved to the grid's
    // coordinates and cut to its bounds.
    if (rr.isEmpty()) return QRect();
    return QRect(v->viewport()->mapTo(this, rr.topLeft()), rr.size()).intersected(rect());
}

// Watches focus on the main view and size and mouse events on viewports. It returns false on every
// path, so the views still handle each event themselves.
bool FlexGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == v_->main) {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            if (highlightWithFocus_) {
                // The view's selection is only what shows: the grid's own
                // Row, Col and selection stay as they were.
                selectionDirty_ = true;
                sync();
            }
            if (e->type() == QEvent::FocusIn) emit gotFocus();
            else emit lostFocus();
        }
        return false;
    }
    auto* vp = qobject_cast<QWidget*>(o);
    if (!vp) return false;
    const auto type = e->type();
    if (type == QEvent::Resize && o == v_->main->viewport()) {
        // Scroll bars that come or go resize the viewport without resizing the grid, and the fixed
        // views must follow. During sync() this is left to the layout at its end.
        if (!syncing_) layoutViews();
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    QTableView* view = qobject_cast<QTableView*>(vp->parentWidget());
    if (!view) return false;
    const QModelIndex idx = view->indexAt(me->position().toPoint());
    // Set before any signal below, so that a handler finds the cell under the mouse, or -1 when
    // there is none.
    mouseRow_ = idx.isValid() ? idx.row() : -1;
    mouseCol_ = idx.isValid() ? idx.column() : -1;
    if (type == QEvent::MouseButtonPress) {
        pressed_ = true;
        if (view != v_->main) {
            // A click on a heading selects its column; on a key cell, its row.
            v_->main->setFocus(Qt::MouseFocusReason);
            if (idx.isValid()) {
                // With 1 fixed row and 10 rows in all, a heading click selects rows 1 to 9 of its
                // column. A press in the corner view only moves the focus.
                if (view == v_->top && rows() > fixedRows_)
                    setBigSelection(fixedRows_, idx.column(), rows() - 1, idx.column());
                else if (view == v_->left && cols() > fixedCols_)
                    setBigSelection(idx.row(), fixedCols_, idx.row(), cols() - 1);
            }
        }
    } else if (type == QEvent::MouseButtonRelease) {
        // A release counts as a click only after a press seen here. The second press of a double
        // click arrives as MouseButtonDblClick and does not set pressed_, so its release emits no
        // further clicked().
        if (pressed_) {
            pressed_ = false;
            emit clicked();
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        emit doubleClicked();
    }
    return false;
}

} // namespace kpx
