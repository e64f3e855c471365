#pragma once
// What the query screen's source files share: their includes and a few
// small helpers. Private to those files; screens include query_screen.h.
#include "query_screen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "focus.h"
#include "calendar.h"
#include "help.h"
#include "hourglass.h"
#include "maskedit.h"
#include "menu_table.h"
#include "msgbox.h"
#include "order_drilldown.h"
#include "pick_list.h"
#include "partner_search.h"
#include "currencies.h"
#include "export_grid.h"
#include "grid_helpers.h"
#include "lookups.h"
#include "printer.h"
#include "ranking_chart.h"
#include "rescale.h"
#include "session.h"
#include "text.h"
#include "waiting.h"

namespace kpx {

namespace {
inline void yield() { Waiting::repaint(); }
} // namespace

} // namespace kpx
