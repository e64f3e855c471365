/*
 * Shows the quantity and value sold of each product in the current month, the last 6 and the last
 * 12 months, with totals, sorting by heading and a printout. A shared base holds the statements,
 * grids and print layout, and each screen built on it supplies the condition that opens the WHERE
 * of the count and of the main statement. listKeys() must run first: it clears the running sums
 * and reads the currency that fillResult() and fillTotals() use, and it notes an empty result so
 * that the focus can go back to the entry boxes. The first screen selects one partner by kind and
 * code, or a group by CNPJ or CPF, and checks the entry on the database; the second selects a
 * range of markets.
 */
#include "sales_summaries.h"

#include "row_names.h"
#include "sales_ranges.h"

#include <QEvent>
#include <algorithm>
#include <initializer_list>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "currencies.h"
#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "focus.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maskedit.h"
#include "msgbox.h"
#include "partner_search.h"
#include "pick_list.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// The grouped formats are for the eye; the plain ones fill the hidden columns that heading sorts
// compare.
const QString kWhole = QStringLiteral("##,###,##0");
const QString kMoney = QStringLiteral("##,###,##0.00");
const QString kPlainWhole = QStringLiteral("#######0");
const QString kPlainMoney = QStringLiteral("#######0.00");
// One heading for each pair of quantity and value columns, in the order in which kFigures names
// the periods.
const char* const kGroups[] = {"Mês Atual", "Ult. 6 meses", "Ult. 12 meses"};
// The figures of a product row as the main query names them: quantity and
// value of each period.
const char* const kFigures[] = {"QTDATUAL", "VALORATUAL", "QTD6", "VALOR6", "QTD12", "VALOR12"};
// A count as the check leaves it in "Nº de Empresas": right-aligned in 14.
QString countText(qint64 n) { return FormatNumber(double(n), kWhole).rightJustified(14, QLatin1Char(' ')); }
} // namespace

// ===========================================================================
SalesSummaryScreen::SalesSummaryScreen(const QString& formName, const QString& title, const QString& menuName,
                                       QWidget* parent)
    : QueryScreen(Setup{.formName = formName,
                        .title = title,
                        .menuName = menuName,
                        .noMovement = {.col = 0},
                        // Rule, two title lines, an empty line and two heading lines,
                        // counted as 8.
                        .headerLines = 8,
                        .exportMinRows = 3,
                        .filterLine = false,
                        .totalsHeadingRows = 1},
                  parent) {}

// The derived constructors call this once their own boxes are in place, because it finishes the
// layout.
void SalesSummaryScreen::finishSummary() {
    setGridHint(u8("Consultando informação conforme parâmetros solicitados, selecione a coluna para ordenação. "
                   "F2-Copia seleção"));
    finishLayout();
    // A click on a heading of row 1: the product and its description as
    // they read, a figure by its hidden plain number.
    sort_ = new HeadingSort(grid(), this);
    // Row 0 holds the period headings, which span two columns each and so cannot stand for one to
    // sort by.
    sort_->setRows({1});
    sort_->addRule({0, 1, 0, HeadingSort::Generic});
    // Columns 2 to 7 are sorted by the column six further right: 2 by 8, up to 7 by 13, where
    // fillResult() puts the ungrouped numbers.
    sort_->addRule({2, 7, 6, HeadingSort::Number});
    // listKeys() sets empty_ when the count is 0. The focus is moved here, after the query has
    // ended, and the flag is cleared so that it is moved once for each empty run.
    connect(this, &QueryScreen::queried, this, [this] {
        if (!empty_) return;
        empty_ = false;
        if (QWidget* w = emptyResultFocus()) w->setFocus();
    });
}

// The companies the user may see, after the screen's first condition.
QString SalesSummaryScreen::userCompanies() {
    // Continues a WHERE that is already open, so countCondition() and mainCondition() must each
    // begin one.
    return SqlConditions(SqlConditions::And)
        .permitted(QStringLiteral("VIEWFTCLIENTEPROD.EMPRESA"));
}

// The column named EMPRESA holds the number of rows of the view, not a company; listKeys() reads
// it under that name.
QString SalesSummaryScreen::countSql() const {
    return QStringLiteral(" SELECT COUNT(*) AS EMPRESA FROM VIEWFTCLIENTEPROD, PERMISSAOV ") + countCondition() + userCompanies() + " ORDER BY 1 ";
}

