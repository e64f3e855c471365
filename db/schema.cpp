/*
 * Holds one in-memory definition of tables and turns it into SQL for either engine. The column
 * functions and the areas' Add functions fill the list, which Definition() builds on first use and
 * then shares unchanged. CreateSchema and CreateMissingIndexes walk that list to issue DDL. The
 * insert functions look up table and column in it, so a value is checked and written by its
 * column's kind before the database sees it.
 */
#include "schema.h"

#include <QSet>

#include "dialect.h"

namespace kpx::db {

// The freight expenses per type (schema_freight_expenses.cpp).
void AddFreightExpenseTables(Schema& s);

namespace {
// For Amount and Quantity the width carries the precision and the scale the decimals; the other
// kinds leave the scale at 0.
Column make(const QString& name, ColumnKind kind, int width = 0, int scale = 0) {
    Column c;
    c.name = name;
    c.kind = kind;
    c.width = width;
    c.scale = scale;
    return c;
}

// SqlDate and SqlDateTime take the engine as this text, not as the enum; whatever is not
// PostgreSQL counts as SQLite.
QString kindOf(Engine engine) { return engine == Engine::PostgreSQL ? Kind::PostgreSQL : Kind::SQLite; }

KpxError badValue(const QString& what) { return KpxError(ErrTypeMismatch, what, QStringLiteral("kpx_db")); }
} // namespace

Column Code(const QString& name, int width) { return make(name, ColumnKind::Code, width); }
Column Text(const QString& name, int width) { return make(name, ColumnKind::Text, width); }
Column Month(const QString& name) { return make(name, ColumnKind::Month, 6); }
Column Day(const QString& name) { return make(name, ColumnKind::Day, 8); }
Column Amount(const QString& name, int precision, int scale) { return make(name, ColumnKind::Amount, precision, scale); }
Column Quantity(const QString& name, int precision, int scale) { return make(name, ColumnKind::Quantity, precision, scale); }
Column Integer(const QString& name) { return make(name, ColumnKind::Integer); }
Column Date(const QString& name) { return make(name, ColumnKind::Date); }
Column DateTime(const QString& name) { return make(name, ColumnKind::DateTime); }
Column Memo(const QString& name) { return make(name, ColumnKind::Memo); }
// Works on its own copy, so it can wrap any of the functions above, as in Required(Code("CODIGO",
// 1)).
Column Required(Column c) {
    c.notNull = true;
    return c;
}

// The pointer leads into this table's own list and holds only while that list is not changed.
const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const Schema& Definition() {
    // A function-local static is initialised once, even when several threads call first. Nothing
    // changes the list afterwards, which keeps the pointers from FindTable and Table::column
    // valid.
    static const Schema schema = [] {
        Schema s;
        AddCoreTables(s);
        AddLookupTables(s);
        AddSalesOrderTables(s);
        AddItemAndOrderTables(s);
        AddBudgetTables(s);
        AddQuotaViewTables(s);
        AddFamilyViewTables(s);
        AddInvoicingViewTables(s);
        AddBudgetCostTables(s);
        AddPeriodFamilyViewTables(s);
        AddFinancialViewTables(s);
        AddCustomerVariationTables(s);
        AddRepQuotaInvoicingTables(s);
        AddQuotaPairingTables(s);
        AddFirstSaleViewTables(s);
        AddPortfolioEvolutionTables(s);
        AddStockViewTables(s);
        AddRepCrossTabTables(s);
        AddNoteTypeInvoicingTables(s);
        AddCustomerReturnTables(s);
        AddRegionInvoicingTables(s);
        AddFreightExpenseTables(s);
        AddSalesSummaryTables(s);
        AddRegionYearlyTables(s);
        AddRepVariationTables(s);
        AddOverdueRankingTables(s);
        AddCustomerViewTables(s);
        // Stays last: AddIndex passes silently over a table that is not in the list yet.
        AddGroupedReadIndexes(s);
        return s;
    }();
    return schema;
}

void AddIndex(Schema& s, const QString& table, const QStringList& columns) {
    for (Table& t : s)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) {
            // The same columns in another order count as a different index. New ones go to the end
            // because the position gives the name: an entry put in front would turn <table>_I1
            // into <table>_I2, and CreateMissingIndexes goes by those names.
            if (!t.indexes.contains(columns)) t.indexes.append(columns);
            return;
        }
}

