/*
 * Finds partners by kind, code, names, tax numbers and status, lists them in a grid, and hands the
 * double-clicked row back to the box the search was opened from. ShowPartnerSearch creates the
 * dialog and ticks the requested kinds; search() gathers the widgets into a PartnerFilter, has
 * PartnerSearchSql build the SELECT from it and fills the grid. choose() reads the row back out of
 * the grid, so the cell texts are the only copy of the result, and PartnerHandBack picks the
 * receiving boxes from the names of the calling screen and box. The kind tables and the check
 * boxes are tied by position alone and must keep the same order.
 */
#include "partner_search.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "focus.h"
#include "grid_helpers.h"
#include "hourglass.h"
#include "lookups.h"
#include "msgbox.h"
#include "pick_list.h"
#include "rescale.h"
#include "search_dialog.h"
#include "session.h"
#include "text.h"
#include "waiting.h"

namespace kpx {

namespace {
// Position i - 1 is the stored letter for CheckTipo[i], so box 3 (carriers) stands for 'T'.
// PartnerSearchSql also walks it as a zero-terminated string.
const char kKindLetters[] = "FCTRO";  // CheckTipo(1)..(5)
// Same order as the letters above; tickKinds() finds a box by its position here.
const PartnerKind kBoxKinds[] = {PartnerKind::Supplier, PartnerKind::Customer, PartnerKind::Carrier,
                                 PartnerKind::Representative, PartnerKind::Other};
// Columns 0 to 10 are shown; 11 and 12 hold the sort keys of the CNPJ and the CPF.
constexpr int kCols = 13;

// A pattern condition: `head` ends with "LIKE ", the typed text follows.
QString like(const char* head, const QString& pattern) {
    // The heads carry no opening quote, so the whole quoted literal has to come from
    // SqlLikePattern.
    return QString::fromLatin1(head) + SqlLikePattern(pattern);
}

// The numeric sort key of a tax number: its first `n` characters, trimmed,
// zero-filled on the left to `n`, as a whole number.
QString sortKey(const QString& stored, int n) {
    // With n = 10, a stored start of "12345" followed by blanks is trimmed, filled to "0000012345"
    // and returned as "12345".
    const QString digits = ZeroFill(stored.left(n).trimmed(), n);
    try {
        // raw() holds the amount multiplied by kScale; dividing by it leaves the whole number.
        return QString::number(ToCurrency(digits).raw() / Currency::kScale);
    } catch (const KpxError&) {
        return QStringLiteral("0");  // not a number: sorts first
    }
}

} // namespace

// ---------------------------------------------------------------------------
QString PartnerSearchSql(const PartnerFilter& f) {
    // An empty f.kinds means every kind. The list follows the order of kKindLetters, not of the
    // filter: "RC" gives 'C','R'.
    QStringList kinds;
    for (const char* k = kKindLetters; *k; ++k)
        if (f.kinds.isEmpty() || f.kinds.contains(QLatin1Char(*k))) kinds << QStringLiteral("'%1'").arg(QLatin1Char(*k));
    QString where = QStringLiteral("WHERE AEMPR_TIPO IN (") + kinds.join(QLatin1Char(',')) + QStringLiteral(") ");
    // An empty code box turns into "00000" when it loses focus (see eventFilter), so that value
    // counts as no code.
    const QString code = f.code == QLatin1String("00000") ? QString() : f.code;
    // Here and in the four tests below, a text of one character adds no condition; it takes at
    // least two to narrow the search.
    if (code.size() > 1) where += like(" AND AEMPR_CODIGO LIKE ", code);
    if (f.shortName.size() > 1) where += like("AND AEMPR_NOME_ABREV LIKE ", f.shortName);
    if (f.legalName.size() > 1) where += like("AND AEMPR_RAZAO_SOCIAL LIKE ", f.legalName);
    // The pattern is matched with a "0" in front: typing 12% looks for 012%. The length test
    // applies to the typed text, before the zero is added.
    if (f.cnpj.size() > 1) where += like("AND AEMPR_CGC LIKE ", QStringLiteral("0") + f.cnpj);
    if (f.cpf.size() > 1) where += like("AND AEMPR_CPF LIKE ", f.cpf);
    // Both boxes ticked, or neither, means no status condition. With just one ticked, a partner
    // whose status has no row in GRLASTEM drops out as well, since EXISTS finds nothing for it.
    if (f.active != f.inactive)
        where += QStringLiteral("AND EXISTS (SELECT * FROM GRLASTEM WHERE ASTEM_CODIGO = AEMPR_STATUS ") +
                 (f.active ? QStringLiteral(" AND ASTEM_INATIVO = 'N' )") : QStringLiteral(" AND ASTEM_INATIVO = 'S' )"));
    return QStringLiteral("SELECT AEMPR_TIPO, AEMPR_CODIGO, AEMPR_NOME_ABREV, AEMPR_RAZAO_SOCIAL, AEMPR_STATUS, "
                          "AEMPR_NOME_CONT1, AEMPR_FONE_CONT1, AEMPR_TELEX_CONT1, AEMPR_FAX_CONT1, AEMPR_CGC, AEMPR_CPF "
                          "FROM SUPAEMPR ") +
           where + QStringLiteral(" ORDER BY AEMPR_TIPO, AEMPR_CODIGO");
}

// Returns pairs of widget name and value for the caller to write. The first match wins and the
// names overlap, so the tests must stay from specific to general: "Representante" contains "Rep",
// and "SIni" contains "Ini". Matching is case-sensitive.
QList<std::pair<QString, QString>> PartnerHandBack(const QString& screen, const QString& box, const PartnerChoice& c) {
    auto has = [&box](const char* part) { return box.contains(u8(part), Qt::CaseSensitive); };
    auto one = [](const char* target, const QString& value) {
        return QList<std::pair<QString, QString>>{{u8(target), value}};
    };
    auto both = [&c](const char* codeBox, const char* kindBox) {
        return QList<std::pair<QString, QString>>{{u8(codeBox), c.code}, {u8(kindBox), c.kind}};
    };
    // The frmMov screens use target names of their own, such as txtRepresentanteIni where other
    // screens have txtRepresentanteInicial, and they alone have carrier boxes and the "SInicial"
    // pair.
    if (screen.startsWith(QLatin1String("frmMov"))) {
        if (has("Representante") && has("Ini")) return one("txtRepresentanteIni", c.code);
        if (has("Representante") && has("Fin")) return one("txtRepresentanteFin", c.code);
        if (has("Representante")) return one("txtCódigoRepresentante", c.code);
        if (has("Rep") && has("Ini")) return one("txtCódigoRepIni", c.code);
        if (has("Rep") && has("Fin")) return one("txtCódigoRepFin", c.code);
        if (has("Rep")) return one("txtCódigoRep", c.code);
        if (has("Transportadora") && has("Ini")) return one("txtTransportadoraInicial", c.code);
        if (has("Transportadora") && has("Fin")) return one("txtTransportadoraFinal", c.code);
        if (has("Transportadora")) return one("txtCódigoTransportadora", c.code);
        if (has("SIni")) return both("txtCódigoEmpresaSInicial", "txtTipoEmpresaSInicial");
        if (has("Ini")) return both("txtCódigoEmpresaInicial", "txtTipoEmpresaInicial");
        if (has("Fin")) return both("txtCódigoEmpresaFinal", "txtTipoEmpresaFinal");
        return both("txtCódigoEmpresa", "txtTipoEmpresa");
    }
    // This screen can take the tax numbers instead of the code, in the form the grid shows them,
    // mask included.
    if (screen == QLatin1String("frmConFatCpr")) {
        if (has("Inicial")) return one("txtCódigoEmpresaInicial", c.cnpjShown);
        if (has("CPF")) return one("txtCPF", c.cpfShown);
        return both("txtCódigoEmpresa", "txtTipoEmpresa");
    }
    if (has("Representante") && has("Ini")) return one("txtRepresentanteInicial", c.code);
    if (has("Representante") && has("Fin")) return one("txtRepresentanteFinal", c.code);
    if (has("Representante")) return one("txtCódigoRepresentante", c.code);
    if (has("Rep") && has("Ini")) return one("txtCódigoRepIni", c.code);
    if (has("Rep") && has("Fin")) return one("txtCódigoRepFin", c.code);
    if (has("Rep")) return one("txtCódigoRep", c.code);
    if (has("Ini")) return both("txtCódigoEmpresaInicial", "txtTipoEmpresaInicial");
    if (has("Fin")) return both("txtCódigoEmpresaFinal", "txtTipoEmpresaFinal");
    // A box whose name matches nothing above also ends here, with the code and kind going to the
    // plain pair.
    return both("txtCódigoEmpresa", "txtTipoEmpresa");
}

// ---------------------------------------------------------------------------
PartnerSearch::PartnerSearch(QWidget* callerBox, QWidget* parent) : QDialog(parent), caller_(callerBox) {
    setObjectName(QStringLiteral("frmBuscaCFT"));
    setWindowTitle(u8("Consulta para Selecionar Cliente, Fornecedor, Transportadora ou Representante"));
    setModal(true);

    auto* frameTipo = new QGroupBox(QStringLiteral("Tipo de Empresa"), this);
    frameTipo->setObjectName(QStringLiteral("frameTipo"));
    auto* tipo = new QVBoxLayout(frameTipo);
    static const char* kinds[] = {"Fornecedores", "Clientes", "Transportadoras", "Representantes", "Outros"};
    // CheckTipo is indexed from 1 to 5, while the captions, letters and kinds are read at i - 1.
    for (int i = 1; i <= 5; ++i) {
        CheckTipo[i] = new QCheckBox(u8(kinds[i - 1]), frameTipo);
        CheckTipo[i]->setObjectName(QStringLiteral("CheckTipo_%1").arg(i));
        tipo->addWidget(CheckTipo[i]);
        InstallFocusHint(CheckTipo[i], u8("Escolha o tipo de Empresa que deseja consultar"));
    }

    auto* frameSel = new QGroupBox(QStringLiteral("Selecionar por"), this);
    frameSel->setObjectName(QStringLiteral("frameSelecionar"));
    auto* sel = new QGridLayout(frameSel);
    // Adds one labelled criterion on the next grid row. Its event filter and its place in chain_
    // make Enter move on, so the order of the calls below is the order Enter follows.
    auto box = [&](const char* name, const char* caption, int width, const char* hint) {
        auto* e = new QLineEdit(frameSel);
        e->setObjectName(u8(name));
        e->setMaxLength(width);
        const int r = sel->rowCount();
        sel->addWidget(new QLabel(u8(caption), frameSel), r, 0);
        sel->addWidget(e, r, 1);
        InstallFocusHint(e, u8(hint));
        e->installEventFilter(this);
        chain_ << e;
        return e;
    };
    // The limit of 5 matches the length eventFilter pads the code to.
    txtCodigo = box("txtCódigo", "Código", 5, "Escolha o código que deseja consultar. Use % ou _ para definir filtros");
    txtNome = box("txtNome", "Nome Abreviado", 20,
                  "Escolha o Nome Abreviado que deseja consultar. Use % ou _ para definir filtros");
    txtRazao = box("txtRazão", "Razão Social", 55,
                   "Escolha a Razão Social que deseja consultar. Use % ou _ para definir filtros");
    txtCGC = box("txtCGC", "CNPJ", 14, "Escolha o CNPJ que deseja consultar. Use % ou _ para definir filtros");
    txtCPF = box("txtCPF", "CPF", 11, "Escolha o CPF que deseja consultar. Use % ou _ para definir filtros");
    auto* status = new QHBoxLayout;
    static const char* statuses[] = {"Ativas", "Inativas"};
    for (int i = 0; i < 2; ++i) {
        chkStatus[i] = new QCheckBox(u8(statuses[i]), frameSel);
        chkStatus[i]->setObjectName(QStringLiteral("chkStatus_%1").arg(i));
        // Both start ticked, which leaves the status out of the query.
        chkStatus[i]->setChecked(true);
        InstallFocusHint(chkStatus[i], u8("Escolha o status de Empresa que deseja consultar"));
        status->addWidget(chkStatus[i]);
    }
    sel->addLayout(status, sel->rowCount(), 1);

    cmdDetEmpresa = new QPushButton(QStringLiteral("&Dados Cadastrais"), this);
    cmdDetEmpresa->setObjectName(QStringLiteral("cmdDetEmpresa"));
    cmdDetEmpresa->setVisible(false);
    cmdDetEmpresa->setEnabled(false);
    cmdConsultar = new QPushButton(QStringLiteral("&Processar"), this);
    cmdConsultar->setObjectName(QStringLiteral("cmdConsultar"));
    cmdFim = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    // Buttons in a QDialog are auto-default, so Enter elsewhere in the dialog could press one of
    // them; this turns that off.
    for (QPushButton* b : {cmdDetEmpresa, cmdConsultar, cmdFim}) b->setAutoDefault(false);
    // Last link of the chain: Enter in the CPF box puts the focus on this button.
    chain_ << cmdConsultar;

    grdconsulta = new FlexGrid(this);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    InstallFocusHint(grdconsulta->view(), u8("Consultando Empresas. Para escolher clique duas vezes, para ordenar selecione a "
                                             "coluna. F2-Copia seleção"));
    lblComentario = new QLabel(this);
    lblComentario->setObjectName(u8("lblComentário"));

    auto* top = new QHBoxLayout;
    top->addWidget(frameTipo);
    top->addWidget(frameSel, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdDetEmpresa);
    buttons->addWidget(cmdConsultar);
    buttons->addWidget(cmdFim);
    buttons->addStretch();
    top->addLayout(buttons);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(grdconsulta, 1);
    v->addWidget(lblComentario);
    resize(900, 560);

    connect(cmdConsultar, &QPushButton::clicked, this, &PartnerSearch::search);
    connect(cmdFim, &QPushButton::clicked, this, &QDialog::close);
    // The two grid handlers divide the clicks by mouseRow(): sorting acts on row 0 only, choosing
    // ignores it.
    connect(grdconsulta, &FlexGrid::clicked, this, &PartnerSearch::sortOnHeading);
    connect(grdconsulta, &FlexGrid::doubleClicked, this, &PartnerSearch::choose);
}

void PartnerSearch::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Session.ActiveFormName = objectName();
    Session.ActiveFormCaption = windowTitle();
    // A window can be shown more than once; once RescaleForm has returned true it is not run
    // again.
    if (!rescaled_) rescaled_ = RescaleForm(this);
}