// The names given to the six sums are those listed in kFigures, by which fillResult() reads them;
// rename them together.
QString SalesSummaryScreen::mainSql() const {
    return QStringLiteral(" SELECT VIEWFTCLIENTEPROD.PRODUTO              AS PRODUTO,") +
           "        SUM(VIEWFTCLIENTEPROD.QTDEMESATUAL)    AS QTDATUAL, " +
           "        SUM(VIEWFTCLIENTEPROD.VALORMESATUAL)   AS VALORATUAL, " +
           "        SUM(VIEWFTCLIENTEPROD.QTDEULT6MESES)   AS QTD6, " +
           "        SUM(VIEWFTCLIENTEPROD.VALORULT6MESES)  AS VALOR6, " +
           "        SUM(VIEWFTCLIENTEPROD.QTDEULT12MESES)  AS QTD12, " +
           "        SUM(VIEWFTCLIENTEPROD.VALORULT12MESES) AS VALOR12 " + " FROM VIEWFTCLIENTEPROD, PERMISSAOV " +
           mainCondition() + userCompanies() + " GROUP BY VIEWFTCLIENTEPROD.PRODUTO " +
           " ORDER BY VIEWFTCLIENTEPROD.PRODUTO ";
}

// Clears what the previous run added up before anything is counted, so a run that finds nothing
// does not keep old sums.
int SalesSummaryScreen::listKeys() {
    currency_ = TrimTrailingBlanks(GetDefaultCurrency());
    products_ = 0;
    for (Currency& s : sums_) s = Currency();
    Recordset rs = Session.db().openRecordset(countSql());
    // A COUNT without grouping returns a row even when nothing matches, so it is the number, not
    // the end of the records, that tells an empty result.
    const qint64 n = !rs.eof() && !rs.isNull(QStringLiteral("EMPRESA")) ? rs.integer(QStringLiteral("EMPRESA")) : 0;
    rs.close();
    empty_ = n == 0;
    return n > 0 ? 1 : 0;
}

void SalesSummaryScreen::fillResult() {
    FlexGrid* g = grid();
    // Eight columns to show, then six with the same figures as plain numbers.
    resetGrid(g, 14);
    const QString value = QStringLiteral("Valor (") + currency_ + QStringLiteral(")");
    const QStringList headings{QStringLiteral("Produto"), u8("Descrição"), QStringLiteral("Quantidade"), value,
                               QStringLiteral("Quantidade"), value, QStringLiteral("Quantidade"), value};
    g->setRows(2);
    // The period of a figure column is (c - 2) / 2 in whole numbers: 2 and 3 give 0, 4 and 5 give
    // 1, 6 and 7 give 2. Both columns of a pair get the same text, which showResult() needs to
    // merge them.
    for (int c = 0; c < 8; ++c) {
        const int align = c < 2 ? 1 : 6;
        // Both heading rows are measured on the row-1 heading.
        const QString group = c < 2 ? QString() : u8(kGroups[(c - 2) / 2]);
        WriteCell(g, this, 0, c, align, group, false, headings[c]);
        WriteCell(g, this, 1, c, align, headings[c]);
    }
    // The products' descriptions are written once the rows are in, read
    // as one set.
    RowNames::Later later;
    FillThenWriteNames(later, g, [&] {
        Recordset rs = Session.db().openRecordset(mainSql());
        for (; !rs.eof(); rs.moveNext()) {
            const QString product = rs.text(QStringLiteral("PRODUTO"));
            const int r = appendRow(g);
            cell(g, r, 0, product, Align::Left);
            // The callback keeps the row number by value because it runs after the loop, when the
            // descriptions have been read together.
            later.add(RowNames::Named{RowNames::Kind::Item}, product,
                      RowNames::Later::Write([this, g, r](const QString& name) {
                          cell(g, r, 1, TrimTrailingBlanks(name), Align::Left);
                      }));
            // Even positions are quantities and odd ones values. Figure 0 goes to column 2 and its
            // plain copy to column 8, figure 5 to columns 7 and 13.
            for (int i = 0; i < 6; ++i) {
                const Currency v = rs.money(QString::fromLatin1(kFigures[i]));
                const bool money = i % 2 == 1;
                cell(g, r, 2 + i, FormatNumber(v, money ? kMoney : kWhole), Align::Right);
                g->setTextMatrix(r, 8 + i, FormatNumber(v, money ? kPlainMoney : kPlainWhole));
            }
            // The statement groups by product, so each record is one item. Just the three values
            // are summed, as quantities of different products have no common total.
            ++products_;
            sums_[0] += rs.money(QStringLiteral("VALORATUAL"));
            sums_[1] += rs.money(QStringLiteral("VALOR6"));
            sums_[2] += rs.money(QStringLiteral("VALOR12"));
        }
        rs.close();
    });
}

