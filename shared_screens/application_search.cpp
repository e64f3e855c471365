/*
 * Lets the user look up an application by kind, patterns and situation, and hands the chosen code
 * back to the box that opened the dialog. searchSql() turns the boxes into one statement, or into
 * an empty string when no kind is ticked, and search() runs it and fills the grid. Each grid row
 * carries 14 shown columns and four hidden ones with the dates as stored. sortOnHeading() sorts
 * the date columns by those hidden ones, so the column layout in search() and the numbers in the
 * sort have to change together.
 */
#include "application_search.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "focus.h"
#include "grid_helpers.h"
#include <QTableView>
#include "hourglass.h"
#include "msgbox.h"
#include "screen_place.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
QString day(const QString& stored) {
    const QString d = stored.trimmed();
    // A blank date shows as ten spaces and does not go through the date formatting.
    if (d.isEmpty()) return QString(10, QLatin1Char(' '));
    return DayFromDigits(d);
}
// 14 shown columns plus the four stored dates at 14 to 17.
const int kCols = 18;
} // namespace

ApplicationSearch::ApplicationSearch(QWidget* callerBox) : SearchDialog(u8("frmGridAplicação"), callerBox) {
    setWindowTitle(u8("Selecione uma Aplicação"));
    auto* frameTipo = new QGroupBox(QStringLiteral("Permite"), this);
    frameTipo->setObjectName(QStringLiteral("frameTipo"));
    auto* ft = new QVBoxLayout(frameTipo);
    const char* kinds[] = {"Pedidos de Venda", "Notas Fiscais"};
    // CheckTipo is used from index 1, matching the object names CheckTipo1 and CheckTipo2, hence
    // the i - 1 for the caption.
    for (int i = 1; i <= 2; ++i) {
        CheckTipo[i] = new QCheckBox(u8(kinds[i - 1]), frameTipo);
        CheckTipo[i]->setObjectName(QStringLiteral("CheckTipo%1").arg(i));
        ft->addWidget(CheckTipo[i]);
        InstallFocusHint(CheckTipo[i], u8("Escolha o tipo de Aplicação que deseja consultar"));
    }
    auto* frameSel = new QGroupBox(QStringLiteral("Selecionar por"), this);
    frameSel->setObjectName(QStringLiteral("frameSelecionar"));
    auto* fs = new QGridLayout(frameSel);
    // Takes the member pointer by reference, so each call below both creates the edit box and sets
    // the member the rest of the class reads.
    auto box = [&](QLineEdit*& e, const QString& name, const QString& label, int max, const QString& hint, int row) {
        e = new QLineEdit(frameSel);
        e->setObjectName(name);
        e->setMaxLength(max);
        fs->addWidget(new QLabel(label, frameSel), row, 0);
        fs->addWidget(e, row, 1);
        InstallFocusHint(e, hint);
    };
    box(txtCodigo, u8("txtCódigo"), u8("Código"), 15, u8("Escolha o código que deseja consultar. Use % ou _ para definir filtros"), 0);
    box(txtNome, QStringLiteral("txtNome"), u8("Descrição Abreviada"), 20,
        u8("Escolha a descrição abreviada que deseja consultar. Use % ou _ para definir filtros"), 1);
    box(txtStatus, QStringLiteral("txtStatus"), QStringLiteral("Status"), 1, u8("Escolha o status que deseja consultar."), 2);
    box(txtRazao, u8("txtRazão"), u8("Descrição"), 55,
        u8("Escolha a descrição que deseja consultar. Use % ou _ para definir filtros"), 3);
    box(txtCentroCustos, QStringLiteral("txtCentroCustos"), QStringLiteral("Centro de Custo"), 15,
        u8("Escolha o centro de Custos que deseja consultar. Use % ou _ para definir filtros"), 4);
    const char* situations[] = {"Abertas", "Encerradas"};
    for (int i = 0; i < 2; ++i) {
        chkSituacao[i] = new QCheckBox(u8(situations[i]), frameSel);
        chkSituacao[i]->setObjectName(QStringLiteral("chkSituacao%1").arg(i));
        fs->addWidget(chkSituacao[i], 5, i);
        InstallFocusHint(chkSituacao[i], u8("Escolha a situação da Aplicação que deseja consultar"));
    }
    // The first search lists open applications unless the user changes the situation.
    chkSituacao[0]->setChecked(true);
    InstallFocusHint(grdconsulta->view(), u8("Consultando Aplicações. Para escolher clique duas vezes, para ordenar selecione a "
                                     "coluna. F2-Copia seleção "));
    lblComentario->setText(QStringLiteral("Para escolher clique duas vezes"));

    arrange({frameTipo, frameSel}, QSize(780, 520));

    chainEnter({txtCodigo, txtNome, txtStatus, txtRazao, txtCentroCustos});
    // Tab order: the kinds, the patterns, the situations, the buttons, the
    // list; the dialog opens on "Pedidos de Venda".
    tabOrder({CheckTipo[1], CheckTipo[2], txtCodigo, txtNome, txtStatus, txtRazao, txtCentroCustos, chkSituacao[0],
              chkSituacao[1], cmdConsultar, cmdFim, grdconsulta->view()});
    connect(cmdConsultar, &QPushButton::clicked, this, &ApplicationSearch::search);
    connect(grdconsulta, &FlexGrid::clicked, this, &ApplicationSearch::sortOnHeading);
    connect(grdconsulta, &FlexGrid::doubleClicked, this, &ApplicationSearch::pick);

    Hourglass busy;
    PlaceFromScreenHeight(this, 2);
}