const Table* FindTable(const QString& name) {
    for (const Table& t : Definition())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// A code of width 5 becomes CHAR(5) on PostgreSQL and CHAR(5) COLLATE RTRIM on SQLite; an
// Amount(17,2) becomes NUMERIC(17,2) or REAL.
QString ColumnType(const Column& c, Engine engine) {
    const bool pg = engine == Engine::PostgreSQL;
    switch (c.kind) {
    case ColumnKind::Code:
    case ColumnKind::Month:
    case ColumnKind::Day:
        // The suite's servers ignore trailing blanks when comparing codes;
        // bpchar does so on PostgreSQL, the RTRIM collation on SQLite.
        return QStringLiteral("CHAR(%1)").arg(c.width) + (pg ? QString() : QStringLiteral(" COLLATE RTRIM"));
    case ColumnKind::Text:
        return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case ColumnKind::Amount:
    case ColumnKind::Quantity:
        return pg ? QStringLiteral("NUMERIC(%1,%2)").arg(c.width).arg(c.scale) : QStringLiteral("REAL");
    case ColumnKind::Integer:
        return QStringLiteral("INTEGER");
    case ColumnKind::Date:
        return QStringLiteral("DATE");
    case ColumnKind::DateTime:
        return QStringLiteral("TIMESTAMP");
    case ColumnKind::Memo:
        return QStringLiteral("TEXT");
    }
    // The switch covers every ColumnKind; a new kind needs its own case, or its column would be
    // created without a type.
    return QString();
}

QString CreateTableSql(const Table& t, Engine engine) {
    QStringList parts;
    for (const Column& c : t.columns)
        parts << c.name + ' ' + ColumnType(c, engine) + (c.notNull ? QStringLiteral(" NOT NULL") : QString());
    // A table with an empty key list, such as LOGAMPED, gets no key clause and so accepts
    // duplicate rows.
    if (!t.primaryKey.isEmpty()) parts << QStringLiteral("PRIMARY KEY (") + t.primaryKey.join(QStringLiteral(", ")) + ')';
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t.name + QStringLiteral(" (") +
           parts.join(QStringLiteral(", ")) + ')';
}

QStringList CreateIndexSql(const Table& t) {
    QStringList out;
    // One arg call fills both places of %1, the index name and the table name.
    for (qsizetype i = 0; i < t.indexes.size(); ++i)
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_I%2 ON %1 (%3)")
                   .arg(t.name)
                   .arg(i + 1)
                   .arg(t.indexes[i].join(QStringLiteral(", ")));
    return out;
}

// A table that already exists keeps its present columns, since IF NOT EXISTS skips it; a changed
// definition reaches it only with dropFirst.
void CreateSchema(Database& db, bool dropFirst) {
    const Engine engine = db.engine();
    // Dropping a table takes its indexes with it, so these need no statement of their own.
    if (dropFirst)
        for (const Table& t : Definition()) db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + t.name);
    for (const Table& t : Definition()) {
        db.execute(CreateTableSql(t, engine));
        for (const QString& sql : CreateIndexSql(t)) db.execute(sql);
    }
}

// The tables must exist already; this creates indexes only.
QStringList CreateMissingIndexes(Database& db) {
    QSet<QString> present;
    const QString names = db.engine() == Engine::PostgreSQL
                              ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
    // Both sides are compared in upper case, because PostgreSQL folds unquoted names: VNDATITM_I1
    // is listed there as vndatitm_i1.
    for (Recordset rs = db.openRecordset(names); !rs.eof(); rs.moveNext()) present.insert(rs.text(0).trimmed().toUpper());
    QStringList created;
    for (const Table& t : Definition()) {
        const QStringList sql = CreateIndexSql(t);
        bool added = false;
        for (qsizetype i = 0; i < sql.size(); ++i) {
            // Must follow the numbering in CreateIndexSql, so that name and sql[i] mean the same
            // index. The name alone decides whether it is present; its columns are not compared.
            const QString name = QStringLiteral("%1_I%2").arg(t.name).arg(i + 1);
            if (present.contains(name.toUpper())) continue;
            db.execute(sql[i]);
            created << name;
            added = true;
        }
        // Once per table, after the last of its new indexes.
        if (added) db.execute(QStringLiteral("ANALYZE ") + t.name);
    }
    return created;
}