void SalesSummaryScreen::fillTotals() {
    FlexGrid* t = totals();
    resetGrid(t, 8);
    // The widths come from the result grid, so fillResult() must have filled it before.
    copyWidthsToTotals();
    const QString value = QStringLiteral("Valor(") + currency_ + QStringLiteral(")");
    const QString total = FormatNumber(double(products_), kWhole);
    t->setTextMatrix(0, 1, u8("Nº de Itens"));
    for (int c : {3, 5, 7}) t->setTextMatrix(0, c, value);
    const int r = appendRow(t);
    t->setTextMatrix(r, 0, QStringLiteral("Total"));
    cell(t, r, 1, total, Align::Right);
    // The sums go under the value columns: 3 + 2 * i gives 3, 5 and 7. The quantity columns
    // between them stay empty.
    for (int i = 0; i < 3; ++i) cell(t, r, 3 + 2 * i, FormatNumber(sums_[i], kMoney), Align::Right);
    for (int c : {1, 3, 5, 7}) t->setCellAlignmentAt(0, c, Align::Right);
}

void SalesSummaryScreen::showResult() {
    FlexGrid* g = grid();
    FlexGrid* t = totals();
    // The widths are matched over the eight shown columns alone, and not when there was no
    // movement or the totals grid lacks those columns.
    if (!noMovement() && t && t->cols() >= 8) MatchColumnWidths(g, t, 0, 8);
    // Each group heading shows as one cell over its two columns.
    g->setMergeCells(4);
    // The grid merges neighbouring cells that hold equal text, and fillResult() wrote each period
    // heading into both of its columns.
    g->setMergeRow(0, true);
    for (int c = 2; c < 8; ++c) g->setMergeCol(c, true);
}

// ---------------------------------------------------------------------------
void SalesSummaryScreen::printFilters(Report&) {}

void SalesSummaryScreen::printHeadings(Report& r) {
    r.line(PadRight(Compose({{70, u8("MÊS ATUAL")}, {102, QStringLiteral("ULT. 6 MESES")}, {134, QStringLiteral("ULT. 12 MESES")}}),
                    Report::kWidth));
    FlexGrid* g = grid();
    // The value headings are taken from the grid because they carry the currency of the run, and
    // are set right-aligned in 18.
    auto value = [g](int col) { return AlignRight(g->textMatrix(1, col).toUpper(), 18); };
    // Each heading ends where its figures end in printBody(): the first quantity at 61 + 10 = 71,
    // as 58 + 14 - 1 does there, and its value at 71 + 18 = 89, as 73 + 17 - 1 does. A change of
    // width on one side needs the same on the other.
    r.line(QStringLiteral("PRODUTO").leftJustified(61, QLatin1Char(' ')) + QStringLiteral("QUANTIDADE") + value(3) +
           QStringLiteral("     QUANTIDADE") + value(5) + QStringLiteral("     QUANTIDADE") + value(7));
}

// Reads the grid as it stands, so the products are printed in the order the rows have there.
void SalesSummaryScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    auto at = [g](int row, int col) { return g->textMatrix(row, col).trimmed(); };
    // Starts after the two heading rows.
    for (int row = 2; row < g->rows(); ++row) {
        // A product takes two lines, figures and then description, so room for both is asked for
        // before the first.
        r.breakIfNeeded(2, 2);
        r.line(PadRight(Compose({{1, TrimTrailingBlanks(g->textMatrix(row, 0))},
                                 {58, AlignRight(at(row, 2), 14)},
                                 {73, AlignRight(at(row, 3), 17)},
                                 {91, AlignRight(at(row, 4), 14)},
                                 {106, AlignRight(at(row, 5), 17)},
                                 {124, AlignRight(at(row, 6), 14)},
                                 {139, AlignRight(at(row, 7), 17)}}),
                        Report::kWidth));
        // The description has a line of its own, as the first one has no room between the code at
        // position 1 and the quantity at 58.
        r.lineAt({{12, g->textMatrix(row, 1)}});
    }
    FlexGrid* t = totals();
    if (!t) return;
    for (int row = 1; row < t->rows(); ++row) {
        r.breakIfNeeded(2, 2, true);
        r.setBold(true);
        r.line();
        auto tot = [t, row](int col) { return t->textMatrix(row, col).trimmed(); };
        // The values use positions 73, 106 and 139 with width 17, the same as the product lines,
        // so the totals stand under their columns.
        r.lineAt({{1, QStringLiteral("TOTAL")},
                  {40, u8("Nº DE ITENS: ") + AlignRight(tot(1), 10)},
                  {73, AlignRight(tot(3), 17)},
                  {106, AlignRight(tot(5), 17)},
                  {139, AlignRight(tot(7), 17)}});
    }
    // Stands outside the loop, so the bold set for the total does not run on into what is printed
    // next.
    r.setBold(false);
}

