/*
 * Builds the SQL that counts served customers and the portfolio, and answers single counts from
 * what was read. The caller sets the filter, runs the slot list, stores its counts and sets the
 * bound; load() then runs the grouped statements into hashes and the portfolio rows, and active()
 * and served() only look things up there. The served statements share conditions(), so they count
 * within the same selection, while the portfolio has its own conditions.
 */
#include "customer_coverage.h"

#include "database.h"
#include "dialect.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

const QString CustomerCoverage::kView = QStringLiteral("VIEWFTREPFAMITEM");

// Applied both when a count is stored and when it is looked up, so "01  " from one statement and
// "01" from another meet on the same entry.
QString CustomerCoverage::key(const QString& code) { return TrimTrailingBlanks(code); }

namespace {
// `column` equal to a row's key, or within the range when the key is null.
void keyOrRange(SqlConditions& c, const QString& column, const QString& key, const QString& from, const QString& to) {
    if (!key.isNull()) c.value(column + " =", key);
    else c.value(column + " >=", from).value(column + " <=", to);
}
} // namespace

QString CustomerCoverage::conditions(const QString& zone, const QString& rep, const QString& slot) const {
    // A null key keeps its range; any other text (blank codes included) is
    // the row's key.
    const QString v = kView + QLatin1Char('.');
    // A month slot takes the place of the month range here. A family slot leaves that range alone
    // and takes the place of the family range further down.
    const bool monthSlot = f_.slotColumn == QLatin1String("ANOMES");
    SqlConditions c;
    keyOrRange(c, v + "ANOMES", monthSlot ? slot : QString(), f_.monthFrom, f_.monthTo);
    c.is(v + "TIPO = 'F'").value(v + "EMPRESA >=", f_.companyFrom).value(v + "EMPRESA <=", f_.companyTo);
    keyOrRange(c, v + "ZONA", zone, f_.zoneFrom, f_.zoneTo);
    keyOrRange(c, v + "REPRESENTANTE", rep, f_.repFrom, f_.repTo);
    if (!monthSlot && !slot.isNull()) c.value(v + f_.slotColumn + " =", slot);
    else if (f_.familyRange) c.value(v + "FAMILIA >=", f_.familyFrom).value(v + "FAMILIA <=", f_.familyTo);
    // The state is that of the representative, matched by type and code in SUPAEMPR. EXISTS only
    // tests for him, so the view's rows are not multiplied as a join could do.
    return c.permitted(v + "EMPRESA", f_.user)
        .is("EXISTS (SELECT * FROM SUPAEMPR " +
            SqlConditions()
                .is("SUPAEMPR.AEMPR_TIPO = " + v + "TIPOREP")
                .is("SUPAEMPR.AEMPR_CODIGO = " + v + "REPRESENTANTE")
                .value(QStringLiteral("SUPAEMPR.AEMPR_ESTADO >="), f_.stateFrom)
                .value(QStringLiteral("SUPAEMPR.AEMPR_ESTADO <="), f_.stateTo) +
            ")");
}

// Leaves out bound_, since the bound is made from the slots this list returns. Its order is the
// slot order, and its counts also serve as the served customers per slot in the totals.
QString CustomerCoverage::slotListSql() const {
    const QString slot = slotColumn();
    return QStringLiteral(" SELECT ") + slot + " AS " + f_.slotColumn + ", COUNT(DISTINCT " + kView +
           ".CLIENTE) AS QUANTIDADE  FROM " + kView + ", PERMISSAOV " + conditions() + " GROUP BY " + slot + " ORDER BY " +
           slot;
}

// The slot is returned as EMPRESA whatever column it comes from. ORDER BY uses column positions:
// 2,1 is zone then slot, and 2,3,1 is zone, representative, slot. bound_ is appended straight
// after the conditions, so it must be text that can continue them, or empty.
QString CustomerCoverage::mainSql(int level) const {
    const QString v = kView + QLatin1Char('.');
    const QString slot = slotColumn();
    const QString served = ", COUNT(DISTINCT " + v + "CLIENTE) AS QUANTIDADE  FROM " + kView + ", PERMISSAOV " + conditions() + bound_;
    if (level == 0)
        return QStringLiteral(" SELECT ") + slot + " AS EMPRESA, " + v + "ZONA AS xParam" + served + " GROUP BY " + slot + ", " +
               v + "ZONA ORDER BY 2,1 ";
    return QStringLiteral(" SELECT ") + slot + " AS EMPRESA, " + v + "ZONA AS xParam1, " + v + "REPRESENTANTE AS xParam" +
           served + " GROUP BY " + slot + ", " + v + "ZONA, " + v + "REPRESENTANTE ORDER BY 2,3,1 ";
}