void PartnerSearch::tickKinds(const QList<PartnerKind>& kinds) {
    // Only ticks, never unticks. An empty list leaves the boxes as they are, and if none is ticked
    // search() ticks them itself.
    for (int i = 1; i <= 5; ++i)
        if (kinds.contains(kBoxKinds[i - 1])) CheckTipo[i]->setChecked(true);
}

PartnerFilter PartnerSearch::filter() const {
    PartnerFilter f;
    // Suppliers and representatives ticked give "FR".
    for (int i = 1; i <= 5; ++i)
        if (CheckTipo[i]->isChecked()) f.kinds += QLatin1Char(kKindLetters[i - 1]);
    f.code = txtCodigo->text();
    f.shortName = txtNome->text();
    f.legalName = txtRazao->text();
    f.cnpj = txtCGC->text();
    f.cpf = txtCPF->text();
    f.active = chkStatus[0]->isChecked();
    f.inactive = chkStatus[1]->isChecked();
    return f;
}

void PartnerSearch::search() {
    Hourglass busy;
    Waiting::repaint();
    cmdDetEmpresa->setEnabled(false);
    bool none = true;
    for (int i = 1; i <= 5; ++i) none = none && !CheckTipo[i]->isChecked();
    if (none)  // an untouched dialog searches, and shows, every kind
        for (int i = 1; i <= 5; ++i)
            if (CheckTipo[i]->isEnabled()) CheckTipo[i]->setChecked(true);
    // Shows the padded empty code as blank again; the query would ignore it either way.
    if (txtCodigo->text() == QLatin1String("00000")) txtCodigo->clear();

    FlexGrid* g = grdconsulta;
    // Set when there is a list to show, complete or cut short; the block after the catch depends
    // on it.
    bool filled = false;
    try {
        // Opened before the grid is touched, so a statement that fails here leaves the previous
        // list in place.
        Recordset rs = Session.db().openRecordset(PartnerSearchSql(filter()));
        g->setVisible(false);
        // An earlier search left one fixed row and three fixed columns. They are released before
        // the grid is cut down to its heading row, and set again after the fill.
        g->setFixedRows(0);
        g->setFixedCols(0);
        g->setRows(1);
        g->setRow(0);
        g->setFormatString(u8("<Tipo|<Código|<Nome Abreviado|<Razão Social|^Status|<Contato|<Telefone|<Celular|<FAX|<CNPJ|<CPF"));
        // The format string names 11 columns; this adds the two for the sort keys, which zero
        // width then hides.
        g->setCols(kCols);
        g->setColWidth(11, 0);
        g->setColWidth(12, 0);
        // An empty result still gets one blank row under the heading; choose() refuses it because
        // its kind and code are blank.
        if (rs.eof()) {
            g->addItem(QString());
            for (int c = 0; c < kCols; ++c) g->setTextMatrix(1, c, QString());
        }
        // In the order of grid columns 0 to 8; the tax numbers need formatting and are read
        // separately.
        static const char* fields[] = {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_NOME_ABREV", "AEMPR_RAZAO_SOCIAL",
                                       "AEMPR_STATUS", "AEMPR_NOME_CONT1", "AEMPR_FONE_CONT1", "AEMPR_TELEX_CONT1",
                                       "AEMPR_FAX_CONT1"};
        for (; !rs.eof(); rs.moveNext()) {
            g->addItem(QString());
            const int r = g->rows() - 1;
            g->setCol(0);
            g->setRow(r);
            QString text[kCols];
            for (int c = 0; c < 9; ++c) {
                const QString v = rs.text(u8(fields[c]));
                // Kind, code and status keep their stored padding. The first two are what choose()
                // hands back, so trimming them would change the values the calling screen
                // receives.
                text[c] = (c == 0 || c == 1 || c == 4) ? v : v.trimmed();
            }
            const QString cgc = rs.text(QStringLiteral("AEMPR_CGC"));
            const QString cpf = rs.text(QStringLiteral("AEMPR_CPF"));
            // A partner without the number shows an empty cell, not a bare mask.
            text[9] = cgc.trimmed().isEmpty() ? QString() : FormatCnpj(cgc);
            text[10] = cpf.trimmed().isEmpty() ? QString() : FormatCpf(cpf);
            // Built from the stored value, not the masked text. Numbers that share their first 10
            // characters (9 for the CPF) get equal keys.
            text[11] = sortKey(cgc, 10);
            text[12] = sortKey(cpf, 9);
            for (int c = 0; c < kCols; ++c) {
                if (c <= 10) WriteCell(g, this, r, c, c == 4 ? Align::Centre : Align::Left, text[c]);
                else g->setTextMatrix(r, c, text[c]);
            }
        }
        rs.close();
        filled = true;
    } catch (const KpxError& e) {
        if (e.number == ErrGridCapacity) {
            MsgBox::show(kMsgCapacityQuery);
            filled = true;  // the rows read so far are shown
        } else {
            ShowError(e);  // the dialog stays open
        }
    }
    // The heading can be fixed only once a row exists below it. Three fixed columns keep kind,
    // code and short name in view while scrolling sideways.
    if (filled && g->rows() > 1) {
        g->setFixedRows(1);
        g->setFixedCols(3);
        g->setRow(1);
        g->setCol(0);
        g->setEnabled(true);
        g->setVisible(true);
        g->setFocus();
    }
    Waiting::repaint();
}

