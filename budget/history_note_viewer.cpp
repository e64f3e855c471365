/*
 * Runs the caller's SELECT once, cuts the text of its first row into pieces and shows them in a
 * one-column grid inside a dialog. Showing the window or focusing the button both lead to
 * loadGrid, and loadPending_ lets only the first completed load do the work. Errors other than a
 * full grid or a missing record leave that flag set, so a later focus tries again.
 */
#include "history_note_viewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "hourglass.h"
#include "msgbox.h"
#include "rescale.h"
#include "session.h"
#include "waiting.h"

namespace kpx {

namespace {
constexpr int kPiece = 90;

void repaintNow(QWidget* w) {
    w->update();
    Waiting::repaint();
}
} // namespace

HistoryNoteViewer::HistoryNoteViewer(const Lookup& lookup, QWidget* parent) : QDialog(parent), lookup_(lookup) {
    setObjectName(QStringLiteral("frmConsHistOrc"));
    setModal(true);
    cmdFim = new QPushButton(QStringLiteral("&Voltar"), this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    cmdFim->setAutoDefault(false);
    grdconsulta = new FlexGrid(this);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    grdconsulta->setFixedSize(9375 / FlexGrid::kTwipsPerPixel, 2205 / FlexGrid::kTwipsPerPixel);
    grdconsulta->setCols(1);
    grdconsulta->setRows(1);
    grdconsulta->hide();
    lblComentario = new QLabel(this);
    lblComentario->setObjectName(QString::fromUtf8("lblComentário"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 4, 4);
    v->addWidget(grdconsulta, 1);
    v->addWidget(lblComentario);
    v->addWidget(cmdFim, 0, Qt::AlignRight);
    setTabOrder(cmdFim, grdconsulta->view());
    resize(9360 / FlexGrid::kTwipsPerPixel, 2805 / FlexGrid::kTwipsPerPixel);
    cmdFim->installEventFilter(this);
    connect(cmdFim, &QPushButton::clicked, this, &QDialog::close);
}

// A found text gives four rows however short it is, since mid past the end yields an empty string.
// 200 characters become 90, 90, 20 and the empty row; with 300 the third row holds the remaining
// 120.
QStringList HistoryNoteViewer::Rows(const QString& stored, bool found) {
    if (!found) return {QString(), QString()};
    const QString text = TrimTrailingBlanks(stored);
    return {text.left(kPiece), text.mid(kPiece, kPiece), text.mid(2 * kPiece), QString()};
}

void HistoryNoteViewer::loadGrid() {
    Hourglass busy;
    repaintNow(this);
    if (!loadPending_) {
        busy.off();
        return;
    }
    FlexGrid* g = grdconsulta;
    // Shared by the normal end and the two tolerated errors: it shows the grid and clears
    // loadPending_, so none of these cases is read again.
    auto finish = [&] {
        if (g->rows() > 0) {
            g->setFixedRows(0);
            g->setFixedCols(0);
            // Only widens: a column already wider than the grid less 400 twips keeps its width.
            const int least = g->widthTwips() - 400;
            if (g->colWidth(0) < least) g->setColWidth(0, least);
            g->setRow(std::min(1, g->rows() - 1));
            g->setCol(0);
            g->setEnabled(true);
            g->show();
        }
        repaintNow(this);
        loadPending_ = false;
    };
    try {
        Recordset rs = Session.db().openRecordset(lookup_.sql);
        // Back to one empty row before filling. With three pieces the loop below adds three rows,
        // which makes four.
        g->hide();
        g->setFixedRows(0);
        g->setFixedCols(0);
        g->setRows(1);
        g->setCols(1);
        g->clear();
        g->setRow(0);
        const bool found = !rs.eof();
        const QStringList rows = Rows(found ? rs.text(QStringLiteral("Observacao")) : QString(), found);
        rs.close();
        // One row is added per piece while the pieces fill the rows from the
        // first on: the last row stays empty.
        for (int i = 0; i + 1 < rows.size(); ++i) {
            g->addItem(QString());
            PrepareCell(g, this, i, 0, Align::Left, rows[i]);
            g->setTextMatrix(i, 0, rows[i]);
        }
        finish();
    } catch (const KpxError& e) {
        // The rows added before the grid ran full stay and are shown after the message.
        if (e.number == ErrGridCapacity) {
            MsgBox::show(kMsgCapacityList);
            finish();
        } else if (e.number == ErrNoCurrentRecord) {
            finish();
        } else {
            busy.off();
            Trap(e, TrapKind::Dialog);
            return;
        }
    }
    busy.off();
    repaintNow(this);
}

bool HistoryNoteViewer::eventFilter(QObject* o, QEvent* e) {
    // The event is only observed; it still goes on to the base class, so the button takes the
    // focus as usual.
    if (o == cmdFim && e->type() == QEvent::FocusIn) loadGrid();
    return QDialog::eventFilter(o, e);
}

void HistoryNoteViewer::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Keeps the result of RescaleForm, so once it has succeeded a later show does not scale the
    // window again.
    if (!rescaled_) rescaled_ = RescaleForm(this);
    // This may already load the grid through the event filter; the direct call below then finds
    // loadPending_ cleared and returns early.
    cmdFim->setFocus();
    // "Voltar" is first in the tab order: the grid fills as the window shows.
    loadGrid();
}

void HistoryNoteViewer::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (e->key() == Qt::Key_F2) {
        if (FlexGrid::of(QApplication::focusWidget()) == grdconsulta) CopyGridToClipboard(grdconsulta);
        return;
    }
    // The button's autoDefault is off, so Enter is turned into a click here.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && cmdFim->hasFocus()) {
        cmdFim->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The window deletes itself on closing, so the returned pointer must not be used after that.
HistoryNoteViewer* ShowHistoryNoteViewer(const Lookup& lookup, QWidget* parent) {
    auto* w = new HistoryNoteViewer(lookup, parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    Session.LookupTitle = lookup.title;
    w->setWindowTitle(lookup.title);
    // Both from the heights: the window's left edge follows the screen's height.
    const int free = std::max(0, ScreenSize().height() - w->height());
    // With 800 pixels free the window lands at x 100, y 400; a window taller than the screen goes
    // to 0, 0.
    w->move(free / 8, free / 2);
    w->open();
    return w;
}

} // namespace kpx