// The portfolio per representative and the zone he serves, with whether
// the representative and the zone lie in the screen's ranges (compared by
// the server, as the conditions of the counts compare them).
QString CustomerCoverage::portfolioSql() const {
    auto status = [](const char* inactive) {
        return QStringLiteral("SUM(CASE WHEN EXISTS (SELECT * FROM VIEWSTATUSEMP  WHERE VIEWSTATUSEMP.INATIVO = '") +
               QLatin1String(inactive) + "'  AND  ARQCLIENTE.AEMPR_STATUS = VIEWSTATUSEMP.STATUS) THEN 1 ELSE 0 END)";
    };
    // The representative and zone ranges are returned as flags instead of limiting the rows,
    // because a representative's own portfolio ignores them while the zone counts need them. Each
    // flag depends only on the grouped columns, so MAX just carries it through the grouping.
    // Period, company and family play no part, and served counts do not look at status, so served
    // customers can outnumber active ones.
    return QStringLiteral(" SELECT ARQCLIENTE.AEMPR_REPR AS REPR, SUPADREP.ADREP_ZONA_ATUA AS ZONA, ") + status("N") +
           " AS ATIVOS, " + status("S") + " AS INATIVOS, " +
           "MAX(CASE WHEN ARQCLIENTE.AEMPR_REPR >= " + SqlQuote(f_.repFrom) +
           " AND ARQCLIENTE.AEMPR_REPR <= " + SqlQuote(f_.repTo) +
           " THEN 1 ELSE 0 END) AS NAFAIXAREP, " + "MAX(CASE WHEN SUPADREP.ADREP_ZONA_ATUA >= " + SqlQuote(f_.zoneFrom) +
           " AND SUPADREP.ADREP_ZONA_ATUA <= " + SqlQuote(f_.zoneTo) + " THEN 1 ELSE 0 END) AS NAFAIXAZONA " +
           " FROM SUPAEMPR ARQCLIENTE, SUPADREP  WHERE ARQCLIENTE.AEMPR_TIPO = 'C' " +
           "  AND  SUPADREP.ADREP_TIPO = 'R'  AND  ARQCLIENTE.AEMPR_REPR = SUPADREP.ADREP_CODIGO " +
           "  AND  EXISTS (SELECT * FROM SUPAEMPR  WHERE SUPAEMPR.AEMPR_TIPO = 'R' " +
           "  AND  SUPAEMPR.AEMPR_CODIGO = ARQCLIENTE.AEMPR_REPR " + "  AND  SUPAEMPR.AEMPR_ESTADO >= " +
           SqlQuote(f_.stateFrom) + "  AND  SUPAEMPR.AEMPR_ESTADO <= " + SqlQuote(f_.stateTo) + ") " +
           " GROUP BY ARQCLIENTE.AEMPR_REPR, SUPADREP.ADREP_ZONA_ATUA ";
}

// load() reads these by position, so a change in order or number has to be made there too: three
// statements at level 0, five at level 1.
QStringList CustomerCoverage::countStatements(int level) const {
    const QString v = kView + QLatin1Char('.');
    // Despite its alias, CLIENTESATIVOS holds served customers; active ones come from ATIVOS in
    // the portfolio statement.
    const QString from = ", COUNT(DISTINCT " + v + "CLIENTE) AS CLIENTESATIVOS  FROM " + kView + ", PERMISSAOV " +
                         conditions() + bound_;
    QStringList sql;
    sql << QStringLiteral(" SELECT ") + v + "ZONA AS ZONA" + from + " GROUP BY " + v + "ZONA ";
    if (level == 1) {
        sql << QStringLiteral(" SELECT ") + v + "ZONA AS ZONA, " + v + "REPRESENTANTE AS REPR" + from + " GROUP BY " + v +
                   "ZONA, " + v + "REPRESENTANTE ";
        // Needed only for the zone subtotals. At level 0 the main statement already returns zone
        // by slot.
        sql << QStringLiteral(" SELECT ") + v + "ZONA AS ZONA, " + slotColumn() + " AS SLOT" + from + " GROUP BY " + v +
                   "ZONA, " + slotColumn() + " ";
    }
    sql << QStringLiteral(" SELECT COUNT(DISTINCT ") + v + "CLIENTE) AS CLIENTESATIVOS  FROM " + kView + ", PERMISSAOV " +
               conditions() + bound_;
    sql << portfolioSql();
    return sql;
}

