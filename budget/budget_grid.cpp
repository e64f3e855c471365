/*
 * Fills the deliveries grid of one budget and its totals, and supplies the pieces around it: the
 * widgets, the partner's address lines, the statements that find open budgets and the heading
 * sort. Control centres on LoadBudgetGrid, which reads a row per delivery, has its money and
 * address cells worked out by the small functions above it, and adds up totals in the default
 * currency. Grid columns are known by position: 0-14 are shown and 15-19 hold plain copies for
 * sorting, so the headings, the cell list and the sort rules must change together. The panel's
 * widgets must be built before they are laid out or captioned.
 */
#include "budget_grid.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSet>
#include <QStringList>
#include <vector>

#include "budget_query_common.h"
#include "currencies.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "hourglass.h"
#include "lookups.h"
#include "msgbox.h"
#include "row_names.h"
#include "text.h"
#include "waiting.h"

namespace kpx::budget {

namespace {

// One heading for each shown column, in the order of the cell list in LoadBudgetGrid. Columns 11
// and 13 hold the address numbers and have no heading text, so their width has to be measured on
// something else.
const QStringList& headings() {
    static const QStringList h{u8("Ln"), u8("Ent"), u8("Código de Item"), u8("Rv"), u8("Data Prev."), u8("Qtd."),
                               u8("Desc.(%)"), u8("Moeda"), u8("Valor Unit."), u8("Total"), u8("Descrição"), QString(),
                               u8("End. Ent."), QString(), u8("End. Cob.")};
    return h;
}

// The four number columns take a different alignment code in the heading than in the rows; the
// date in column 4 uses one code for both.
int alignmentOf(int col, bool heading) {
    switch (col) {
    case 4: return 4;
    case 5: case 6: case 8: case 9: return heading ? 6 : 7;
    default: return 1;
    }
}

} // namespace

Currency MultiplyMoney(Currency a, Currency b) { return Currency::product(a, b); }

// The result stays in the currency of the unit value. Quantity 10 at 25.00 with 10 percent off
// gives a gross of 250.00, a discount of 250.00 * 10 / 100 = 25.00, and 225.00 in total.
Currency DeliveryTotal(Currency quantity, Currency unitValue, Currency discountPercent) {
    const Currency gross = MultiplyMoney(quantity, unitValue);
    if (discountPercent.isZero()) return gross;
    return gross - MultiplyMoney(gross, discountPercent) / 100;
}

// The separating blanks are added even around empty parts, so a street with no number and no
// complement is followed by three blanks before the district. A null number becomes empty text and
// is not passed to ToNumber.
QString AddressLine(const QString& street, const QVariant& number, const QString& complement, const QString& district,
                    const QString& city, const QString& state) {
    const QString n = number.isNull() ? QString() : FormatNumber(ToNumber(number), QStringLiteral("#####"));
    return TrimTrailingBlanks(street) + QLatin1Char(' ') + n + QLatin1Char(' ') + TrimTrailingBlanks(complement) +
           QLatin1Char(' ') + TrimTrailingBlanks(district) + QLatin1Char(' ') + TrimTrailingBlanks(city) +
           QLatin1Char(' ') + TrimTrailingBlanks(state);
}

namespace {
// The address of the current row of a statement naming its columns Rua,
// Numero, Complemento, Bairro, Cidade and UF.
PartnerAddress AddressOf(Recordset& rs) {
    // Numero is taken as a raw field, not as text, so that AddressLine can still tell a null
    // number. The recordset must stand on a row.
    return PartnerAddress{rs.text("Rua"), rs.field("Numero"), rs.text("Complemento"), rs.text("Bairro"),
                          rs.text("Cidade"), rs.text("UF")};
}
} // namespace

// Number "00" means the partner's own address and skips the first statement. Another number is
// looked up among the numbered addresses and falls back to the partner's own address when it has
// no row there. Nothing is returned only when the partner has no row either.
std::optional<PartnerAddress> ReadPartnerAddress(const QString& kind, const QString& code, const QString& number,
                                                 Database& db) {
    if (number != QLatin1String("00")) {
        Recordset rs = db.openRecordset(
            " SELECT AENDR_RUA_AV AS Rua, AENDR_NRO AS Numero, AENDR_COMPL AS Complemento, "
            " AENDR_BAIRRO_DIST AS Bairro, AENDR_CIDADE AS Cidade, AENDR_ESTADO AS UF "
            " FROM SUPAEMPR, SUPAENDR WHERE AEMPR_TIPO = AENDR_TIPO_EMPR AND AEMPR_CODIGO = AENDR_CODIGO "
            " AND AEMPR_TIPO = " + SqlQuote(kind) + " AND AEMPR_CODIGO = " + SqlQuote(code) +
            " AND AENDR_NUM_ENDER = " + SqlQuote(number));
        if (rs.first()) return AddressOf(rs);
    }
    Recordset rs = db.openRecordset(
        " SELECT AEMPR_RUA_AV AS Rua, AEMPR_NRO AS Numero, AEMPR_COMPL AS Complemento, "
        " AEMPR_BAIRRO_DIST AS Bairro, AEMPR_CIDADE AS Cidade, AEMPR_ESTADO AS UF "
        " FROM SUPAEMPR WHERE AEMPR_TIPO = " + SqlQuote(kind) + " AND AEMPR_CODIGO = " + SqlQuote(code));
    if (rs.first()) return AddressOf(rs);
    return std::nullopt;
}

// Trailing blanks are dropped so that a padded database value and an unpadded one give the same
// key. The tab keeps the parts apart: without it, "1" with "23" and "12" with "3" would both read
// "123".
QString AddressKeyOf(const AddressKey& key) {
    return TrimTrailingBlanks(key.kind) + QLatin1Char('\t') + TrimTrailingBlanks(key.code) + QLatin1Char('\t') +
           TrimTrailingBlanks(key.number);
}

// Does the work of ReadPartnerAddress for many keys with few statements. The result has one entry
// per distinct AddressKeyOf text, so look it up with that function; an entry without a value means
// that the partner was not found. Database errors go to the caller.
QHash<QString, std::optional<PartnerAddress>> ReadPartnerAddresses(const QList<AddressKey>& keys, Database& db) {
    // Builds the inside of an SQL IN list. An empty set gives empty text, which would leave an
    // invalid "IN ()", so the callers below make sure that there is at least one value.
    auto list = [](const QSet<QString>& values) {
        QString text;
        for (const QString& v : values) {
            if (!text.isEmpty()) text += QLatin1Char(',');
            text += SqlQuote(v);
        }
        return text;
    };
    auto partnerOf = [](const QString& kind, const QString& code) {
        return TrimTrailingBlanks(kind) + QLatin1Char('\t') + TrimTrailingBlanks(code);
    };
    QHash<QString, std::optional<PartnerAddress>> found;
    // The pointers refer to elements of the caller's list, which therefore must not change or go
    // away during this call.
    QHash<QString, const AddressKey*> wanted;  // by AddressKeyOf
    QList<const AddressKey*> own;              // the keys left to the partner's own address
    for (qsizetype at = 0; at < keys.size(); at += RowNames::kCodesPerStatement) {
        // The numbered addresses: the listed kinds, codes and numbers give a
        // few more rows than asked, and only the keys asked are taken.
        QSet<QString> kinds, codes, numbers;
        const qsizetype end = std::min(keys.size(), at + RowNames::kCodesPerStatement);
        for (qsizetype i = at; i < end; ++i) {
            const AddressKey& k = keys[i];
            const QString id = AddressKeyOf(k);
            // A repeated key is asked for once, even when its copies fall in different batches.
            if (wanted.contains(id)) continue;
            wanted.insert(id, &k);
            if (k.number == QLatin1String("00")) {
                own << &k;
                continue;
            }
            kinds.insert(k.kind);
            codes.insert(k.code);
            numbers.insert(k.number);
        }
        // A batch made up of "00" keys and repeats leaves no numbered address to read.
        if (codes.isEmpty()) continue;
        Recordset rs = db.openRecordset(
            " SELECT AEMPR_TIPO AS Tipo, AEMPR_CODIGO AS Codigo, AENDR_NUM_ENDER AS NumEnder, AENDR_RUA_AV AS Rua, "
            " AENDR_NRO AS Numero, AENDR_COMPL AS Complemento, AENDR_BAIRRO_DIST AS Bairro, AENDR_CIDADE AS Cidade, "
            " AENDR_ESTADO AS UF FROM SUPAEMPR, SUPAENDR "
            " WHERE AEMPR_TIPO = AENDR_TIPO_EMPR AND AEMPR_CODIGO = AENDR_CODIGO "
            " AND AEMPR_TIPO IN (" + list(kinds) + ") AND AEMPR_CODIGO IN (" + list(codes) +
            ") AND AENDR_NUM_ENDER IN (" + list(numbers) + ")");
        for (; !rs.eof(); rs.moveNext()) {
            const QString id = AddressKeyOf({rs.text("Tipo"), rs.text("Codigo"), rs.text("NumEnder")});
            // The three IN lists match in every combination. Asking for partner 1 with address 01
            // and partner 2 with address 02 can also return partner 1 with 02, which is dropped
            // here because nobody asked for it. If a key comes back twice, its first row stays.
            auto w = wanted.constFind(id);
            if (w != wanted.constEnd() && (*w)->number != QLatin1String("00") && !found.contains(id))
                found.insert(id, AddressOf(rs));
        }
        rs.close();
    }
    // This waits until the numbered batches are done, since a key still absent from the result
    // then has no numbered address.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if ((*it)->number != QLatin1String("00") && !found.contains(it.key())) own << *it;
    // The partners' own addresses, for number "00" and the numbers a
    // partner does not have.
    for (qsizetype at = 0; at < own.size(); at += RowNames::kCodesPerStatement) {
        QSet<QString> kinds, codes;
        const qsizetype end = std::min(own.size(), at + RowNames::kCodesPerStatement);
        for (qsizetype i = at; i < end; ++i) {
            kinds.insert(own[i]->kind);
            codes.insert(own[i]->code);
        }
        // Held by partner and not by full key, because several address numbers of one partner may
        // fall back to the same row.
        QHash<QString, PartnerAddress> partners;
        Recordset rs = db.openRecordset(
            " SELECT AEMPR_TIPO AS Tipo, AEMPR_CODIGO AS Codigo, AEMPR_RUA_AV AS Rua, AEMPR_NRO AS Numero, "
            " AEMPR_COMPL AS Complemento, AEMPR_BAIRRO_DIST AS Bairro, AEMPR_CIDADE AS Cidade, AEMPR_ESTADO AS UF "
            " FROM SUPAEMPR WHERE AEMPR_TIPO IN (" + list(kinds) + ") AND AEMPR_CODIGO IN (" + list(codes) + ")");
        for (; !rs.eof(); rs.moveNext()) {
            const QString p = partnerOf(rs.text("Tipo"), rs.text("Codigo"));
            if (!partners.contains(p)) partners.insert(p, AddressOf(rs));
        }
        rs.close();
        for (qsizetype i = at; i < end; ++i) {
            auto p = partners.constFind(partnerOf(own[i]->kind, own[i]->code));
            // A missing partner is stored as an empty value, so that each key asked for has an
            // entry.
            found.insert(AddressKeyOf(*own[i]),
                         p == partners.constEnd() ? std::nullopt : std::optional<PartnerAddress>(*p));
        }
    }
    return found;
}

// Database errors end here, so a failed address leaves an empty cell and does not stop the grid
// load that called it. Error 3021 passes without a message; other errors are shown.
QString PartnerAddressLine(const QString& kind, const QString& code, const QString& number, Database& db) {
    try {
        if (const std::optional<PartnerAddress> a = ReadPartnerAddress(kind, code, number, db))
            return AddressLine(a->street, a->number, a->complement, a->district, a->city, a->state);
    } catch (const KpxError& e) {
        if (e.number != 3021) ShowError(e, u8("Erro obtendo endereço do cliente"));
    }
    return QString();
}

// Call this before addGridPanel and nameTotalsCurrency, which use the widgets created here. The
// screen is their Qt parent and deletes them.
void BudgetGridPanel::buildGridPanel(QWidget* screen) {
    auto label = [screen](const char* name, const char* text = "") {
        auto* l = new QLabel(QString::fromUtf8(text), screen);
        l->setObjectName(QString::fromUtf8(name));
        return l;
    };
    lblTotal = label("lblTotal");
    lblTotalDesc = label("lblTotalDesc");
    lblTotalPedido = label("lblTotalPedido");
    lblDescTotal = label("lblDescTotal", "Total");
    lblDescTotalDesc = label("lblDescTotalDesc", "Total Desconto");
    lblDescTotalPed = label("lblDescTotalPed", "Total Pedido");
    grdconsulta = new FlexGrid(screen);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    grdconsulta->setCols(kGridCols);
    grdconsulta->setRows(2);
    grdconsulta->setFixedRows(1);
    grdconsulta->setFixedCols(0);
}

// The stretch of 1 gives the spare room to the grid. Below it, each caption sits directly before
// its value in a single row.
void BudgetGridPanel::addGridPanel(QBoxLayout* form) const {
    form->addWidget(grdconsulta, 1);
    auto* totals = new QGridLayout;
    int col = 0;
    for (QLabel* l : {lblDescTotal, lblTotal, lblDescTotalDesc, lblTotalDesc, lblDescTotalPed, lblTotalPedido})
        totals->addWidget(l, 0, col++);
    form->addLayout(totals);
}

// Replaces the captions set by buildGridPanel. The code is trimmed so that padding does not end up
// inside the brackets: "USD " gives "Total(USD)".
void BudgetGridPanel::nameTotalsCurrency(const QString& currency) const {
    const QString moeda = currency.trimmed();
    lblDescTotal->setText(QStringLiteral("Total(") + moeda + QStringLiteral(")"));
    lblDescTotalDesc->setText(QStringLiteral("Total Desconto(") + moeda + QStringLiteral(")"));
    lblDescTotalPed->setText(QString::fromUtf8("Total Orçamento(") + moeda + QStringLiteral(")"));
}

// Needs a current row holding the registration date and the issuer's number; both columns are in
// BudgetHeaderColumns.
QString RegisteredCaption(const Recordset& header) {
    const QString cad = header.text(QStringLiteral("APECD_DATA_CADAST"));
    const QString matr = TrimTrailingBlanks(header.text(QStringLiteral("APECD_MATR_EMISSAO")));
    return matr + QStringLiteral(" em ") + DayFromDigits(cad);
}

// Returns the number of deliveries put in the grid. Each row shows its amounts in the delivery's
// own currency, while the three totals are in the default currency, so the Total column need not
// add up to them. The total labels are optional and may be null; the grid may not.
int LoadBudgetGrid(const BudgetGridView& v, const QString& budget, const QString& partnerKind, const QString& partnerCode,
                Database& db) {
    FlexGrid* g = v.grid;
    // Read before the grid is touched and outside the try block, so an error here reaches the
    // caller with the old contents still in place.
    const QString moedaPadrao = GetDefaultCurrency();
    Hourglass busy;
    Waiting::repaint();
    g->setEnabled(false);
    g->hide();
    g->setRows(1);
    g->setCols(kGridCols);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRow(0);
    g->setCol(0);
    // Zero width hides the sort columns: those from 15 on are never passed to PrepareCell, so they
    // stay at zero.
    for (int c = 0; c < kGridCols; ++c) g->setColWidth(c, 0);
    for (int c = 0; c < 15; ++c) {
        const QString measure = (c == 11 || c == 13) ? QStringLiteral("00") : headings().at(c);
        PrepareCell(g, v.form, 0, c, alignmentOf(c, true), measure);
        g->setTextMatrix(0, c, headings().at(c));
    }
    if (v.total) v.total->clear();
    if (v.totalDesc) v.totalDesc->clear();
    if (v.totalPedido) v.totalPedido->clear();
    Currency gross, discount;
    int loaded = 0;
    // The two lists run in step: entry i of the second is the day of the first delivery that
    // lacked a rate for currency i.
    QStringList missing;  // currencies without a rate, named once per load
    QStringList missingDays;

    // Undoes the hiding and disabling done above, selects the first data row and writes the
    // totals. The description in column 10 takes the unused width: with a grid of 12000 twips the
    // room is 11600, so if the other columns use 7000 and the description 2000, it grows to 4600.
    // It is never narrowed.
    auto finish = [&] {
        g->setFixedRows(1);
        g->setRow(1);
        g->setFixedCols(0);
        int others = 0;
        for (int c = 0; c < 15; ++c)
            if (c != 10) others += g->colWidth(c);
        const int room = g->widthTwips() - 400;
        if (others + g->colWidth(10) < room) g->setColWidth(10, room - others);
        g->setCol(0);
        g->setEnabled(true);
        g->show();
        const QString pattern = QStringLiteral("###,###,##0.00");
        if (v.total) v.total->setText(FormatNumber(gross, pattern));
        if (v.totalDesc) v.totalDesc->setText(FormatNumber(discount, pattern));
        if (v.totalPedido) v.totalPedido->setText(FormatNumber(gross - discount, pattern));
    };

    // One row per delivery, ordered by line and then delivery; a line without deliveries does not
    // appear. The item table is joined with LEFT JOIN so that a delivery whose item is not
    // registered there still shows and counts, with no description.
    const QString sql =
        " SELECT VNDYPEIT.APEIT_LINHA AS LINHA, VNDYPEPC.APEPC_PARCELA AS ENTREGA, VNDYPEIT.APEIT_COD_ITEM AS CODITEM, "
        " VNDYPEIT.APEIT_REV_ITEM AS REVITEM, VNDYPEPC.APEPC_DATA_PREV AS DATAORC, VNDYPEPC.APEPC_QTD_PEDIDA AS QTD, "
        " VNDYPEPC.APEPC_PERC_DESCONT AS PERCDESC, VNDYPEPC.APEPC_MOEDA AS MOEDA, VNDYPEPC.APEPC_VALOR_ENC AS VALORUNIT, "
        " VNDYPEPC.APEPC_LOC_ENTREGA AS LOC_ENTREGA, VNDYPEPC.APEPC_LOC_COBRANCA AS LOC_COBRANCA, "
        " ENGAITCD.AITCD_DESCRICAO AS DESCITEM "
        " FROM VNDYPECD "
        " INNER JOIN VNDYPEIT ON VNDYPEIT.APEIT_EMPRESA = VNDYPECD.APECD_EMPRESA "
        "   AND VNDYPEIT.APEIT_UNIDADE = VNDYPECD.APECD_UNIDADE AND VNDYPEIT.APEIT_PEDIDO = VNDYPECD.APECD_PEDIDO "
        " INNER JOIN VNDYPEPC ON VNDYPEPC.APEPC_EMPRESA = VNDYPEIT.APEIT_EMPRESA "
        "   AND VNDYPEPC.APEPC_UNIDADE = VNDYPEIT.APEIT_UNIDADE AND VNDYPEPC.APEPC_PEDIDO = VNDYPEIT.APEIT_PEDIDO "
        "   AND VNDYPEPC.APEPC_LINHA = VNDYPEIT.APEIT_LINHA "
        " LEFT JOIN ENGAITCD ON ENGAITCD.AITCD_COD_ITEM = VNDYPEIT.APEIT_COD_ITEM "
        " WHERE VNDYPECD.APECD_EMPRESA = " + SqlQuote(Session.CompanyCode) +
        " AND VNDYPECD.APECD_UNIDADE = " + SqlQuote(Session.UnitCode) +
        " AND VNDYPECD.APECD_PEDIDO = " + SqlQuote(budget) + " ORDER BY 1, 2";
    try {
        Recordset rs = db.openRecordset(sql);
        if (!rs.first()) {
            // An empty budget gets one blank row, because finish selects row 1.
            g->setRows(2);
        } else {
            for (; !rs.eof(); rs.moveNext()) {
                // Rows count from 0, so the old row count is the index of the new row.
                const int r = g->rows();
                g->setRows(r + 1);
                g->setRow(r);
                const Currency qtd = rs.money("QTD"), perc = rs.money("PERCDESC"), unit = rs.money("VALORUNIT");
                const Currency lineTotal = DeliveryTotal(qtd, unit, perc);
                const QString day = rs.text("DATAORC");
                const QString moeda = rs.text("MOEDA");
                const QString locEnt = rs.text("LOC_ENTREGA"), locCob = rs.text("LOC_COBRANCA");
                // The first 15 values follow the headings. The last five repeat the date as
                // stored, and the quantity, discount, unit value and total without thousands
                // separators, for InstallDeliveriesSort to compare.
                const QString cells[kGridCols] = {
                    rs.text("LINHA"), rs.text("ENTREGA"), TrimTrailingBlanks(rs.text("CODITEM")), rs.text("REVITEM"),
                    DayFromDigits(day),
                    FormatNumber(qtd, QStringLiteral("###,###,##0.000")), FormatNumber(perc, QStringLiteral("##0.00")),
                    TrimTrailingBlanks(moeda), FormatNumber(unit, QStringLiteral("###,###,##0.00")),
                    FormatNumber(lineTotal, QStringLiteral("###,###,##0.00")), TrimTrailingBlanks(rs.text("DESCITEM")),
                    locEnt, PartnerAddressLine(partnerKind, partnerCode, locEnt, db), locCob,
                    PartnerAddressLine(partnerKind, partnerCode, locCob, db), day,
                    FormatNumber(qtd, QStringLiteral("########0.000")), FormatNumber(perc, QStringLiteral("##0.00")),
                    FormatNumber(unit, QStringLiteral("########0.00")),
                    FormatNumber(lineTotal, QStringLiteral("########0.00"))};
                for (int c = 0; c < kGridCols; ++c) {
                    if (c < 15) {
                        // Dates and address numbers are measured on a fixed sample, so their
                        // columns do not depend on the contents; the other columns are measured on
                        // the cell's own text.
                        const QString measure = c == 4                  ? QStringLiteral("99/99/9999")
                                                : (c == 11 || c == 13) ? QStringLiteral("00")
                                                                       : cells[c];
                        PrepareCell(g, v.form, r, c, alignmentOf(c, false), measure);
                    }
                    g->setTextMatrix(r, c, cells[c]);
                }
                ++loaded;
                Currency value = unit;
                // Both codes are trimmed, since padding alone would otherwise send a delivery in
                // the default currency through a conversion.
                if (moeda.trimmed() != moedaPadrao.trimmed()) {
                    bool converted = false;
                    value = Currency::fromDouble(ConvertCurrency(moedaPadrao, moeda, unit.toDouble(), day, &converted));
                    if (!converted && !missing.contains(moeda.trimmed())) {
                        missing << moeda.trimmed();
                        missingDays << day;
                    }
                }
                // Works on the converted unit value, unlike the row's own total. Quantity 10 at
                // 5.00 that converts to 20.00, with 10 percent off, adds 200.00 to the gross and
                // 20.00 to the discount, while the row shows 45.00.
                const Currency amount = MultiplyMoney(qtd, value);
                gross += amount;
                if (!perc.isZero()) discount += MultiplyMoney(amount, perc) / 100;
            }
        }
        finish();
    } catch (const KpxError& e) {
        // When the grid is full, the rows already loaded are kept and the totals cover just those.
        // Error 3021 ends the load quietly, and anything else goes to Trap and returns without the
        // rate messages.
        if (e.number == ErrGridCapacity) {
            MsgBox::show(kMsgCapacityList);
            if (g->rows() > 1) finish();
        } else if (e.number != 3021) {
            Trap(e, TrapKind::Screen);
            return loaded;
        } else {
            finish();
        }
    }
    // Shown after the loop, so that a currency without a rate interrupts the user once and not at
    // each delivery.
    for (int i = 0; i < missing.size(); ++i)
        MsgBox::show(MissingRateMessage(missing.at(i), missingDays.at(i)), MsgButtons::Ok, MsgIcon::Exclamation);
    return loaded;
}

// Brings a typed number to the ten-digit form: "123" becomes "0000000123". The equal width matters
// because ReadAdjacentOpenBudget compares numbers as text, where "9" would come after "10".
QString BudgetNumberKey(const QString& typed) {
    QString t = typed;
    StripQuotes(t);
    return ZeroFill(t.trimmed(), 10);
}

// A budget counts as open when at least one of its lines has the open application. EXISTS keeps it
// to one row however many such lines there are, where a join would repeat it. A budget whose
// partner is not registered is left out.
QString OpenBudgetsPickSql() {
    return " SELECT APECD_PEDIDO AS Codigo, AEMPR_RAZAO_SOCIAL AS Nome FROM VNDYPECD, SUPAEMPR "
           " WHERE APECD_EMPRESA = " + SqlQuote(Session.CompanyCode) + " AND APECD_UNIDADE = " +
           SqlQuote(Session.UnitCode) +
           " AND APECD_TIPO_CLI = AEMPR_TIPO AND APECD_CLIENTE = AEMPR_CODIGO "
           " AND EXISTS (SELECT 1 FROM VNDYPEIT WHERE APEIT_EMPRESA = APECD_EMPRESA "
           " AND APEIT_UNIDADE = APECD_UNIDADE AND APEIT_PEDIDO = APECD_PEDIDO AND APEIT_APLICACAO = " +
           SqlQuote(kOpenApplication) + ") ORDER BY 1 DESC";
}

QString BudgetHeaderColumns() {
    return QStringLiteral(
        " APECD_PEDIDO, APECD_TIPO_CLI, APECD_CLIENTE, APECD_MATR_EMISSAO, APECD_DATA_CADAST, APECD_DATA_EMISSAO ");
}

// The rows run outward from the key, so the first one is the nearest open budget and the caller
// needs no other. The key itself is excluded and need not exist; past either end the recordset is
// empty. Pass the key as BudgetNumberKey gives it.
Recordset ReadAdjacentOpenBudget(const QString& key, bool forward, const QString& columns, Database& db) {
    return db.openRecordset(
        " SELECT " + columns + " FROM VNDYPECD WHERE APECD_EMPRESA = " + SqlQuote(Session.CompanyCode) +
        " AND APECD_UNIDADE = " + SqlQuote(Session.UnitCode) + " AND APECD_PEDIDO " + (forward ? ">" : "<") + " " +
        SqlQuote(key) +
        " AND EXISTS (SELECT 1 FROM VNDYPEIT WHERE APEIT_EMPRESA = APECD_EMPRESA AND APEIT_UNIDADE = APECD_UNIDADE "
        " AND APEIT_PEDIDO = APECD_PEDIDO AND APEIT_APLICACAO = " + SqlQuote(kOpenApplication) +
        ") ORDER BY APECD_PEDIDO" + (forward ? "" : " DESC"));
}

// ---------------------------------------------------------------------------
HeadingSort* InstallDeliveriesSort(FlexGrid* grid, QObject* owner) {
    auto* sort = new HeadingSort(grid, owner);
    // These columns are compared as text on their own contents, hence the offset of 0.
    for (auto [first, last] : {std::pair{0, 3}, std::pair{7, 7}, std::pair{10, 14}})
        sort->addRule({first, last, 0, HeadingSort::Text, true});
    // The third value leads from a shown column to its hidden copy: 4, 5 and 6 plus 11 give 15, 16
    // and 17, and below, 8 and 9 plus 10 give 18 and 19. The offsets differ because the currency
    // in column 7 has no copy. Inserting a column means working them out again.
    sort->addRule({4, 6, 11, HeadingSort::Number, false});
    sort->addRule({8, 9, 10, HeadingSort::Number, false});
    return sort;
}

} // namespace kpx::budget