QString ApplicationSearch::searchSql() const {
    const bool orders = CheckTipo[1]->isChecked(), invoices = CheckTipo[2]->isChecked();
    // The empty string is the signal search() tests for before it opens anything.
    if (!orders && !invoices) return QString();
    // Joins the application to its company and to its settings for the session's company and unit.
    // The bracket opened at the end holds the kinds and is closed after them; without it, the OR
    // would let invoice rows bypass the conditions before it.
    QString w = QStringLiteral("WHERE AAPLC_TIPO_EMPR = AEMPR_TIPO ") + " AND  AAPDT_EMPRESA = " +
                SqlQuote(Session.CompanyCode) + " " + " AND  AAPDT_UNIDADE = " + SqlQuote(Session.UnitCode) + " " +
                " AND  AAPDT_APLICACAO = AAPLC_CODIGO AND (";
    if (orders) w += QStringLiteral("     AAPDT_PERMITE_PED = 'S' ");
    // The OR is needed when both kinds are ticked; on its own, the invoice test comes first inside
    // the bracket.
    if (invoices) w += orders ? QStringLiteral(" OR  AAPDT_PERMITE_NFF = 'S' ") : QStringLiteral("     AAPDT_PERMITE_NFF = 'S' ");
    w += QStringLiteral(" ) AND AAPLC_COD_EMPR  = AEMPR_CODIGO ");
    // Patterns as typed, each quoted; one character is not a pattern.
    auto like = [&w](const QString& opener, const QString& column, const QLineEdit* e) {
        // Typing "A" therefore leaves the column unfiltered, while "A%" filters it.
        if (e->text().size() > 1) w += LikeCondition(opener, column, e->text());
    };
    like(QStringLiteral(" AND "), QStringLiteral("AAPLC_CODIGO"), txtCodigo);
    like(QStringLiteral("AND "), QStringLiteral("AAPLC_ABREVIADA"), txtNome);
    like(QStringLiteral("AND "), QStringLiteral("AAPLC_DESCRICAO"), txtRazao);
    // The status box takes a single character, which like() would ignore, so this one is tested
    // for being non-empty instead.
    if (!txtStatus->text().isEmpty()) w += LikeCondition(QStringLiteral("AND "), QStringLiteral("AAPLC_STATUS"), txtStatus->text());
    like(QStringLiteral("AND "), QStringLiteral("AAPDT_CENTRO"), txtCentroCustos);
    const bool open = chkSituacao[0]->isChecked(), closed = chkSituacao[1]->isChecked();
    // Ticking both situations or neither adds no condition, and open and closed applications are
    // both listed.
    if (open && !closed) w += QStringLiteral(" AND AAPLC_ENCERRADA = 'N' ");
    if (closed && !open) w += QStringLiteral(" AND AAPLC_ENCERRADA = 'S' ");
    // search() reads the columns by these aliases, so renaming one means changing it there too.
    return QStringLiteral("SELECT AAPLC_CODIGO        AS CODIGO     ,"
                          "       AAPLC_DESCRICAO     AS DESCRICAO  ,"
                          "       AAPLC_ABREVIADA     AS ABREVIADA  ,"
                          "       AAPDT_CENTRO        AS CENTRO     ,"
                          "       AAPLC_DATA_CAD      AS DATA_CAD   ,"
                          "       AAPLC_DATA_INI      AS DATA_INI   ,"
                          "       AAPLC_DATA_ATU      AS DATA_ATU   ,"
                          "       AAPLC_DATA_ENC      AS DATA_ENC   ,"
                          "       AAPLC_MATR_ENC      AS MATR_ENC   ,"
                          "       AAPLC_STATUS        AS STATUS     ,"
                          "       AAPLC_ENCERRADA     AS ENCERRADA  ,"
                          "       AAPLC_TIPO_EMPR     AS TIPO_EMPR  ,"
                          "       AAPLC_COD_EMPR      AS COD_EMPR   ,"
                          "       AEMPR_RAZAO_SOCIAL  AS RAZAO_SOCIAL,"
                          "       AAPDT_PERMITE_PED   AS PERMITE_PED,"
                          "       AAPDT_PERMITE_NFF   AS PERMITE_NFF "
                          " FROM GRLAAPLC,GRLAAPDT,SUPAEMPR ") +
           w + QStringLiteral(" ORDER BY AAPLC_CODIGO");
}