// ===========================================================================
CustomerSalesSummaryScreen::CustomerSalesSummaryScreen(QWidget* parent)
    : SalesSummaryScreen(QStringLiteral("frmConFatCpr"), QStringLiteral("Resumo de Vendas por Cliente"),
                         QStringLiteral("mnuConFatCpr"), parent) {
    auto* row = new QHBoxLayout;
    auto* frame = new QGroupBox(this);
    frame->setObjectName(u8("optSeleçãoFrame"));
    auto* options = new QVBoxLayout(frame);
    static const char* const kCaptions[] = {"Código", "CNPJ", "CPF"};
    // The position of a button is the mode it selects, so the captions must keep the order Código,
    // CNPJ, CPF.
    for (int i = 0; i < 3; ++i) {
        options_[i] = new QRadioButton(u8(kCaptions[i]), frame);
        options_[i]->setObjectName(u8("optSeleção_") + QString::number(i));
        // The filter is needed for Enter on a button, which eventFilter() turns into a choice of
        // mode.
        options_[i]->installEventFilter(this);
        options->addWidget(options_[i]);
        // Uses clicked and not toggled: chooseMode() checks the button itself, and a check made by
        // code does not emit clicked, so it does not call itself again.
        connect(options_[i], &QRadioButton::clicked, this, [this, i] { chooseMode(i); });
    }
    options_[0]->setChecked(true);
    row->addWidget(frame);

    auto* boxes = new QGridLayout;
    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(u8(caption), this);
        l->setObjectName(u8(name));
        return l;
    };
    // The boxes take the screen's focus colour and hints and its F1.
    auto install = [this](QWidget* w, const char* hint) {
        w->installEventFilter(this);
        w->setProperty("kpxHint", u8(hint));
        w->setProperty("kpxColour", true);
    };
    kindLabel_ = label("lblTipoEmpresaInicial", "Tipo");
    kind_ = new QLineEdit(QStringLiteral("C"), this);
    kind_->setObjectName(QStringLiteral("txtTipoEmpresa"));
    kind_->setMaxLength(1);
    install(kind_, "Informe o tipo de Empresa Inicial. F2 - Consulta Empresas");
    codeLabel_ = label("lblCódigoEmpresaInicial", "Empresa");
    code_ = new QLineEdit(QStringLiteral("00000"), this);
    code_->setObjectName(u8("txtCódigoEmpresa"));
    code_->setMaxLength(5);
    install(code_, "Informe o Código de Empresa inicial. F2 - Consulta Empresas");
    cnpjLabel_ = label("lblCNPJ", "CNPJ");
    // The mask takes a whole CNPJ of 14 digits, but fewer may be typed: checkGroup() searches by
    // the start of the number.
    cnpj_ = new MaskEdit(QStringLiteral("##############"), this);
    cnpj_->setObjectName(u8("txtCódigoEmpresaInicial"));
    install(cnpj_, "Informe o CNPJ Base do Grupo Empresarial");
    cpfLabel_ = label("lblCPF", "CPF");
    cpf_ = new MaskEdit(QStringLiteral("###########"), this);
    cpf_->setObjectName(QStringLiteral("txtCPF"));
    install(cpf_, "Informe o CPF");
    name_ = label("LBLEmpresa", "");
    name_->setText(QString());
    // Filled by the checks, never typed in. Its event filter catches the double click that opens
    // the list of partners.
    count_ = new QLineEdit(this);
    count_->setObjectName(QStringLiteral("txtNumerodeEmpresas"));
    count_->setReadOnly(true);
    count_->installEventFilter(this);
    boxes->addWidget(kindLabel_, 0, 0);
    boxes->addWidget(kind_, 0, 1);
    boxes->addWidget(codeLabel_, 0, 2);
    boxes->addWidget(code_, 0, 3);
    boxes->addWidget(cnpjLabel_, 1, 0);
    boxes->addWidget(cnpj_, 1, 1, 1, 3);
    boxes->addWidget(cpfLabel_, 2, 0);
    boxes->addWidget(cpf_, 2, 1, 1, 3);
    boxes->addWidget(name_, 3, 0, 1, 4);
    boxes->addWidget(label("lblTotalA", "Nº de Empresas"), 4, 0);
    boxes->addWidget(count_, 4, 1);
    row->addLayout(boxes);
    row->addStretch();
    formLayout()->insertLayout(0, row);
    // Comes after the boxes are laid out and before the first chooseMode(), which shows and hides
    // them.
    finishSummary();
    // The screen opens in mode "Código" without moving the focus.
    validating_ = true;
    chooseMode(Code);
    validating_ = false;
}

// The box to type in for the current mode; by code it is the kind, which comes before the code.
QWidget* CustomerSalesSummaryScreen::firstField() const {
    switch (mode_) {
    case Cnpj: return cnpj_;
    case Cpf: return cpf_;
    default: return kind_;
    }
}

QWidget* CustomerSalesSummaryScreen::emptyResultFocus() const { return firstField(); }

