// QueryScreen: the query's lifecycle and its buttons. "Consultar" checks the
// filters, runs the screen's listKeys / fillResult / fillTotals with the
// buttons off and the hourglass on, answers an empty result ("Não existe
// informação ...", "Sem movimento") and the error traps; "Limpar", "Gera
// Arq.", "Fim" and the double-click drill-down.
#include "query_screen_impl.h"

#include "database.h"
#include "session.h"

#include <optional>

namespace kpx {

namespace {
// A figure as the grids show them ("1.234", "-12,50", "98,5 %").
bool isFigure(const QString& text) {
    bool digit = false;
    for (QChar ch : text) {
        if (ch.isDigit()) digit = true;
        else if (!QStringLiteral(".,-+% *").contains(ch)) return false;
    }
    return digit;
}

// The labels of the totals rows ("Total Geral", the subtotals) are never
// cut: a label column narrower than its label is widened, and the result
// grid's column that ends where it ends widens with it, so the totals stay
// under their columns.
void fitTotalLabels(FlexGrid* g, FlexGrid* t, const QFont& font) {
    // Measured as the cells are widened when written (bold cells in bold).
    CellWidths plain(font);
    QFont boldFont = font;
    boldFont.setBold(true);
    CellWidths bold(boldFont);
    for (int r = 0; r < t->rows(); ++r) {
        int first = -1;  // the row's first figure
        for (int c = 0; c < t->cols() && first < 0; ++c)
            if (isFigure(t->textMatrix(r, c).trimmed())) first = c;
        for (int c = 0; c < first; ++c) {
            const QString text = t->textMatrix(r, c).trimmed();
            const int have = t->colWidth(c);
            if (text.isEmpty() || have == 0) continue;
            const int need = t->cellFontBoldAt(r, c) ? bold.of(text) : plain.of(text);
            if (need <= have) continue;
            int end = 0;
            for (int k = 0; k <= c; ++k) end += t->colWidth(k);
            int at = 0;
            for (int k = 0; k < g->cols(); ++k) {
                at += g->colWidth(k);
                if (at > end) break;
                if (at == end && g->colWidth(k) > 0) {
                    g->setColWidth(k, g->colWidth(k) + need - have);
                    break;
                }
            }
            t->setColWidth(c, need);
        }
    }
}
} // namespace

void QueryScreen::consultar() {
    if (running_) return;
    DisableNavButtons(this);
    if (!checkFilters()) {
        EnableNavButtons(this);
        return;
    }
    running_ = true;
    disableQueryButtons();
    {
        Hourglass busy;
        yield();
        for (FlexGrid* g : {grid_, totals_})
            if (g) {
                g->setEnabled(false);
                g->hide();
            }
        noMovement_ = false;
        // The grid is shown once every read of the run is in: each result
        // is read whole. (Without a database the run's first read says so.)
        std::optional<DefaultReadPlan> wholeReads;
        if (Session.AppDatabase) wholeReads.emplace(*Session.AppDatabase, ReadPlan::WholeResult);
        try {
            if (listKeys() == 0) {
                consultar_->setEnabled(true);
                grid_->setFixedRows(0);
                grid_->setRows(1);
                EnableNavButtons(this);
                running_ = false;
                busy.off();
                yield();
                MsgBox::exclamation(u8("Não existe informação para os parâmetros informados."));
                busy.on();
                setFocus();
                if (dates_) dates_->initial->setFocus();
                else if (!chain_.empty()) chain_.front()->setFocus();
                emit queried();
                return;
            }
            bool capacity = false;
            try {
                fillResult();
            } catch (const KpxError& e) {
                if (e.number != ErrGridCapacity) throw;
                capacity = true;
            }
            if (capacity) MsgBox::show(kMsgCapacityQuery);
            if (setup_.noMovement.written && grid_->rows() <= setup_.headingRows && !capacity) writeNoMovement();
            if (noMovement_) {
                // An empty result never stands over the last run's totals.
                if (totals_) resetGrid(totals_, 1);
            } else {
                fillTotals();
            }
            finishRun(!noMovement_);
        } catch (const KpxError& e) {
            running_ = false;
            busy.off();
            const bool goOn = Trap(e, TrapKind::Screen);
            busy.on();
            if (goOn) {
                // No current record: what was read stands, with its totals.
                try {
                    if (!noMovement_) fillTotals();
                } catch (const KpxError&) {
                }
                finishRun(!noMovement_ && grid_->rows() > setup_.headingRows);
            } else {
                // A lock, or an error already shown: the screen stays usable
                // so the user can try again or leave.
                giveBack();
            }
            emit queried();
            return;
        }
    }
    running_ = false;
    emit queried();
}

void QueryScreen::giveBack() {
    for (FlexGrid* g : {grid_, totals_})
        if (g) {
            g->setEnabled(false);
            g->hide();
        }
    imprimir_->setEnabled(false);
    geraArq_->setEnabled(false);
    setPrintButtonsEnabled(false);
    consultar_->setEnabled(true);
    EnableNavButtons(this);
    consultar_->setFocus();
}

void QueryScreen::finishRun(bool withData) {
    imprimir_->setEnabled(withData);
    geraArq_->setEnabled(withData);
    setPrintButtonsEnabled(withData);
    const int heading = setup_.headingRows;
    // The chosen variant's columns are hidden whenever rows stand under the
    // headings, "Sem movimento" included.
    if (grid_->rows() > heading) showResult();
    if (grid_->rows() > heading && (withData || setup_.noMovement.shown)) {
        grid_->setFixedRows(heading);
        grid_->setFixedCols(setup_.fixedCols);
        grid_->setRow(heading);
        grid_->setCol(0);
        grid_->setEnabled(true);
        grid_->show();
        grid_->setFocus();
        const int totalsHeading = setup_.totalsHeadingRows > 0 ? setup_.totalsHeadingRows : heading;
        if (totals_ && withData && totals_->rows() > totalsHeading) {
            fitTotalLabels(grid_, totals_, font());
            totals_->setFixedRows(totalsHeading);
            totals_->setFixedCols(setup_.totalsFixedCols);
            totals_->setRow(totalsHeading);
            totals_->setCol(0);
            totals_->setEnabled(true);
            totals_->show();
        }
    }
    consultar_->setEnabled(true);
    yield();
    EnableNavButtons(this);
}

void QueryScreen::resetDefaults() {
    for (auto& d : dateRanges_) {
        d->initial->clearValue();
        d->final->clearValue();
    }
    if (currency_) currency_->box->setText(currency_->spec.clearToDefault ? GetDefaultCurrency().trimmed() : QString());
    for (auto& [box, spec] : textBoxes_) WriteIntoBox(box, spec.defaultValue);
    for (auto& r : codeRanges_) {
        r->initial->setText(r->spec.initialDefault);
        r->final->setText(r->spec.finalDefault);
    }
    for (auto& y : years_) y->box->clearValue();
    for (auto& m : months_) m->box->clearValue();
    for (auto& [c, spec] : checks_) {
        c->setChecked(spec.checkedByDefault);
        if (spec.onChange) spec.onChange(spec.checkedByDefault);
    }
    for (auto& g : options_)
        if (!g->spec.keptOnClear) g->set(g->spec.defaultIndex);
    if (status_) {
        status_->open->setChecked(true);
        status_->done->setChecked(true);
    }
}

void QueryScreen::limpar() {
    if (!keepsButtonsOnClear()) disableQueryButtons();
    for (FlexGrid* g : {grid_, totals_})
        if (g) {
            g->setEnabled(false);
            g->hide();
        }
    validating_ = true;
    resetDefaults();
    clearMore();
    validating_ = false;
    if (!keepsButtonsOnClear()) consultar_->setEnabled(true);
    if (!setup_.clearKeepsFocus && !chain_.empty()) chain_.front()->setFocus();
}

void QueryScreen::fim() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void QueryScreen::geraArquivo() {
    if (grid_->rows() < setup_.exportMinRows) {
        MsgBox::show(QStringLiteral("Dados insuficientes para gerar arquivo"));
        return;
    }
    OpenExport(this, grid_);
}

void QueryScreen::drillOrders(int row, const QString& sql) {
    grid_->setRow(row);
    grid_->setCol(0);
    const QString title = grid_->textMatrix(row, 0) + QStringLiteral(" - ") + grid_->textMatrix(row, 1);
    ShowOrderDrillDown(this, {title, sql}, status_ ? status_->drillKey() : QString());
}

void QueryScreen::onDoubleClick() {
    if (grid_->mouseRow() == 0) return;
    const int row = grid_->rowSel();
    if (row < grid_->fixedRows() || grid_->textMatrix(row, 0).trimmed().isEmpty()) return;
    drillDown(row);
}

void QueryScreen::disableQueryButtons() {
    DisableQueryButtons(this);
    setPrintButtonsEnabled(false);
}

void QueryScreen::enableQueryButtons() {
    EnableQueryButtons(this);
    setPrintButtonsEnabled(true);
}

} // namespace kpx