void ApplicationSearch::search() {
    const QString sql = searchSql();
    if (sql.isEmpty()) {
        MsgBox::exclamation(u8("Pelo memos uma opção deverá ser selecionada."));
        return;
    }
    Hourglass busy;
    FlexGrid* g = grdconsulta;
    try {
        // Opened before the grid is touched: if the statement fails, the rows of the previous
        // search have not been cleared.
        Recordset rs = Session.db().openRecordset(sql);
        g->setVisible(false);
        g->setFixedRows(0);
        g->setFixedCols(0);
        g->setRows(1);
        g->setCols(kCols);
        g->setFormatString(u8("<Código|<Descrição|<Centro de Custo|^Cadastro|^Início|^Ult.Atual.|^Encerramento|"
                              "<Matr. Enc.|^Status|^Tipo|<Código|<Razão Social|^Entrada|^Saída"));
        // The format string describes 14 columns, so the count is set again to make sure of the
        // hidden ones, whose widths are then set to zero.
        g->setCols(kCols);
        for (int c = 14; c < kCols; ++c) g->setColWidth(c, 0);
        // An empty result still gets one blank row under the heading; pick() turns it down because
        // it has no code.
        if (rs.eof()) g->addItem(QString());
        // One entry per shown column, in step with the format string: 1 where it has "<" and 4
        // where it has "^".
        static const int align[14] = {1, 1, 1, 4, 4, 4, 4, 1, 4, 4, 1, 1, 4, 4};
        for (; !rs.eof(); rs.moveNext()) {
            const QString dates[4] = {rs.text("DATA_CAD"), rs.text("DATA_INI"), rs.text("DATA_ATU"), rs.text("DATA_ENC")};
            // The order must match the headings and the alignments. The four stored dates come
            // last, in the same order as the shown dates in columns 3 to 6.
            const QStringList cells{rs.text("CODIGO"),
                                    rs.text("DESCRICAO").trimmed(),
                                    rs.text("CENTRO").trimmed(),
                                    day(dates[0]),
                                    day(dates[1]),
                                    day(dates[2]),
                                    day(dates[3]),
                                    rs.text("MATR_ENC").trimmed(),
                                    rs.text("STATUS"),
                                    rs.text("TIPO_EMPR"),
                                    rs.text("COD_EMPR"),
                                    rs.text("RAZAO_SOCIAL").trimmed(),
                                    rs.text("PERMITE_PED"),
                                    rs.text("PERMITE_NFF"),
                                    dates[0],
                                    dates[1],
                                    dates[2],
                                    dates[3]};
            g->addItem(QString());
            const int r = g->rows() - 1;
            for (int c = 0; c < kCols; ++c) {
                // Shown cells are written with their alignment; the hidden dates are stored as
                // plain text for sorting.
                if (c < 14) WriteCell(g, this, r, c, align[c], cells[c]);
                else g->setTextMatrix(r, c, cells[c]);
            }
        }
    } catch (const KpxError& e) {
        // The hourglass is lifted while the message is on screen and put back for the rest of the
        // method. A full grid has its own message, and the rows added up to then are kept.
        busy.off();
        if (e.number == ErrGridCapacity) MsgBox::show(kMsgCapacityList);
        else ShowError(e);
        busy.on();
    }
    showFilledGrid(1);
}

void ApplicationSearch::sortOnHeading() {
    FlexGrid* g = grdconsulta;
    const int c = g->mouseCol();
    // Goes on only for a click on the heading row, over a shown column, with at least one row
    // below. The sort direction is asked for after this test, so other clicks do not affect it.
    if (g->mouseRow() != 0 || g->rows() < 2 || c < 0 || c > 13) return;
    const bool up = nextAscending();
    const bool date = c >= 3 && c <= 6;
    // Columns 3 to 6 sort on their stored dates 11 columns further right: a click on "Ult.Atual.",
    // column 5, sorts by column 16. Dates use sort codes 3 and 4, the other columns 1 and 2, for
    // up and down.
    g->setCol(date ? c + 11 : c);
    g->setSort(date ? (up ? 3 : 4) : (up ? 1 : 2));
}

void ApplicationSearch::pick() {
    FlexGrid* g = grdconsulta;
    // A double click on the heading chooses nothing, even when a row is already selected.
    if (g->mouseRow() == 0 || g->row() < 1) return;
    const QString code = g->textMatrix(g->row(), 0);
    if (code.trimmed().isEmpty()) return;
    // The code goes back as it stands in the grid; trimming serves just the test for a blank row.
    handBack(callerBox(), code);
}

ApplicationSearch* ShowApplicationSearch(QWidget* callerBox) {
    // Without a given box, the one with the focus receives the code. It has to be looked up before
    // the dialog opens and takes the focus itself.
    if (!callerBox) callerBox = QApplication::focusWidget();
    auto* w = new ApplicationSearch(callerBox);
    w->open();
    return w;
}

} // namespace kpx
