/*
 * Lists products by the age of their last sale, measured against a number of days typed by the
 * user, with the stock held of them. checkDays turns the typed text into daysN_, which
 * conditions() puts into both the count and the listing statement, so the check has to pass before
 * either is built. rowCells then turns each record into ten cells, the last three being sort keys,
 * and sortRules points the headings at them. The cell order is shared by the column list, the
 * print positions, rowCells and sortRules, and a change to one needs the others changed too.
 */
#include "stock_without_sales.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "database.h"
#include "dialect.h"
#include "heading_sort.h"
#include "item_search.h"
#include "maskedit.h"
#include "msgbox.h"
#include "pick_list.h"
#include "session.h"
#include "sql_conditions.h"
#include "stock_listing.h"
#include "text.h"

namespace kpx {

namespace {
StockListingScreen::ListingSpec listingSpec() {
    StockListingScreen::ListingSpec s = StockListingSpec(
        QStringLiteral("frmConFatPuv"), QStringLiteral("Produtos em Estoque sem Vendas"), QStringLiteral("mnuConFatPuv"), 9);
    // These follow the four leading columns (company, family, product, description) and so become
    // 4 to 9. The three without a heading, 7 to 9, take the sort keys written by rowCells.
    s.columns.insert(
        s.columns.end(),
        {{.heading = QStringLiteral("Ult. Venda"),
          .headingAlignment = Align::Centre,
          .alignment = Align::Centre,
          .widthModel = QStringLiteral("99/99/9999")},
         {.heading = QStringLiteral("Qtd. em Estoque"), .headingAlignment = Align::RightTop, .alignment = Align::Right},
         {.heading = QStringLiteral("U/M")},
         {},
         {},
         {}});
    // The two numbers are the print positions with and without the company column: the family
    // stands at 5 or, four places further left, at 1. The company has 0 as its second position.
    s.headingLines = {{{1, 0, QStringLiteral("EMP")},
                       {5, 1, u8("FAMÍLIA")},
                       {16, 12, QStringLiteral("PRODUTO")},
                       {89, 85, QStringLiteral("ULT. VENDA")},
                       {101, 97, QStringLiteral("QTD. EM ESTOQUE")},
                       {117, 113, QStringLiteral("U/M")}}};
    // After the two positions comes the index of the cell, then a width where one is needed: cell
    // 5, the quantity, gets 14 places.
    s.rowLines = {{{1, 0, 0}, {5, 1, 1}, {16, 12, 2}, {33, 29, 3}, {89, 85, 4}, {102, 98, 5, 14}, {117, 113, 6}}};
    // Items without an invoice.
    s.itemSearch = [](ItemSearch& search) {
        if (search.chkNF[1]) search.chkNF[1]->setChecked(true);
    };
    return s;
}
} // namespace

StockWithoutSalesScreen::StockWithoutSalesScreen(QWidget* parent) : StockListingScreen(listingSpec(), parent) {
    addCompanies();
    addFamilies();
    addProducts();
    TextBoxSpec days;
    days.name = QStringLiteral("txtDias");
    days.caption = QStringLiteral("Nro. de Dias ");
    days.mask = QStringLiteral("#####");
    days.hint = u8("Informe o número de dias");
    days.check = [this] { return checkDays(); };
    days_ = addTextBox(days);
    status_ = &addStatusOptions({QStringLiteral("sem Vendas"), QStringLiteral("com Vendas")});
    addDetailBox();
    finishListing();
}

bool StockWithoutSalesScreen::withSales() const { return status_->index() == 1; }

// The number of days: digits only, above 0; a refusal keeps the focus in
// the box (the pattern puts it back).
bool StockWithoutSalesScreen::checkDays() {
    // Cleared first, so that a refusal leaves 0 and not the number accepted before. An empty box,
    // "0" and "1 2" are refused; "030" gives 30.
    daysN_ = 0;
    const QString text = static_cast<MaskEdit*>(days_)->value().trimmed();
    bool digits = !text.isEmpty();
    for (QChar c : text)
        if (!c.isDigit()) digits = false;
    const int n = digits ? text.toInt() : 0;
    if (n <= 0) {
        MsgBox::exclamation(u8("Número de dias inválido, verifique e corrija"));
        return false;
    }
    daysN_ = n;
    // Moves the focus just when the check comes from the box itself and "Consultar" is disabled;
    // during validation the focus stays where it is.
    if (!validating() && !cmdConsultar()->isEnabled()) cmdFim()->setFocus();
    return true;
}

// The 0 written here is a value checkDays refuses, so a number has to be typed before the next
// run.
void StockWithoutSalesScreen::clearMore() {
    WriteIntoBox(days_, QStringLiteral("0"));
    daysN_ = 0;
}

// The conditions of both statements. The number of days enters as the
// whole number the check read from the box, never as typed text.
QString StockWithoutSalesScreen::conditions() const {
    // A later date is the greater one, so ">=" keeps the recent sales. With 30 days, both choices
    // include a product last sold exactly 30 days ago.
    const QString op = withSales() ? QStringLiteral(">=") : QStringLiteral("<=");
    return SqlConditions()
        .range(QStringLiteral("VIEWFTPRODULTVENDA.EMPRESA "), companies())
        .range(QStringLiteral("VIEWFTPRODULTVENDA.PRODUTO "), products())
        .is("DATAULTVENDA " + op + " " + SqlDaysAgo(daysN_))
        .is(QStringLiteral("ENGAITCD.AITCD_COD_ITEM   = VIEWFTPRODULTVENDA.PRODUTO"))
        .is(QStringLiteral("VNDADFIT.ADFIT_COD_ITEM   = ENGAITCD.AITCD_COD_ITEM"))
        .range(QStringLiteral("VNDADFIT.ADFIT_FAM_VENDA "), families())
        .is(QStringLiteral("ADMAESTQ.AESTQ_EMPRESA    = VIEWFTPRODULTVENDA.EMPRESA"))
        .is(QStringLiteral("ADMAESTQ.AESTQ_COD_ITEM   = VIEWFTPRODULTVENDA.PRODUTO"))
        .is(QStringLiteral("ADMAESTQ.AESTQ_DATA_ENTRADA <= VIEWFTPRODULTVENDA.DATAULTVENDA"))
        .permitted(QStringLiteral("VIEWFTPRODULTVENDA.EMPRESA"));
}

// The count goes out under the name EMPRESA, although it is no company code. It counts joined rows
// before any grouping: a product with three matching stock rows in one company counts 3, yet fills
// one grid row.
QString StockWithoutSalesScreen::countSql() const {
    return QStringLiteral(" SELECT COUNT(VIEWFTPRODULTVENDA.EMPRESA) AS EMPRESA ") +
           " FROM VIEWFTPRODULTVENDA, ADMAESTQ, ENGAITCD, VNDADFIT, PERMISSAOV " + conditions() + " ORDER BY 1 ";
}

QString StockWithoutSalesScreen::mainSql() const {
    const QString columns = QStringLiteral("VIEWFTPRODULTVENDA.PRODUTO      AS PRODUTO,") +
                            "ENGAITCD.AITCD_DESCRICAO        AS DESCRICAO," + "ENGAITCD.AITCD_UNID_MEDIDA      AS UNIDMEDIDA, ";
    const QString from = QStringLiteral(" FROM VIEWFTPRODULTVENDA, ADMAESTQ, ENGAITCD, VNDADFIT, PERMISSAOV ");
    if (detailed())
        return QStringLiteral(" SELECT VIEWFTPRODULTVENDA.EMPRESA   AS EMPRESA,") + "VNDADFIT.ADFIT_FAM_VENDA     AS FAMILIA," +
               columns + "VIEWFTPRODULTVENDA.DATAULTVENDA AS DTULTVENDA," +
               "SUM(ADMAESTQ.AESTQ_QTD_ESTOQUE)     AS QTDEMESTOQUE " + from + conditions() +
               " GROUP BY VIEWFTPRODULTVENDA.EMPRESA, VNDADFIT.ADFIT_FAM_VENDA, " +
               "VIEWFTPRODULTVENDA.PRODUTO, ENGAITCD.AITCD_DESCRICAO, VIEWFTPRODULTVENDA.DATAULTVENDA, " +
               "ENGAITCD.AITCD_UNID_MEDIDA " + " ORDER BY VIEWFTPRODULTVENDA.EMPRESA, VIEWFTPRODULTVENDA.PRODUTO ";
    // One row per product over the companies: last sales on 20240110 with 5 in stock and on
    // 20240220 with 7 give 20240220 and 12. The day limit is tested on the rows before they are
    // grouped, so MAX and SUM run over the companies that pass it.
    return QStringLiteral(" SELECT VNDADFIT.ADFIT_FAM_VENDA     AS FAMILIA,") + columns +
           "MAX(VIEWFTPRODULTVENDA.DATAULTVENDA) AS DTULTVENDA," + "SUM(ADMAESTQ.AESTQ_QTD_ESTOQUE)     AS QTDEMESTOQUE " +
           from + conditions() + " GROUP BY VNDADFIT.ADFIT_FAM_VENDA, " +
           "VIEWFTPRODULTVENDA.PRODUTO, ENGAITCD.AITCD_DESCRICAO, ENGAITCD.AITCD_UNID_MEDIDA " +
           " ORDER BY VIEWFTPRODULTVENDA.PRODUTO ";
}

bool StockWithoutSalesScreen::rowCells(const Recordset& rs, QStringList& cells) {
    const bool detail = detailed();
    // The summed statement selects no EMPRESA, so the field is read in the detailed listing alone
    // and the cell stays empty otherwise.
    const QString company = detail ? rs.text(QStringLiteral("EMPRESA")) : QString();
    const QString family = rs.text(QStringLiteral("FAMILIA"));
    const QString product = rs.text(QStringLiteral("PRODUTO"));
    const QString day = rs.text(QStringLiteral("DTULTVENDA"));
    const Currency qty = rs.money(QStringLiteral("QTDEMESTOQUE"));
    // Cell 7 joins the codes so that one text comparison sorts by company, family and product in
    // turn; cells 8 and 9 repeat the day as digits and the quantity without separators, which can
    // be compared as numbers.
    cells << company << family << product << rs.text(QStringLiteral("DESCRICAO"))
          << DayFromDigits(day)
          << FormatNumber(qty, QStringLiteral("##,###,##0.00")) << rs.text(QStringLiteral("UNIDMEDIDA"))
          << (detail ? company + family + product : family + product) << day
          << FormatNumber(qty, QStringLiteral("#######0"));
    return true;
}

// A rule gives the first and last heading it covers, the distance to the column compared, and the
// kind of comparison. Distance 4 sends the day (4) to cell 8 and the quantity (5) to cell 9; the
// company (0) with 7 and the family (1) with 6 both reach the joined key in cell 7.
void StockWithoutSalesScreen::sortRules(HeadingSort& sort, bool detailed) {
    if (detailed) {
        sort.addRule({0, 0, 7, HeadingSort::Text});
        sort.addRule({1, 3, 0, HeadingSort::Text});
    } else {
        sort.addRule({1, 1, 6, HeadingSort::Text});
        sort.addRule({2, 3, 0, HeadingSort::Text});
    }
    sort.addRule({4, 5, 4, HeadingSort::Number});
    sort.addRule({6, 6, 0, HeadingSort::Text});
}

QString StockWithoutSalesScreen::printTitle() const {
    const double n = static_cast<MaskEdit*>(days_)->value().trimmed().toInt();
    return (withSales() ? u8("PRODUTOS NO ESTOQUE COM VENDAS NOS ÚLTIMOS ") : u8("PRODUTOS NO ESTOQUE SEM VENDAS NOS ÚLTIMOS ")) +
           FormatNumber(n, QStringLiteral("##,###")) + " DIAS" + (detailed() ? QStringLiteral(" - DETALHADO POR EMPRESA") : QString());
}

} // namespace kpx