void CustomerSalesSummaryScreen::showEvent(QShowEvent* e) {
    SalesSummaryScreen::showEvent(e);
    // Sets the focus the first time the screen is shown and leaves it alone when it is hidden and
    // shown again.
    if (!opened_) {
        opened_ = true;
        kind_->setFocus();
    }
}

// Puts the whole entry area into one mode: it checks the button, empties the boxes of the other
// modes, shows just the boxes in use and moves the focus there.
void CustomerSalesSummaryScreen::chooseMode(int index) {
    // An index outside the three modes counts as "Código".
    if (index < 0 || index > 2) index = Code;
    mode_ = index;
    options_[index]->setChecked(true);
    const bool byCode = index == Code, byCnpj = index == Cnpj, byCpf = index == Cpf;
    // The boxes of the other modes are emptied; back in "Código" the kind
    // and code keep what they hold.
    if (!byCnpj) cnpj_->clearValue();
    if (!byCpf) cpf_->clearValue();
    // Leaving "Código" empties the partner typed there, but checkGroup() later fills these hidden
    // boxes with the first partner it finds, and that is what shows on the way back.
    if (!byCode) {
        code_->setText(QStringLiteral("00000"));
        kind_->clear();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{kindLabel_, kind_, codeLabel_, code_}) w->setVisible(byCode);
    cnpjLabel_->setVisible(byCnpj);
    cnpj_->setVisible(byCnpj);
    cpfLabel_->setVisible(byCpf);
    cpf_->setVisible(byCpf);
    // validating_ also serves to hold the focus still while the constructor and clearMore() set
    // the mode.
    if (!validating_) firstField()->setFocus();
}

// The flag is what checkOwnFields() looks at after a check, so a check that refuses an entry must
// come through here and then return.
void CustomerSalesSummaryScreen::refuse(QWidget* box, const QString& message) {
    invalid_ = true;
    MsgBox::exclamation(message);
    // The focus passes through the screen first, so that a box which already had it receives it
    // anew.
    setFocus();
    box->setFocus();
}

// After an Enter in a box the focus goes to the query button, or to the exit button when the query
// one is disabled. While checkOwnFields() runs this does nothing, as that method places the focus
// itself.
void CustomerSalesSummaryScreen::moveOn() {
    if (validating_) return;
    if (cmdConsultar()->isEnabled()) cmdConsultar()->setFocus();
    else if (cmdFim()->isEnabled()) cmdFim()->setFocus();
}

// Checks the typed partner in two steps, form first and then its presence in SUPAEMPR. Success
// fills the name and the count; a refusal sets the code back to zeros.
void CustomerSalesSummaryScreen::checkCode() {
    invalid_ = false;
    static const QStringList kKinds{"C", "F", "R", "O", "T"};
    double number = 0;
    // The kind must be one of the five capital letters, so a small "c" is refused. A wrong kind, a
    // blank code and a code that is not a number get the same message and the focus on the code.
    if (!kKinds.contains(kind_->text()) || code_->text().trimmed().isEmpty() || !ParseLocalNumber(code_->text().trimmed(), &number)) {
        code_->setText(QStringLiteral("00000"));
        refuse(code_, u8("Empresa inválida, não pode estar em branco."));
        return;
    }
    QString kind = kind_->text(), code = code_->text();
    kind_->setText(PadRight(StripQuotes(kind), 1));
    // Fills with zeros on the left to five digits: "123" becomes "00000123", whose last five are
    // "00123".
    code_->setText((QStringLiteral("00000") + StripQuotes(code)).right(5));
    // kindAndCode() reads the boxes, so they have to hold the padded kind and code by now.
    Recordset rs = Session.db().openRecordset(
        QStringLiteral("SELECT AEMPR_RAZAO_SOCIAL, AEMPR_NOME_CONT1, AEMPR_FONE_CONT1, AEMPR_TELEX_CONT1, AEMPR_FAX_CONT1, ") +
        " AEMPR_NOME_CONT2, AEMPR_FONE_CONT2, AEMPR_TELEX_CONT2, AEMPR_FAX_CONT2, AEMPR_ESTADO " + " FROM SUPAEMPR" +
        kindAndCode(QStringLiteral("AEMPR_TIPO ="), QStringLiteral("AEMPR_CODIGO =")));
    if (rs.eof()) {
        rs.close();
        code_->setText(QStringLiteral("00000"));
        refuse(code_, u8("Empresa não cadastrada, verifique e corrija."));
        return;
    }
    // Kind and code name one partner, so the count is written without asking the database.
    count_->setText(countText(1));
    name_->setText(rs.text(QStringLiteral("AEMPR_RAZAO_SOCIAL")));
    rs.close();
    moveOn();
}