void PartnerSearch::sortOnHeading() {
    FlexGrid* g = grdconsulta;
    // Goes on only for a click on the heading row with at least one row beneath it.
    if (g->mouseRow() != 0 || g->rows() < 2) return;
    const int c = g->mouseCol();
    int code;
    // Text columns sort on what they show, with code 1 upwards and 2 downwards; the tax numbers
    // use the numeric codes 3 and 4.
    if (c >= 0 && c <= 8) {
        g->setCol(c);
        code = ascending_ ? 1 : 2;
    } else if (c == 9 || c == 10) {
        // Column 9 sorts by 11 and column 10 by 12.
        g->setCol(c + 2);  // the hidden numeric key
        code = ascending_ ? 3 : 4;
    } else {
        return;
    }
    g->setSort(code);
    // One flag serves all columns, and search() does not reset it: after an upward sort by code, a
    // first click on the name sorts downwards.
    ascending_ = !ascending_;
}

void PartnerSearch::choose() {
    FlexGrid* g = grdconsulta;
    // Skips a double click on the heading and a current row outside the data.
    if (g->mouseRow() == 0 || g->row() < 1 || g->row() >= g->rows()) return;
    const int r = g->row();
    PartnerChoice c{g->textMatrix(r, 0), g->textMatrix(r, 1), g->textMatrix(r, 9), g->textMatrix(r, 10)};
    if (c.kind.trimmed().isEmpty() || c.code.trimmed().isEmpty()) return;
    // A QPointer turns null if the box is destroyed, which is why it is tested again after the
    // writing and the close.
    QPointer<QWidget> box = caller_;
    QWidget* screen = CallingScreen(box);
    if (box && screen) {
        // Names the calling screen does not have are skipped, so a screen without a kind box
        // simply gets the code.
        for (const auto& [name, value] : PartnerHandBack(screen->objectName(), box->objectName(), c))
            if (auto* target = screen->findChild<QWidget*>(name)) WriteIntoBox(target, value);
    }
    // Closed first because the modal dialog blocks the caller's window, and the focus has to
    // return there.
    close();
    if (box) {
        box->setFocus();
        // 13 is the Enter key: the box gets it as if the user had typed the value and confirmed
        // it.
        PressKeyTo(box, 13);
    }
}

