/*
 * Refills a grid from a query in one pass: the headings are written and measured first, then each
 * record is turned into cells by the caller's function and appended as a row, and last the spare
 * width goes to one column. The grid stays disabled and hidden until it is complete.
 */
#include "maintenance_grid.h"

#include <QApplication>

#include "database.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "hourglass.h"
#include "session.h"

namespace kpx {

namespace {
constexpr int kLeft = 1, kCentre = 4;
} // namespace

void LoadMaintenanceGrid(FlexGrid* g, QWidget* form, const MaintenanceGridSpec& spec, const QString& sql,
                         const MaintenanceGridRow& row, const std::function<void(int rows)>& loaded) {
    Hourglass busy;
    g->setEnabled(false);
    g->hide();
    const int cols = spec.headings.size();
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(1);
    g->setCols(cols);
    for (int c = 0; c < cols; ++c) g->setColWidth(c, 0);
    std::vector<int> align(cols, kLeft);
    for (int c = 0; c < cols; ++c) {
        QString h = spec.headings[c];
        if (h.startsWith(QLatin1Char('^'))) align[c] = kCentre;
        if (h.startsWith(QLatin1Char('^')) || h.startsWith(QLatin1Char('<'))) h.remove(0, 1);
        if (c == spec.sizedColumn) PrepareCell(g, form, 0, c, align[c], spec.sizedFor);
        if (c < spec.visible) PrepareCell(g, form, 0, c, align[c], h);
        g->setTextMatrix(0, c, h);
    }
    int r = 0;
    for (Recordset rs = Session.db().openRecordset(sql); !rs.eof(); rs.moveNext()) {
        std::vector<bool> underline(cols, false);
        const QStringList cells = row(rs, underline);
        // r counts the records, so the first one makes the grid two rows long and lands in row 1,
        // under the heading.
        g->setRows(++r + 1);
        for (int c = 0; c < cols; ++c) {
            if (c < spec.visible) PrepareCell(g, form, r, c, align[c], cells.value(c));
            g->setTextMatrix(r, c, cells.value(c));
            if (underline[c]) g->setCellFontUnderline(true);
        }
    }
    // r stays 0 here, so the callback can still tell an empty read from the blank row.
    if (r == 0) g->setRows(2);
    if (loaded) loaded(r);
    g->setFixedRows(1);
    int total = 0;
    // With a grid of 5000 twips and visible columns adding up to 4000, the widened column gains
    // 600; from 4600 on nothing changes.
    for (int c = 0; c < spec.visible; ++c) total += g->colWidth(c);
    if (total < g->widthTwips() - 400)
        g->setColWidth(spec.widened, g->colWidth(spec.widened) + g->widthTwips() - 400 - total);
    g->setEnabled(true);
    g->show();
}

} // namespace kpx