// The partners of a CNPJ (the digits typed, as the start of the stored
// "0" + 14 digits) or of a CPF, as the checks read them.
void CustomerSalesSummaryScreen::checkGroup(bool byCpf) {
    invalid_ = false;
    MaskEdit* box = byCpf ? cpf_ : cnpj_;
    const QString digits = box->digits();
    // One digit other than 0 is enough. An empty box and one filled with zeros both count as not
    // informed.
    bool positive = false;
    for (QChar c : digits)
        if (c != QLatin1Char('0')) positive = true;
    if (!positive) {
        refuse(box, byCpf ? u8("Favor informar o CPF, não pode estar em branco.")
                          : u8("Favor informar o CNPJ Base, não pode estar em branco."));
        return;
    }
    QString typed = box->value();
    // A CPF must match in full, a CNPJ by its start: the digits 12345678 search for "012345678%"
    // and find each partner whose number begins so. The text is used twice below, which keeps the
    // count in line with the partners read.
    const QString condition =
        byCpf ? SqlConditions()
                    .value(QStringLiteral("AEMPR_CPF ="), StripQuotes(typed))
                    .is(QStringLiteral("AEMPR_CPF <> '00000000000'"))
              : QStringLiteral(" WHERE AEMPR_CGC  LIKE ") + SqlLikePattern("0" + digits + "%") +
                    "  AND  AEMPR_CGC  <> '000000000000000'";
    Recordset rs = Session.db().openRecordset(
        QStringLiteral("SELECT AEMPR_TIPO, AEMPR_CODIGO, AEMPR_RAZAO_SOCIAL, AEMPR_NOME_CONT1, AEMPR_FONE_CONT1, "
                       "AEMPR_TELEX_CONT1, AEMPR_FAX_CONT1, ") +
        " AEMPR_NOME_CONT2, AEMPR_FONE_CONT2, AEMPR_TELEX_CONT2, AEMPR_FAX_CONT2, AEMPR_ESTADO " + " FROM SUPAEMPR " +
        condition + " ORDER BY AEMPR_TIPO, AEMPR_CODIGO ");
    if (rs.eof()) {
        rs.close();
        refuse(box, byCpf ? u8("CPF não cadastrado, verifique e corrija.") : u8("CNPJ Base não cadastrado, verifique e corrija."));
        return;
    }
    // Just the first partner by kind and code is shown, standing for the whole group. Its kind and
    // code go to boxes that are hidden in this mode.
    name_->setText(rs.text(QStringLiteral("AEMPR_RAZAO_SOCIAL")));
    kind_->setText(rs.text(QStringLiteral("AEMPR_TIPO")));
    code_->setText(rs.text(QStringLiteral("AEMPR_CODIGO")));
    rs.close();
    // The same condition is counted in the database rather than by walking through the partners; a
    // null count leaves the box as it was.
    rs = Session.db().openRecordset(QStringLiteral("SELECT COUNT(*) AS NUMEMPRESAS FROM SUPAEMPR ") + condition);
    if (!rs.eof() && !rs.isNull(QStringLiteral("NUMEMPRESAS"))) count_->setText(countText(rs.integer(QStringLiteral("NUMEMPRESAS"))));
    rs.close();
    moveOn();
}

void CustomerSalesSummaryScreen::checkCnpj() { checkGroup(false); }
void CustomerSalesSummaryScreen::checkCpf() { checkGroup(true); }

// A check or list that fails on the database goes to the common error box
// (which ends the program); the entry then counts as refused.
void CustomerSalesSummaryScreen::trapped(const std::function<void()>& action) {
    try {
        action();
    } catch (const KpxError& e) {
        invalid_ = true;
        Trap(e, TrapKind::Screen);
    }
}

// Runs the check of the current mode again before a query, so a partner changed since the last
// Enter is not taken unchecked. Each check clears invalid_ at its start, so an earlier refusal
// does not carry over.
bool CustomerSalesSummaryScreen::checkOwnFields() {
    validating_ = true;
    trapped([this] {
        switch (mode_) {
        case Cnpj: checkCnpj(); break;
        case Cpf: checkCpf(); break;
        default: checkCode(); break;
        }
    });
    // Reached after a database error too, because trapped() catches it; otherwise moveOn() would
    // stay switched off.
    validating_ = false;
    if (invalid_) return false;
    firstField()->setFocus();
    return true;
}