bool PartnerSearch::eventFilter(QObject* o, QEvent* e) {
    // Pads with zeros to five characters: "42" becomes "00042", an empty box "00000", and five
    // typed characters stay as they are. The event is passed on, so the box still handles losing
    // focus.
    if (o == txtCodigo && e->type() == QEvent::FocusOut)
        txtCodigo->setText((QStringLiteral("00000") + txtCodigo->text()).right(5));
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const int i = chain_.indexOf(static_cast<QWidget*>(o));
            if (i >= 0 && i + 1 < chain_.size()) {
                chain_[i + 1]->setFocus();
                // Swallows the Enter, so neither the box nor the dialog acts on it after the focus
                // has moved.
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void PartnerSearch::keyPressEvent(QKeyEvent* e) {
    // ListDialogKey has first call on the key; what it does not take gets QDialog's usual
    // handling.
    if (!ListDialogKey(this, grdconsulta, e)) QDialog::keyPressEvent(e);
}

PartnerSearch* ShowPartnerSearch(QWidget* callerBox, const QList<PartnerKind>& kinds) {
    // Read before the dialog opens and takes the focus. It may still be null; the dialog then has
    // no parent, and a choice just closes it.
    if (!callerBox) callerBox = QApplication::focusWidget();
    auto* w = new PartnerSearch(callerBox, callerBox ? callerBox->window() : nullptr);
    // The dialog deletes itself after closing, so the returned pointer must not be used beyond
    // that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->tickKinds(kinds);
    // Returns at once; the result reaches the caller through its boxes in choose(), not through a
    // return value.
    w->open();
    return w;
}

} // namespace kpx