void CustomerCoverage::clear() {
    slots_.clear();
    zones_.clear();
    reps_.clear();
    zoneSlots_.clear();
    all_ = 0;
    portfolio_.clear();
}

// Clears everything but slots_, which the caller has filled from the slot list before this runs.
void CustomerCoverage::load(int level) {
    zones_.clear();
    reps_.clear();
    zoneSlots_.clear();
    all_ = 0;
    portfolio_.clear();
    const QStringList sql = countStatements(level);
    Database& db = Session.db();
    int i = 0;
    for (Recordset rs = db.openRecordset(sql[i++]); !rs.eof(); rs.moveNext())
        zones_[key(rs.text(QStringLiteral("ZONA")))] = rs.integer(QStringLiteral("CLIENTESATIVOS"));
    if (level == 1) {
        for (Recordset rs = db.openRecordset(sql[i++]); !rs.eof(); rs.moveNext())
            reps_[key2(rs.text(QStringLiteral("ZONA")), rs.text(QStringLiteral("REPR")))] =
                rs.integer(QStringLiteral("CLIENTESATIVOS"));
        for (Recordset rs = db.openRecordset(sql[i++]); !rs.eof(); rs.moveNext())
            zoneSlots_[key2(rs.text(QStringLiteral("ZONA")), rs.text(QStringLiteral("SLOT")))] =
                rs.integer(QStringLiteral("CLIENTESATIVOS"));
    }
    {
        // No GROUP BY, so the statement gives a single row with the distinct customers of the
        // whole selection.
        Recordset rs = db.openRecordset(sql[i++]);
        if (!rs.eof()) all_ = rs.integer(QStringLiteral("CLIENTESATIVOS"));
    }
    for (Recordset rs = db.openRecordset(sql[i++]); !rs.eof(); rs.moveNext()) {
        Portfolio p;
        p.rep = key(rs.text(QStringLiteral("REPR")));
        p.zone = key(rs.text(QStringLiteral("ZONA")));
        p.active = rs.integer(QStringLiteral("ATIVOS"));
        p.inactive = rs.integer(QStringLiteral("INATIVOS"));
        p.repInRange = rs.integer(QStringLiteral("NAFAIXAREP")) != 0;
        p.zoneInRange = rs.integer(QStringLiteral("NAFAIXAZONA")) != 0;
        portfolio_.push_back(std::move(p));
    }
}

qint64 CustomerCoverage::active(PortfolioOf of, const QString& rep, const QString& zone, CustomerStatus status) const {
    const bool wantActive = status == CustomerStatus::Active;
    const QString r = key(rep), z = key(zone);
    qint64 n = 0;
    // Adds up portfolio rows, one per representative and zone. If two representatives in range
    // serve a zone with 30 and 50 active customers, the zone has 80. The zone case does not test
    // the zone range, and the representative case tests neither range.
    for (const Portfolio& p : portfolio_) {
        bool hit;
        if (of == PortfolioOf::Representative) hit = p.rep == r;
        else if (of == PortfolioOf::Zone) hit = p.repInRange && p.zone == z;
        else hit = p.repInRange && p.zoneInRange;
        if (hit) n += wantActive ? p.active : p.inactive;
    }
    return n;
}

// `code` is the representative or the slot, depending on `by`, and the whole selection ignores
// both arguments. A key that was not loaded gives 0, which is right for a group without invoices.
qint64 CustomerCoverage::served(ServedBy by, const QString& code, const QString& zone) const {
    if (by == ServedBy::Zone) return zones_.value(key(zone));
    if (by == ServedBy::RepresentativeInZone) return reps_.value(key2(zone, code));
    if (by == ServedBy::ZoneInSlot) return zoneSlots_.value(key2(zone, code));
    if (by == ServedBy::Slot) return slots_.value(key(code));
    return all_;
}

} // namespace kpx