// The statement of the list of partners found, by mode.
QString CustomerSalesSummaryScreen::partnersListSql() const {
    // Kind and code are joined into one column, such as "C-00123", and the list is sorted by it.
    const QString head = QStringLiteral("SELECT AEMPR_TIPO") + SqlConcat() + "'-'" + SqlConcat() +
                         "AEMPR_CODIGO as Codigo, AEMPR_RAZAO_SOCIAL as Nome FROM SUPAEMPR WHERE ";
    switch (mode_) {
    case Cnpj:
        // The same pattern as in checkGroup(), so that the list shows the partners that were
        // counted.
        return head + "AEMPR_CGC  LIKE " + SqlLikePattern("0" + cnpj_->value().trimmed() + "%") +
               "AND  AEMPR_CGC  <> '000000000000000' ORDER BY 1";
    case Cpf: {
        QString typed = cpf_->value();
        return head +
               SqlConditions(SqlConditions::Bare)
                   .value(QStringLiteral("AEMPR_CPF ="), StripQuotes(typed))
                   .is(QStringLiteral("AEMPR_CPF <> '00000000000'")) +
               "ORDER BY 1";
    }
    default:
        // The head ends in WHERE, so the conditions start bare.
        return head + kindAndCode(QStringLiteral("AEMPR_TIPO ="), QStringLiteral("AEMPR_CODIGO ="), SqlConditions::Bare) + "ORDER BY 1";
    }
}

void CustomerSalesSummaryScreen::listPartners() {
    // With the query button disabled the double click opens nothing.
    if (!cmdConsultar()->isEnabled()) return;
    // The count box is handed to the list as its target, so its text is saved first and put back
    // when the list closes.
    const QString kept = count_->text();
    PickList* list = ShowPickList({QStringLiteral("Empresas"), partnersListSql()}, count_);
    // Whatever the list writes, the box shows the count again.
    connect(list, &QDialog::finished, this, [this, kept] {
        double n = 0;
        // The number comes back without the padding to 14 characters; a text that is not a number
        // comes back trimmed, so an empty box stays empty.
        count_->setText(ParseLocalNumber(kept.trimmed(), &n) ? FormatNumber(n, QStringLiteral("#,##0")) : kept.trimmed());
    });
}

void CustomerSalesSummaryScreen::clearMore() {
    kind_->setText(QStringLiteral("C"));
    code_->setText(QStringLiteral("00000"));
    // With the flag set, chooseMode() empties the CNPJ and CPF boxes without touching the focus,
    // which goes to the kind at the end.
    validating_ = true;
    chooseMode(Code);
    validating_ = false;
    kind_->setText(QStringLiteral("C"));
    count_->clear();
    name_->clear();
    kind_->setFocus();
}

// Returning true ends the handling of an event here; what is not dealt with goes on to the base
// class.
bool CustomerSalesSummaryScreen::eventFilter(QObject* o, QEvent* e) {
    if (o == count_ && e->type() == QEvent::MouseButtonDblClick) {
        trapped([this] { listPartners(); });
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter on a mode button selects that mode, as a click does.
        for (int i = 0; i < 3; ++i)
            if (o == options_[i] && enter) {
                chooseMode(i);
                return true;
            }
        const bool box = o == kind_ || o == code_ || o == cnpj_ || o == cpf_;
        if (box && k->key() == Qt::Key_F2) {
            // The partner search with "Clientes" ticked; it writes back and
            // hands the box an Enter.
            ShowPartnerSearch(static_cast<QWidget*>(o), {PartnerKind::Customer});
            return true;
        }
        if (box && enter) {
            // Enter on the kind just goes on to the code, since the two are checked together. In
            // the other boxes it runs the check, which moves the focus on or refuses the entry.
            if (o == kind_) code_->setFocus();
            else if (o == code_) trapped([this] { checkCode(); });
            else if (o == cnpj_) trapped([this] { checkCnpj(); });
            else trapped([this] { checkCpf(); });
            return true;
        }
    }
    return SalesSummaryScreen::eventFilter(o, e);
}

// Keeps the sales whose partner belongs to the CNPJ or CPF typed. With EXISTS a row of the view
// counts once however many partners match, where a join could repeat it and inflate the sums.
QString CustomerSalesSummaryScreen::groupClause() const {
    QString condition;
    if (mode_ == Cnpj) {
        condition = QStringLiteral(" WHERE SUPAEMPR.AEMPR_CGC LIKE ") + SqlLikePattern("0" + cnpj_->value().trimmed() + "%");
    } else {
        QString typed = cpf_->value();
        condition = SqlConditions().value(QStringLiteral("SUPAEMPR.AEMPR_CPF ="), PadRight(StripQuotes(typed), 11));
    }
    return QStringLiteral("       EXISTS (SELECT * FROM SUPAEMPR  ") + condition +
           "  AND  VIEWFTCLIENTEPROD.TIPOCLI = SUPAEMPR.AEMPR_TIPO " +
           "  AND  VIEWFTCLIENTEPROD.CLIENTE = SUPAEMPR.AEMPR_CODIGO ) ";
}

