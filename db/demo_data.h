#pragma once
// The demo database: a company group with its users, partners, items and
// two years of sales orders, deliveries, invoices and quotas, generated
// from a seed so the same options always give the same rows.
//
// Every order view is a projection of one set of orders, so a figure
// summed by one screen equals the same figure drilled down to its orders:
//  - an order has one status for all its lines: 'A' open, 'E' concluded
//    (delivered and invoiced) or 'S' suspended; single lines may be
//    cancelled ('C');
//  - the analysis views (VIEWPVZONAREPRE, ...REPRECLI, ...ROTAREPRE,
//    ...MERCREPRE, ...DESVREPRE, ...ZONAMERCCR) hold the open and concluded
//    lines twice: once under their status and once under 'T' (every
//    order); suspended and cancelled lines are not in them;
//  - the delivery view VIEWPVDETPEDPAR holds every line with its status,
//    VALORBRUTOT/VALORLIQUIDOT the ordered value and VALORBRUTO/VALORLIQUIDO
//    the open balance;
//  - all lines of an order share its registration and planned day.
// Days are placed around a fixed reference day (an option, never the
// clock), the demo's "today": orders are registered over the 24 months
// that end with the reference month; lines planned before the reference
// day are delivered and invoiced (or late), later ones are open and
// undelivered. The default day stands in the middle of its month, so the
// reference month has both invoicing and open orders.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

#include "database.h"

namespace kpx::db {

inline QDate DefaultDemoReference() { return QDate(2026, 12, 15); }

struct DemoOptions {
    quint64 seed = 1;
    // 1: 250 orders (tests, about a second); N: 250 x N orders. Scale 1000
    // gives some 1.15 million rows in each order-analysis view.
    int scale = 1;
    QDate reference = DefaultDemoReference();
    // Told the name of each table as its filling starts (may be empty).
    std::function<void(const QString&)> progress;
};

// A demo log-in (documented in README).
struct DemoUser {
    QString matricula;
    QString password;
    QString role;
};
const QList<DemoUser>& DemoUsers();

// Drops and creates every table of the schema and fills it; all in one
// transaction. Returns the rows written per table.
QMap<QString, qint64> GenerateDemoData(Database& db, const DemoOptions& options);

} // namespace kpx::db
