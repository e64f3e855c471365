#pragma once
// One pass of a pivot walk over a statement's rows, as every cross-tab of
// the query screens runs it: each row is read into the walk (next / add),
// then the statement is closed and the walk finished, which writes the
// last row and subtotals. The walk's writing callbacks see the caller's
// locals, so they are dropped on the way out, also when the grid's
// capacity stops the run from inside one of them (the totals still run).
//
//   walk_.writeRow = [&] { ... };
//   Recordset rs = Session.db().openRecordset(sql);
//   WalkRecordset(walk_, rs, [&] { walk_.next(...); walk_.add(...); });
#include "database.h"

namespace kpx {

template <class Walk, class Step>
void WalkRecordset(Walk& walk, Recordset& rs, Step&& step) {
    struct DropCallbacks {
        Walk& w;
        ~DropCallbacks() {
            w.writeRow = nullptr;
            w.writeGroup = nullptr;
            w.writeLevel = nullptr;
        }
    } drop{walk};
    for (; !rs.eof(); rs.moveNext()) step();
    rs.close();
    walk.finish();
}

} // namespace kpx
