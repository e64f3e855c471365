#pragma once
// The stand-in database: the suite's tables and views that the programs
// read (views are plain tables here) and the programs' own tables, defined
// once and created from that one definition on SQLite and PostgreSQL.
//
// Kinds of column and how each engine stores them:
//   Code(n)      fixed-width code, blank-padded: CHAR(n) (COLLATE RTRIM on
//                SQLite, so 'A1' and 'A1   ' find the same row)
//   Text(n)      variable text: VARCHAR(n)
//   Month        the suite's 'YYYYMM' text, as a code of 6
//   Day          the suite's 'YYYYMMDD' text, as a code of 8
//   Amount(p,s)  money, Quantity(p,s) quantities: NUMERIC(p,s) on
//                PostgreSQL, REAL on SQLite (no division truncates)
//   Integer      whole number
//   Date, DateTime  real dates of the programs' own tables
//   Memo         long text
//
// Areas add their tables in their own source file (schema_<area>.cpp) with
// one function called from Definition() in schema.cpp.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

#include "database.h"

namespace kpx::db {

enum class ColumnKind { Code, Text, Month, Day, Amount, Quantity, Integer, Date, DateTime, Memo };

struct Column {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int width = 0;  // characters, or the precision of a number
    int scale = 0;  // decimals of a number
    bool notNull = false;
    // Codes, months and days are stored blank-padded to their width.
    bool padded() const {
        return kind == ColumnKind::Code || kind == ColumnKind::Month || kind == ColumnKind::Day;
    }
    bool numeric() const {
        return kind == ColumnKind::Amount || kind == ColumnKind::Quantity || kind == ColumnKind::Integer;
    }
};

Column Code(const QString& name, int width);
Column Text(const QString& name, int width);
Column Month(const QString& name);
Column Day(const QString& name);
Column Amount(const QString& name, int precision = 17, int scale = 2);
Column Quantity(const QString& name, int precision = 17, int scale = 3);
Column Integer(const QString& name);
Column Date(const QString& name);
Column DateTime(const QString& name);
Column Memo(const QString& name);
// The same column, NOT NULL.
Column Required(Column c);

struct Table {
    QString name;     // as the SQL texts write it; created unquoted
    QString purpose;  // one line: what it holds, who writes it
    bool suite = true;  // false: one of the programs' own tables
    QList<Column> columns;  // in the order the statements rely on
    QStringList primaryKey;
    // Indexes the statements that read it rely on, each its columns in order.
    QList<QStringList> indexes = {};
    // Column by name, case-insensitively; null when absent.
    const Column* column(const QString& name) const;
};

using Schema = QList<Table>;

// Every table, in creation order. Built once.
const Schema& Definition();
// A table by name, case-insensitively; null when absent.
const Table* FindTable(const QString& name);

// The areas' contributions (one per source file).
void AddCoreTables(Schema& s);
void AddLookupTables(Schema& s);
void AddSalesOrderTables(Schema& s);
void AddItemAndOrderTables(Schema& s);
void AddBudgetTables(Schema& s);
void AddQuotaViewTables(Schema& s);
void AddFamilyViewTables(Schema& s);
void AddInvoicingViewTables(Schema& s);
void AddBudgetCostTables(Schema& s);
void AddPeriodFamilyViewTables(Schema& s);
void AddFinancialViewTables(Schema& s);
void AddCustomerVariationTables(Schema& s);
void AddRepQuotaInvoicingTables(Schema& s);
void AddQuotaPairingTables(Schema& s);
void AddFirstSaleViewTables(Schema& s);
void AddPortfolioEvolutionTables(Schema& s);
void AddStockViewTables(Schema& s);
// Adds an index to a table another area defined (nothing when absent).
void AddIndex(Schema& s, const QString& table, const QStringList& columns);
void AddRepCrossTabTables(Schema& s);
void AddNoteTypeInvoicingTables(Schema& s);
void AddCustomerReturnTables(Schema& s);
void AddRegionInvoicingTables(Schema& s);
void AddSalesSummaryTables(Schema& s);
void AddRegionYearlyTables(Schema& s);
void AddRepVariationTables(Schema& s);
void AddOverdueRankingTables(Schema& s);
void AddCustomerViewTables(Schema& s);
// Covering indexes of the views some screens group whole (after every table).
void AddGroupedReadIndexes(Schema& s);

// The column type of an engine ("CHAR(5) COLLATE RTRIM", "NUMERIC(17,2)"...).
QString ColumnType(const Column& c, Engine engine);
// CREATE TABLE IF NOT EXISTS ... for one table.
QString CreateTableSql(const Table& t, Engine engine);
// CREATE INDEX IF NOT EXISTS ... for each index of a table (named
// <table>_I<n>, n from 1).
QStringList CreateIndexSql(const Table& t);

// Creates every table and index that does not exist yet (so it may run on a
// database that already holds them). With dropFirst every table of the definition is
// dropped before, which empties it.
void CreateSchema(Database& db, bool dropFirst = false);

// Creates the indexes of the definition a database made earlier lacks and
// analyses their tables, so the planner weighs them at once. Returns the
// names of the indexes created.
QStringList CreateMissingIndexes(Database& db);

// One row's values by column name. Unnamed columns stay NULL.
using Row = QList<std::pair<QString, QVariant>>;

// The SQL literal of a value for a column: codes padded to their width,
// texts quoted through SqlQuote, numbers with '.' as decimal mark, QDate /
// QDateTime as the engine's date literal, null QVariant as NULL. A text or
// code longer than its column, or an unknown column, raises KpxError 13.
QString SqlValue(const Column& c, const QVariant& value, Engine engine);
// INSERT INTO <table> (<cols>) VALUES (<literals>).
QString InsertSql(const QString& table, const Row& row, Engine engine);
// Inserts one row (its own transaction).
void InsertRow(Database& db, const QString& table, const Row& row);
// Inserts several rows of one table in one transaction.
void InsertRows(Database& db, const QString& table, const QList<Row>& rows);

} // namespace kpx::db
