/*
 * Turns three code ranges into one sorted SQL statement, lays its rows out in the grid as an
 * indented list, and prints by walking that grid again instead of querying twice. The ranges feed
 * both a cheap test for matching permissions and the main statement, so the two run under the same
 * conditions. The fill loop detects group changes by comparing neighbouring rows and therefore
 * depends on the statement's sort order. The printer has only the cells to go by: a filled column
 * 0 marks a user or company row, an empty one a detail, count or spacer row.
 */
#include "permissions_query_screen.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "database.h"
#include "dialect.h"
#include "flexgrid.h"
#include "lookups.h"
#include "session.h"
#include "sql_conditions.h"
#include "text.h"

namespace kpx {

namespace {
// Sizes the grid and the headings array together. The row writers and printBody address columns by
// plain number, so moving a column means changing all of them.
constexpr int kCols = 7;

CodeRangeSpec range(const char* stem, const char* caption, const char* initial, const char* final, int width,
                    const char* initialHint, const char* finalHint, const char* message, const char* pickTitle,
                    const QString& pickSql) {
    CodeRangeSpec s;
    s.stem = u8(stem);
    s.caption = u8(caption);
    s.initialDefault = u8(initial);
    s.finalDefault = u8(final);
    s.width = width;
    s.initialHint = u8(initialHint);
    s.finalHint = u8(finalHint);
    s.rangeMessage = u8(message);
    s.focusFinalOnError = true;
    s.pickTitle = u8(pickTitle);
    s.pickSql = pickSql;
    s.guardWhileRunning = true;
    return s;
}
} // namespace

PermissionsQueryScreen::PermissionsQueryScreen(QWidget* parent)
    : QueryScreen(Setup{.formName = QStringLiteral("frmTabConPer"),
                        .title = u8("Consulta Autorizações a Funções"),
                        .menuName = QStringLiteral("mnuTabConPer"),
                        .totalsGrid = false,
                        .exportButton = false,
                        .headingRows = 1,
                        // A lone "Sem movimento" keeps the grid hidden.
                        .noMovement = {.shown = false, .col = 0},
                        .headerLines = 10},
                  parent) {
    // A company is listed once for each user who may use it.
    companies_ = &addCodeRange(range(
        "Empresa", "Empresa", "00", "99", 2, "Informe o código da empresa Inicial. F2 - Consulta códigos de Empresas.",
        "Informe o código da empresa Final. F2 - Consulta códigos de Empresas.",
        "O Código da Empresa inicial deverá ser menor ou igual a final. Verifique e corrija.", "Selecione uma Empresa",
        QStringLiteral("SELECT PERMISSAOV.CODIGOEMP AS CODIGO, VIEWEMPRESAS.NOMEABREV AS NOME "
                       " FROM PERMISSAOV, VIEWEMPRESAS WHERE PERMISSAOV.CODIGOEMP = VIEWEMPRESAS.EMPRESA ORDER BY 1")));
    // DISTINCT lists a user once however many companies PERMISSAOV holds for them. The final
    // default has as many Zs as the box is wide, 15 here and 8 for the functions.
    users_ = &addCodeRange(range(
        "Matricula", "Matrícula", "", "ZZZZZZZZZZZZZZZ", 15, "Informe a Sigla do Usuário inicial. F2 - Consulta Matrículas",
        "Informe a Sigla do Usuário final. F2 - Consulta Matrículas",
        "Matrícula inicial deverá ser menor ou igual a final. Verifique e corrija.", "Selecione uma Matrícula",
        QStringLiteral("SELECT DISTINCT PERMISSAOV.MATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                       " FROM PERMISSAOV, GRLAMATR WHERE PERMISSAOV.MATRICULA = GRLAMATR.AMATR_MATRICULA ORDER BY 1")));
    // Only codes that occur in AUTORIZAMATRV are offered. They are read without a name, so a blank
    // stands in for NOME to keep the two columns the other pick lists have.
    functions_ = &addCodeRange(range("Funcao", "Função", "", "ZZZZZZZZ", 8, "Informe a função inicial. F2 - Consulta Funções",
                                     "Informe a função final. F2 - Consulta Funções",
                                     "Função inicial deverá ser menor ou igual a final. Verifique e corrija.",
                                     "Selecione uma Função",
                                     QStringLiteral("SELECT DISTINCT FUNCAO AS CODIGO, ' ' AS NOME FROM AUTORIZAMATRV ORDER BY 1")));
    setGridHint(u8("Consultando layout conforme parâmetros solicitados. F2-Copia seleção"));
    finishLayout();
    // A result that holds only "Sem movimento" can still be printed.
    connect(this, &QueryScreen::queried, this, [this] {
        if (noMovement()) cmdImprimir()->setEnabled(true);
    });
}

// Cleans the user and function boxes before the base class handles the same loss of focus, so that
// its handling already meets the text without apostrophes. The null test covers events that arrive
// while the constructor has not yet set a range.
bool PermissionsQueryScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut)
        for (CodeRange* r : {users_, functions_})
            if (r && (o == r->initial || o == r->final)) {
                auto* box = static_cast<QLineEdit*>(o);
                QString t = box->text();
                // setText also clears the selection and the undo history, so it runs only when
                // there is an apostrophe to remove.
                if (t.contains(QLatin1Char('\''))) box->setText(StripQuotes(t));
            }
    return QueryScreen::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
QString PermissionsQueryScreen::ranges() const {
    // mainSql goes on with " AND ..." straight after this text, so it must open the WHERE clause
    // and hold at least one condition.
    return SqlConditions()
        .range(QStringLiteral("AUTORIZAMATRV.CODIGOEMP "), companies_)
        .range(QStringLiteral("AUTORIZAMATRV.MATRICULA "), users_)
        .range(QStringLiteral("AUTORIZAMATRV.FUNCAO "), functions_);
}

// Reads AUTORIZAMATRV alone, without the join to the user table. A range holding only permissions
// of users missing there passes this test and still gives mainSql no rows, a case fillResult has
// to cope with.
QString PermissionsQueryScreen::existenceSql() const {
    return QStringLiteral("SELECT DISTINCT AUTORIZAMATRV.CODIGOEMP AS EMPRESA FROM AUTORIZAMATRV") + ranges();
}

QString PermissionsQueryScreen::mainSql() const {
    // Both halves of the UNION need the same columns in the same order, so they share this list
    // and differ only in description and module. ORDER BY 1, 3, 4 counts positions in it: user,
    // company, function. A column inserted before FUNCAO would shift the sort and break the
    // grouping in fillResult.
    auto select = [](const QString& description, const QString& module) {
        return QStringLiteral("SELECT AUTORIZAMATRV.MATRICULA AS MATRICULA, GRLAMATR.AMATR_NOME AS NOMEMATR, "
                              "AUTORIZAMATRV.CODIGOEMP AS EMPRESA, AUTORIZAMATRV.FUNCAO AS FUNCAO, ") +
               description + QStringLiteral(" AS DESCRICAOF, ") + module +
               QStringLiteral(" AS MODULO, AUTORIZAMATRV.DESCRICAO AS OBSERVACAO, AUTORIZAMATRV.DATAATUAL AS DATAATUAL, "
                              "AUTORIZAMATRV.MATRATUAL AS MATRATUAL ");
    };
    const QString user = QStringLiteral(" AND AUTORIZAMATRV.MATRICULA = GRLAMATR.AMATR_MATRICULA ");
    // After the UNION ALL: the permissions whose code the catalogue lacks.
    return select(QStringLiteral("KPXVMENUSEL.DESCRICAO"), QStringLiteral("KPXVMENUSEL.MODULO")) +
           " FROM AUTORIZAMATRV, GRLAMATR, KPXVMENUSEL" + ranges() + user +
           " AND AUTORIZAMATRV.FUNCAO = KPXVMENUSEL.FUNCAO " +
           " UNION ALL " + select(QStringLiteral("' '"), QStringLiteral("' '")) +
           " FROM AUTORIZAMATRV, GRLAMATR" + ranges() + user +
           " AND NOT EXISTS (SELECT KPXVMENUSEL.FUNCAO FROM KPXVMENUSEL WHERE KPXVMENUSEL.FUNCAO = AUTORIZAMATRV.FUNCAO) " +
           " ORDER BY 1, 3, 4";
}

// The result is a yes or no, not a count: 1 when the first row has a company, 0 when there is no
// row or its company is null.
int PermissionsQueryScreen::listKeys() {
    Recordset rs = Session.db().openRecordset(existenceSql());
    const bool any = !rs.eof() && !rs.isNull(QStringLiteral("EMPRESA"));
    rs.close();
    return any ? 1 : 0;
}

// ---------------------------------------------------------------------------
void PermissionsQueryScreen::userRow(const QString& user, const QString& name) {
    const int r = appendRow(grid());
    cell(grid(), r, 0, user);
    cell(grid(), r, 2, name.trimmed());
}

// The name is looked up here for each company group, so a company held by three listed users is
// looked up three times.
void PermissionsQueryScreen::companyRow(const QString& company) {
    const int r = appendRow(grid());
    cell(grid(), r, 0, company);
    cell(grid(), r, 2, GetGroupCompanyName(company, NameMode::Full).trimmed());
}

// Column 0 stays empty, which is how printBody tells this row from a user or company row.
void PermissionsQueryScreen::functionRow(const Recordset& rs) {
    FlexGrid* g = grid();
    const int r = appendRow(g);
    cell(g, r, 1, rs.text(QStringLiteral("FUNCAO")).trimmed());
    QString description = TrimTrailingBlanks(rs.text(QStringLiteral("DESCRICAOF")));
    // Noted before StripAmpersands changes the text in place, since afterwards nothing shows that
    // there was an access key.
    const bool accessKey = description.contains(QLatin1Char('&'));
    if (accessKey) StripAmpersands(description);
    cell(g, r, 2, description);
    // Acts on the grid's current cell, so it must stay directly behind the writing of column 2 and
    // before column 3 is written.
    if (accessKey) g->setCellFontUnderline(true);
    cell(g, r, 3, rs.text(QStringLiteral("MODULO")).trimmed());
    cell(g, r, 4, rs.text(QStringLiteral("OBSERVACAO")).trimmed());
    const QDateTime day = DbDateTime(rs.field(QStringLiteral("DATAATUAL")));
    cell(g, r, 5, day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : QString(), Align::Centre);
    cell(g, r, 6, rs.text(QStringLiteral("MATRATUAL")).trimmed());
}

// Each call follows at least one functionRow, so the count is never zero. With column 0 empty,
// printBody prints the text in the description's place.
void PermissionsQueryScreen::countRow(qint64 count) {
    const int r = appendRow(grid());
    cell(grid(), r, 2, u8("Nº de Funções: ") + FormatNumber(double(count), QStringLiteral("#,###")));
}

void PermissionsQueryScreen::fillResult() {
    FlexGrid* g = grid();
    resetGrid(g, kCols);
    static const char* headings[kCols] = {"Matr./Empresa", "Função", "Nome/Descrição", "Módulo", "Observação", "Data Atual.",
                                          "Matr. Atual."};
    for (int c = 0; c < kCols; ++c) cell(g, 0, c, u8(headings[c]), c == 5 ? Align::Centre : Align::Left);

    Recordset rs = Session.db().openRecordset(mainSql());
    QString user, company;
    qint64 count = 0;
    bool first = true;
    // Example: rows ANA/01/F1, ANA/01/F2, ANA/02/F1, BIA/01/F3 give ANA, 01, F1, F2, count 2, 02,
    // F1, count 1, a blank row, BIA, 01, F3, count 1. A change of user repeats the company row
    // even when the company code stays the same.
    for (; !rs.eof(); rs.moveNext()) {
        const QString u = rs.text(QStringLiteral("MATRICULA"));
        const QString c = rs.text(QStringLiteral("EMPRESA"));
        if (first) {
            userRow(u, rs.text(QStringLiteral("NOMEMATR")));
            companyRow(c);
        } else if (u != user || c != company) {
            // Closes the previous group before any heading of the next one is appended.
            countRow(count);
            count = 0;
            if (u != user) {
                appendRow(g);
                userRow(u, rs.text(QStringLiteral("NOMEMATR")));
                companyRow(c);
            } else {
                companyRow(c);
            }
        }
        functionRow(rs);
        ++count;
        user = u;
        company = c;
        first = false;
    }
    rs.close();
    if (!first) countRow(count);  // else "Sem movimento"
}

// ---------------------------------------------------------------------------
QString PermissionsQueryScreen::printTitle() const { return u8("RELAÇÃO DE AUTORIZAÇÕES POR MATRÍCULA/EMPRESA"); }

// The columns leave room for full boxes: the user part is at most 14 + 15 + 5 + 15 = 49
// characters, so from column 25 it ends at 73, ahead of the function part at 77.
void PermissionsQueryScreen::printFilters(Report& r) {
    r.lineAt({{1, u8("EMPRESA DE: ") + companies_->fromText() + u8(" ATÉ ") + companies_->toText()},
              {25, u8("MATRÍCULA DE: ") + users_->fromText() + u8(" ATÉ ") + users_->toText()},
              {77, u8("FUNÇÃO DE: ") + functions_->fromText() + u8(" ATÉ ") + functions_->toText()}});
}

// The second line heads the observation, which printBody puts under the description at column 26.
// Positions here and there must change together.
void PermissionsQueryScreen::printHeadings(Report& r) {
    r.line(PadRight(Compose({{1, QStringLiteral("MATR./EMPRESA")},
                             {17, u8("FUNÇÃO")},
                             {26, u8("DESCRIÇÃO")},
                             {92, u8("MÓDULO")},
                             {129, QStringLiteral("DATA ATUAL.")},
                             {141, QStringLiteral("MATR. ATUAL.")}}),
                    Report::kWidth));
    r.line(PadRight(Compose({{26, u8("OBSERVAÇÃO")}}), Report::kWidth));
}

void PermissionsQueryScreen::printBody(Report& r) {
    FlexGrid* g = grid();
    for (int row = 1; row < g->rows(); ++row) {
        auto at = [g, row](int c) { return g->textMatrix(row, c); };
        QStringList lines;
        if (!at(0).trimmed().isEmpty()) {
            // A user, a company or "Sem movimento".
            lines << TrimTrailingBlanks(Compose({{1, at(0)}, {17, at(2)}}));
        } else {
            // cellFontUnderline reads the current cell, unlike textMatrix, so the grid is first
            // moved to the description.
            g->setRow(row);
            g->setCol(2);
            QString description = at(2).trimmed();
            if (g->cellFontUnderline()) description = QStringLiteral("* ") + description;
            // The widths keep the columns apart: 65 from column 26 ends at 90, before the module
            // at 92, and 37 from there ends at 128, before the date at 130. A spacer row comes out
            // as an empty line.
            lines << TrimTrailingBlanks(Compose({{17, at(1)},
                                    {26, PadRight(description, 65)},
                                    {92, PadRight(at(3).trimmed(), 37)},
                                    {130, at(5)},
                                    {141, at(6)}}));
            if (!at(4).trimmed().isEmpty()) lines << Compose({{26, at(4)}});
        }
        // The row's lines stay on one page.
        r.block(lines, 2);
    }
}

} // namespace kpx
