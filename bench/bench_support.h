#pragma once
// The result-grid rows the grid and export benchmarks share: a code, a
// name, formatted figures and two raw sort keys, n rows in table BENCH_GRID.
#include <QString>

#include "database.h"

namespace kpx::bench {

inline void CreateGridRows(Database& db, int cols, long n) {
    QString create = "CREATE TABLE BENCH_GRID (C0 CHAR(8), C1 VARCHAR(40)";
    QString select = "SELECT printf('%08d', x), 'Cliente ' || x || ' Comércio Ltda'";
    for (int c = 2; c < cols; ++c) {
        create += QString(", C%1 VARCHAR(20)").arg(c);
        if (c < cols - 2)
            select += QString(", replace(printf('%.2f', (x %% %1) * 13.37), '.', ',')").arg(97 + c * 11);
        else
            select += QString(", printf('%.2f', (x %% %1) * 1.5)").arg(89 + c);
    }
    db.execute(create + ")");
    db.execute(QString("INSERT INTO BENCH_GRID WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s "
                       "WHERE x < %1) ").arg(n) + select.replace("%%", "%") + " FROM s");
}

} // namespace kpx::bench
