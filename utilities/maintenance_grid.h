#pragma once
// The grid of the utilities program's maintenance screens (the code tables
// and the permission screens): a heading row, one row per record read, the
// columns measured to their texts and the room left given to one column.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace kpx {

class FlexGrid;
class Recordset;

struct MaintenanceGridSpec {
    QStringList headings;  // "<" left, "^" centred
    int visible = 0;       // the columns after these are hidden sort keys
    int widened = 0;       // takes the room left in the grid
    QString sizedFor;      // text a centred column is sized for
    int sizedColumn = -1;
};

// One grid row from the read: its cells, and whether each is underlined.
using MaintenanceGridRow = std::function<QStringList(const Recordset& rs, std::vector<bool>& underline)>;

// Refills the grid, measured on `form`, with the rows of `sql` under an
// hourglass; `loaded` (when given) is told the number of rows read before
// the heading row is fixed. A read with no row leaves one empty row.
void LoadMaintenanceGrid(FlexGrid* grid, QWidget* form, const MaintenanceGridSpec& spec, const QString& sql,
                         const MaintenanceGridRow& row, const std::function<void(int rows)>& loaded = {});

} // namespace kpx