// The typed partner's kind and code compared with `kind` and `code` (each
// a column and its operator).
QString CustomerSalesSummaryScreen::kindAndCode(const QString& kind, const QString& code,
                                                SqlConditions::Start start) const {
    // By default the conditions open a WHERE of their own; the list of partners asks for a bare
    // start instead. The boxes are read as they stand, so checkCode() should have padded them
    // before.
    return SqlConditions(start).value(kind, kind_->text()).value(code, code_->text());
}

QString CustomerSalesSummaryScreen::countCondition() const {
    if (mode_ != Code) return QStringLiteral(" WHERE ") + groupClause();
    return kindAndCode(QStringLiteral("TIPOCLI ="), QStringLiteral("CLIENTE ="));
}

// Must select the same rows as countCondition(), or the count would announce a result that the
// main statement does not give.
QString CustomerSalesSummaryScreen::mainCondition() const {
    if (mode_ != Code) return QStringLiteral(" WHERE ") + groupClause();
    return kindAndCode(QStringLiteral("VIEWFTCLIENTEPROD.TIPOCLI ="), QStringLiteral("VIEWFTCLIENTEPROD.CLIENTE ="));
}

QString CustomerSalesSummaryScreen::printTitle() const {
    // The count is the text left in the box by the last check, set right-aligned in 5. The title
    // by code leaves it out, as it names a single partner.
    const QString companies = u8(" NÚMERO DE EMPRESAS: ") + AlignRight(count_->text().trimmed(), 5);
    switch (mode_) {
    case Cnpj:
        // With 14 digits the CNPJ is complete and is shown formatted, led by the "0" it is stored
        // with. With fewer it is the start shared by a group, and is printed as typed.
        if (cnpj_->digits().size() >= 14)
            return u8("VENDAS PARA O CNPJ: ") + FormatCnpj(QStringLiteral("0") + cnpj_->digits()) + companies;
        return u8("VENDAS PARA O GRUPO POR CNPJ: ") + cnpj_->value().trimmed() + companies;
    case Cpf:
        // A CPF is formatted when its 11 digits are there, and otherwise printed as typed.
        if (cpf_->digits().size() >= 11) return u8("VENDAS PARA O CPF: ") + FormatCpf(cpf_->value()) + companies;
        return u8("VENDAS PARA O CPF: ") + cpf_->value().trimmed() + companies;
    default:
        return u8("VENDAS PARA A EMPRESA: ") + kind_->text() + QStringLiteral("-") + code_->text() + QStringLiteral(" ") +
               TrimTrailingBlanks(name_->text());
    }
}

// ===========================================================================
MarketSalesSummaryScreen::MarketSalesSummaryScreen(QWidget* parent)
    : SalesSummaryScreen(QStringLiteral("frmConFatCmr"), u8("Resumo de Vendas por Mercado de Atuação"),
                         QStringLiteral("mnuConFatCmr"), parent) {
    markets_ = &addCodeRange(CheckedMarketRangeSpec());
    markets_->label->setObjectName(QStringLiteral("lblCentroTrabalho"));
    finishSummary();
}

// After an empty result the user goes back to the first market of the range.
QWidget* MarketSalesSummaryScreen::emptyResultFocus() const { return markets_->initial; }

// Ties each sale to the markets of its customer by kind and code. EXISTS keeps a row of the view
// from being counted twice, and the range continues the inner WHERE before the bracket closes.
QString MarketSalesSummaryScreen::marketClause() const {
    return QStringLiteral(" WHERE EXISTS (SELECT * FROM VNDAEMDF ") + " WHERE VIEWFTCLIENTEPROD.TIPOCLI = VNDAEMDF.AEMDF_TIPO " +
           "  AND  VIEWFTCLIENTEPROD.CLIENTE = VNDAEMDF.AEMDF_CODIGO " +
           SqlConditions(SqlConditions::And).range(QStringLiteral("VNDAEMDF.AEMDF_MERCADO "), markets_) + ") ";
}

// The count and the main statement share one clause, so they select the same sales.
QString MarketSalesSummaryScreen::countCondition() const { return marketClause(); }
QString MarketSalesSummaryScreen::mainCondition() const { return marketClause(); }

QString MarketSalesSummaryScreen::printTitle() const {
    // Both ends are padded to 10 before they are compared, so "12" and "12" with trailing blanks
    // count as the same market.
    const QString first = PadRight(markets_->initial->text(), 10), last = PadRight(markets_->final->text(), 10);
    // A range of one market is printed with its name, a wider one with its two codes.
    if (first == last)
        return u8("VENDAS PARA MERCADO DE ATUAÇÃO: ") + TrimTrailingBlanks(last) + QStringLiteral(" - ") +
               GetMarketName(last);
    return u8("VENDAS PARA MERCADO DE ATUAÇÃO DE: ") + first + u8(" ATÉ ") + last;
}

} // namespace kpx