QString SqlValue(const Column& c, const QVariant& value, Engine engine) {
    // Comes before the kind is looked at, so a NOT NULL column also gets NULL here and the engine
    // is left to refuse it.
    if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
    const QString kind = kindOf(engine);
    switch (c.kind) {
    case ColumnKind::Code:
    case ColumnKind::Month:
    case ColumnKind::Day:
    case ColumnKind::Text:
    case ColumnKind::Memo: {
        QString text;
        // 15 March 2024 becomes 202403 in a Month column and 20240315 in the other text kinds. A
        // text is not reformatted: '2024-03' has 7 characters and fails the width check of a
        // Month.
        if (value.typeId() == QMetaType::QDate)
            text = value.toDate().toString(c.kind == ColumnKind::Month ? QStringLiteral("yyyyMM") : QStringLiteral("yyyyMMdd"));
        else
            text = value.toString();
        // Width 0, as Memo has, means no limit. The check is made before padding, so nothing is
        // cut off.
        if (c.width > 0 && text.size() > c.width)
            throw badValue(QStringLiteral("%1: '%2' is longer than %3").arg(c.name, text).arg(c.width));
        return SqlQuote(c.padded() ? text.leftJustified(c.width, QLatin1Char(' ')) : text);
    }
    case ColumnKind::Amount:
    case ColumnKind::Quantity:
    case ColumnKind::Integer: {
        const int type = value.typeId();
        // Fixed notation keeps exponents out of the SQL: 1234.5 at scale 2 is written 1234.50. For
        // an Integer column 2.5 is rounded to 3.
        if (type == QMetaType::Double || type == QMetaType::Float)
            return c.kind == ColumnKind::Integer ? QString::number(qRound64(value.toDouble()))
                                                 : QString::number(value.toDouble(), 'f', c.scale);
        // Whole numbers and numeric texts go as written (exact).
        const QString text = value.toString().trimmed();
        bool ok = false;
        // The conversion only tests the text; the text itself is returned, so no digits are lost.
        // '1,5' and an empty text raise.
        text.toDouble(&ok);
        if (!ok) throw badValue(QStringLiteral("%1: '%2' is no number").arg(c.name, text));
        return text;
    }
    case ColumnKind::Date: {
        // A QDateTime loses its time of day here.
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (!d.isValid()) throw badValue(QStringLiteral("%1: no date").arg(c.name));
        return SqlDate(d.toString(QStringLiteral("ddMMyyyy")), kind);
    }
    case ColumnKind::DateTime: {
        // A plain date stands for the start of that day.
        const QDateTime dt = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (!dt.isValid()) throw badValue(QStringLiteral("%1: no date and time").arg(c.name));
        return SqlDateTime(dt.toString(QStringLiteral("ddMMyyyyHHmmss")), kind);
    }
    }
    return QStringLiteral("NULL");
}

QString InsertSql(const QString& table, const Row& row, Engine engine) {
    const Table* t = FindTable(table);
    if (!t) throw badValue(QStringLiteral("no table %1 in the schema").arg(table));
    QStringList names, values;
    for (const auto& [name, value] : row) {
        const Column* c = t->column(name);
        if (!c) throw badValue(QStringLiteral("no column %1 in %2").arg(name, t->name));
        // Takes the spelling of the definition, whatever letter case the caller used.
        names << c->name;
        values << SqlValue(*c, value, engine);
    }
    return QStringLiteral("INSERT INTO ") + t->name + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + ')';
}

void InsertRow(Database& db, const QString& table, const Row& row) { db.execute(InsertSql(table, row, db.engine())); }

void InsertRows(Database& db, const QString& table, const QList<Row>& rows) {
    QStringList sql;
    sql.reserve(rows.size());
    for (const Row& r : rows) sql << InsertSql(table, r, db.engine());  // check all before writing
    // The statements are complete by now, so a bad value in the last row raises before the
    // transaction opens.
    db.transaction([&] {
        for (const QString& s : sql) db.executeInTransaction(s);
    });
}

} // namespace kpx::db
