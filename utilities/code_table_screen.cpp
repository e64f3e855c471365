/*
 * Runs the Incluir, Alterar and Excluir cycle of a one-key table once, in CodeTableScreen, and
 * builds two concrete screens on it that supply columns, values and widgets. Enter in the code box
 * runs lookup(), which sets found_ and from it the three write buttons; a button press repeats
 * that lookup and goes on to SQL if agrees() finds found_ as the button needs it. The SQL is
 * assembled from the names in t_, while values and keys pass through SqlQuote. A derived
 * constructor must call addKeyField(), add its own boxes, then call finishScreen(). columns() and
 * values() are paired by position, as are gridColumns, headings and gridRow().
 */
#include "code_table_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "focus.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "lookups.h"
#include "maintenance_grid.h"
#include "msgbox.h"
#include "pick_list.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
// The stored form of a check box; BudgetStatusScreen::showRecord tests for the same "S" when it
// reads the row back.
QString sn(bool on) { return on ? QStringLiteral("S") : QStringLiteral("N"); }
// Takes its text by value, so the string in the caller stays as it was whatever StripQuotes does
// to its argument.
QString stripped(QString text) { return StripQuotes(text); }
// The two error numbers that excluir() turns into the refusedByDb warning; an error with another
// number is thrown on from there.
constexpr int ErrDeleteRefused = 3146, ErrDeleteRefusedRel = 3156;
} // namespace

// Stores the description and no more: the box, label and grid pointers stay null until the derived
// constructor calls addKeyField() and finishScreen().
CodeTableScreen::CodeTableScreen(const Setup& setup, const Table& table) : EntryScreen(setup), t_(table) {}

// Brings a typed code to the width of the key column, so that comparisons and writes use one form:
// with keyWidth 2, "A" becomes "A" and one blank. Stripping comes before padding, so the padding
// is measured on the final text.
QString CodeTableScreen::normaliseKey(const QString& key) const {
    QString k = key;
    return PadRight(StripQuotes(k), t_.keyWidth);
}

QString CodeTableScreen::normalisedKey() const { return normaliseKey(txtCodigo->text()); }

// Creates the code box in rows 0 and 1 of the field layout; the screens place their own fields
// from row 2 on. t_.keyWidth sizes the box and also the padding in normaliseKey(), so the two stay
// in step.
void CodeTableScreen::addKeyField() {
    lblCodigo = makeLabel("lblCódigo", t_.keyLabel);
    txtCodigo = makeLineEdit("txtCódigo", t_.keyWidth);
    // First in the tab order: its focus keeps the code's trailing blanks,
    // so the box holds the code as stored.
    txtCodigo->setProperty("tabIndex", 0);
    fieldsLayout()->addWidget(lblCodigo, 0, 0);
    fieldsLayout()->addWidget(txtCodigo, 1, 0);
    FieldSpec f;
    f.hint = t_.keyHint;
    f.startsRecord = true;
    f.check = [this] { lookup(); };
    // Coming back to the code box starts a new round: the red mark of the last lookup goes and the
    // grid is read again. A database error is trapped here, inside the focus handler, and does not
    // travel up into Qt's event delivery, which does not support exceptions.
    f.gotFocus = [this] {
        lblCodigo->setPalette(QPalette());
        try {
            loadGrid();
        } catch (const KpxError& e) {
            Trap(e, TrapKind::Screen);
        }
    };
    f.f2 = [this] { ShowPickList({t_.pickTitle, t_.pickSql}, txtCodigo); };
    addField(txtCodigo, f);
}

// Builds the part below the fields and wires the buttons. The grid gets stretch factor 1, so it
// takes the spare height of the form.
void CodeTableScreen::finishScreen() {
    grdconsulta = new FlexGrid(this);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    formLayout()->addWidget(grdconsulta, 1);
    setGrid(grdconsulta, u8("Selecione o registro para alteração, selecione a coluna para ordenação. F2-Copia seleção"));
    sort_ = new HeadingSort(grdconsulta, this);
    // One text rule spans columns 0 to sortLast. The function catalogue passes 3 and covers its
    // four columns; the status screen passes 2, so its flag columns from Incluir on have no rule.
    sort_->addRule({0, t_.sortLast, 0, HeadingSort::Text, true});
    connect(grdconsulta, &FlexGrid::doubleClicked, this, &CodeTableScreen::gridDoubleClick);
    connect(cmdIncluir, &QPushButton::clicked, this, &CodeTableScreen::incluir);
    connect(cmdAlterar, &QPushButton::clicked, this, &CodeTableScreen::alterar);
    connect(cmdExcluir, &QPushButton::clicked, this, &CodeTableScreen::excluir);
    finishLayout();
}

// Cleans a listed box before the base class sees the focus leave it. The event is passed on and
// not consumed, so the normal focus handling still takes place.
bool CodeTableScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut)
        for (QLineEdit* box : stripOnLeave)
            if (o == box) box->setText(stripped(box->text()));
    return EntryScreen::eventFilter(o, e);
}

// The code lookup: Enter in the code box, replayed by the writes.
void CodeTableScreen::lookup() {
    // Reset first, so that a blank code or a database error cannot leave the result of an earlier
    // lookup standing.
    found_ = false;
    if (txtCodigo->text().trimmed().isEmpty()) return fail(txtCodigo, t_.invalidKey);
    const QString code = normalisedKey();
    // The padded code goes back into the box, so what is shown is the text that was searched for.
    txtCodigo->setText(code);
    Recordset rs = Session.db().openRecordset(QStringLiteral("SELECT * FROM ") + t_.table + QStringLiteral(" WHERE ") + t_.key +
                                              QStringLiteral(" = ") + SqlQuote(code) + QStringLiteral(" ORDER BY ") + t_.key);
    found_ = rs.first();
    // During the replay before a write the boxes hold what the user is about to save; showing the
    // stored record here would overwrite those edits, so the replay just sets found_.
    if (found_ && !validating()) showRecord(rs);
    // A code is either new or present, so Incluir is enabled exactly when Alterar and Excluir are
    // not.
    cmdIncluir->setEnabled(!found_);
    cmdAlterar->setEnabled(found_);
    cmdExcluir->setEnabled(found_);
    // Red marks a code that has been looked up, found or not. The blank-code exit above returns
    // before this, and the colour goes again on the next focus, clear or write.
    QPalette red = lblCodigo->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblCodigo->setPalette(red);
    next(txtCodigo);
}

// After the replayed lookup: whether the record's presence is what the
// button needs. When not, nothing is written; an existing code is shown.
bool CodeTableScreen::agrees(bool wantFound) {
    if (found_ == wantFound) return true;
    if (found_) {
        // The replayed lookup skipped showRecord(), so the row is read again to put the existing
        // record on the screen. In the opposite case, a wanted code that is missing, there is
        // nothing to show and the boxes keep their text.
        Recordset rs = Session.db().openRecordset(QStringLiteral("SELECT * FROM ") + t_.table + QStringLiteral(" WHERE ") +
                                                  t_.key + QStringLiteral(" = ") + SqlQuote(normalisedKey()) +
                                                  QStringLiteral(" ORDER BY ") + t_.key);
        if (rs.first()) showRecord(rs);
    }
    // Set again from found_ because incluir() may have changed it by hand after a duplicate-key
    // error, with no lookup in between.
    cmdIncluir->setEnabled(!found_);
    cmdAlterar->setEnabled(found_);
    cmdExcluir->setEnabled(found_);
    return false;
}

// Checks first and writes second, with the navigation buttons disabled before either starts. The
// checks read the database too, so they have their own try block.
void CodeTableScreen::incluir() {
    DisableNavButtons(this, NavSet::WithSteps);
    bool ok = false;
    try {
        // The order matters: validateFields() replays the lookup and so refreshes found_,
        // checkOthers() tests the remaining boxes, and agrees() then judges the fresh found_. A
        // failure stops the chain, so a record with a bad field is refused before agrees() can
        // replace the boxes.
        ok = validateFields() && checkOthers() && agrees(false);
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
    // A refused check and a trapped error both arrive here, since ok is still false after a throw.
    if (!ok) {
        EnableNavButtons(this, NavSet::WithSteps);
        return;
    }
    // Set inside the write through a reference and read after runWrite() returns, so the write has
    // to be run within that call and not be queued for later.
    bool taken = false;
    runWrite(false, [&] {
        QStringList vals;
        // The values are quoted in the order of values(), which must be the order of columns(),
        // because the INSERT matches the two lists by position. The key is put in front of both.
        for (const QString& v : values()) vals << SqlQuote(v);
        try {
            Session.db().execute(QStringLiteral("INSERT INTO ") + t_.table + QStringLiteral("( ") + t_.key + QStringLiteral(", ") +
                                 columns().join(QStringLiteral(", ")) + QStringLiteral(" ) VALUES ( ") + SqlQuote(normalisedKey()) +
                                 QStringLiteral(", ") + vals.join(QStringLiteral(", ")) + QStringLiteral(" )"));
        } catch (const KpxError& e) {
            // Another station wrote the code since the lookup.
            if (e.number != ErrDuplicateKey) throw;
            // The error ends here and the write returns normally; the duplicate is handled below
            // as an ordinary existing code.
            taken = true;
        }
    }, [this] { afterWrite(); });
    // The lookup had said "not found", so found_ is corrected by hand. agrees(false) then sees
    // true against false, shows the row that is already stored, and switches the buttons from
    // Incluir to Alterar and Excluir.
    if (taken) {
        found_ = true;
        agrees(false);
    }
}

// Rewrites the non-key columns of the record. The key appears in the WHERE clause and not in the
// SET list, so a code cannot be renamed here; typing another code addresses another record.
void CodeTableScreen::alterar() {
    DisableNavButtons(this, NavSet::WithSteps);
    bool ok = false;
    try {
        ok = validateFields() && checkOthers() && agrees(true);
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
    if (!ok) {
        EnableNavButtons(this, NavSet::WithSteps);
        return;
    }
    runWrite(false, [&] {
        const QStringList cols = columns(), vals = values();
        QStringList sets;
        // Builds pairs such as DESCRICAO = 'x', NOME = 'y'. The loop runs over columns() and
        // indexes values() with the same i, so values() must not be the shorter list.
        for (int i = 0; i < cols.size(); ++i) sets << cols[i] + QStringLiteral(" = ") + SqlQuote(vals[i]);
        Session.db().execute(QStringLiteral("UPDATE ") + t_.table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE ") + t_.key + QStringLiteral(" = ") + SqlQuote(normalisedKey()));
    }, [this] { afterWrite(); });
}

// Deletes the record unless the usedBy table still refers to its code.
void CodeTableScreen::excluir() {
    DisableNavButtons(this, NavSet::WithSteps);
    bool ok = false;
    try {
        // Just the code box is checked again: the other boxes play no part in a delete, so a blank
        // description must not block it.
        ok = recheck(txtCodigo) && agrees(true);
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
    if (!ok) {
        EnableNavButtons(this, NavSet::WithSteps);
        return;
    }
    runWrite(false, [&] {
        const QString code = SqlQuote(normalisedKey());
        // The number of rows deleted; zero alone does not tell why nothing was deleted.
        int n = 0;
        try {
            // The usage test inside the delete: a use added meanwhile still refuses it.
            n = Session.db().execute(QStringLiteral("DELETE FROM ") + t_.table + QStringLiteral(" WHERE ") + t_.key +
                                     QStringLiteral(" = ") + code + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + t_.usedBy +
                                     QStringLiteral(" WHERE ") + t_.usedByColumn + QStringLiteral(" = ") + code + QStringLiteral(")"));
        } catch (const KpxError& e) {
            // A refusal by the database itself, for instance through a relation other than usedBy,
            // becomes a message. The return leaves the write lambda and not excluir().
            if (e.number != ErrDeleteRefused && e.number != ErrDeleteRefusedRel) throw;
            warn(t_.refusedByDb);
            return;
        }
        // Zero rows has two causes: the code is in use, or the row had already gone. Reading the
        // key again separates them, and the warning appears just for a row that still exists; for
        // one already gone the aim is met.
        if (n == 0 && Session.db()
                              .openRecordset(QStringLiteral("SELECT ") + t_.key + QStringLiteral(" FROM ") + t_.table +
                                             QStringLiteral(" WHERE ") + t_.key + QStringLiteral(" = ") + code)
                              .first())
            warn(t_.refused);
    }, [this] { afterWrite(); });
}

// Ends a write with the buttons off, so the next write needs a new lookup. The grid is reloaded
// explicitly because setFocus() on a box that already has the focus sends no focus event, and the
// reload in gotFocus would not run.
void CodeTableScreen::afterWrite() {
    disableWriteButtons();
    lblCodigo->setPalette(QPalette());
    loadGrid();
    txtCodigo->setFocus();
}

// Finds the neighbour as the first row beyond the key in the chosen direction. With codes AA, AB
// and AC and key AB, next selects > AB ascending and gives AC; otherwise < AB descending gives AA.
// At either end it returns false and leaves the boxes untouched.
bool CodeTableScreen::readAdjacent(const QString& key, bool next) {
    const QString sql = QStringLiteral("SELECT * FROM ") + t_.table + QStringLiteral(" WHERE ") + t_.key +
                        (next ? QStringLiteral(" > ") : QStringLiteral(" < ")) + SqlQuote(key) + QStringLiteral(" ORDER BY ") + t_.key +
                        (next ? QStringLiteral(" ") : QStringLiteral(" DESC"));
    Recordset rs = Session.db().openRecordset(sql);
    if (!rs.first()) return false;
    showRecord(rs);
    return true;
}

// Blanks sort before every code and "Z"s after every one.
QString CodeTableScreen::wrapKey(bool next) const { return QString(t_.keyWidth, next ? QLatin1Char(' ') : QLatin1Char('Z')); }

// A browsed record is shown without a lookup, so found_ does not describe it. The write buttons
// therefore stay off until Enter in the code box has looked it up.
void CodeTableScreen::afterBrowse() {
    disableWriteButtons();
    loadGrid();
    txtCodigo->setFocus();
}

void CodeTableScreen::clearFields() {
    lblCodigo->setPalette(QPalette());
    txtCodigo->clear();
    clearOthers();
}

// Reads the whole table in key order. A column added to gridColumns needs a heading and a cell in
// gridRow() as well; column 1, the description in both screens, is the widened one.
void CodeTableScreen::loadGrid() {
    MaintenanceGridSpec spec;
    spec.headings = t_.headings;
    spec.visible = int(t_.headings.size());
    spec.widened = 1;
    LoadMaintenanceGrid(grdconsulta, this, spec,
                        QStringLiteral("SELECT ") + t_.gridColumns + QStringLiteral(" FROM ") + t_.table +
                            QStringLiteral(" ORDER BY ") + t_.key,
                        [this](const Recordset& rs, std::vector<bool>& underline) { return gridRow(rs, underline); });
}

void CodeTableScreen::gridDoubleClick() {
    const int r = grdconsulta->mouseRow();
    // Ignores a double-click on the headings or outside the rows; the next test ignores a row
    // whose code cell is empty, which stands for no record.
    if (r < grdconsulta->fixedRows() || r >= grdconsulta->rows()) return;
    if (grdconsulta->textMatrix(r, 0).isEmpty()) return;
    try {
        copyGridRow(r);
        // The cells are a shortened copy of the record. Enter on the code runs the lookup, which
        // pads the code and fills the boxes from the table itself.
        if (txtCodigo->isEnabled()) enterOn(txtCodigo);
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
}

// ---------------------------------------------------------------------------
FunctionCatalogueScreen::FunctionCatalogueScreen()
    : CodeTableScreen(
          Setup{.formName = QStringLiteral("frmTabFun"),
                .title = u8("Códigos de Funções do Sistema"),
                .menuName = QStringLiteral("mnuTabFun"),
                .helpTopic = QStringLiteral("911")},
          Table{.table = QStringLiteral("KPXVMENUSEL"),
                .key = QStringLiteral("FUNCAO"),
                .keyWidth = 8,
                .keyLabel = u8("Código da Função"),
                .keyHint = u8("Código de Função do Sistema. F2 - Consulta Funções"),
                .invalidKey = u8("Código de Função do Sistema inválido, verifique e corrija "),
                .usedBy = QStringLiteral("AUTORIZAMATRV"),
                .usedByColumn = QStringLiteral("FUNCAO"),
                .refused = u8("Código de Função do Sistema não pode ser excluído, há registros associados a ele"),
                .refusedByDb = u8("Código não pode ser excluído, há registros associados a ele."),
                .pickTitle = u8("Selecione um Código"),
                .pickSql = QStringLiteral("SELECT FUNCAO as Codigo, DESCRICAO as Nome FROM KPXVMENUSEL ORDER BY FUNCAO "),
                .gridColumns = QStringLiteral("FUNCAO, DESCRICAO, NOME, MODULO "),
                .headings = {u8("Função"), u8("Descrição"), QStringLiteral("Nome"), u8("Módulo")},
                .sortLast = 3}) {
    Label15 = new QLabel(this);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setText(u8("As informações desta tabela podem ser incluídas automaticamente pela opção \"Incluir/Atualizar Funções\""
                        " na opção do menu \"? - Sobre\".       Deverá ser executado módulo a módulo."));
    Label15->setWordWrap(true);
    Label15->setAlignment(Qt::AlignCenter);
    Label15->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    // Position 0 puts the notice above whatever the form layout already holds.
    formLayout()->insertWidget(0, Label15);
    addKeyField();
    txtDescricao = makeLineEdit("txtDescrição", 80);
    txtNome = makeLineEdit("txtNome", 80);
    txtModulo = makeLineEdit("txtModulo", 80);
    // The three arrays are read with one index, so a new field needs an entry in each, and a
    // higher loop limit.
    const char* labels[] = {"Descrição", "Nome interno da Função", "Módulo"};
    const char* hints[] = {"Descrição do menu", "Nome interno da função", "Módulo da função"};
    QLineEdit* boxes[] = {txtDescricao, txtNome, txtModulo};
    for (int i = 0; i < 3; ++i) {
        // Label and box take two rows per field, below the code: rows 2 and 3 for the description,
        // 4 and 5 for the name, 6 and 7 for the module.
        fieldsLayout()->addWidget(new QLabel(u8(labels[i]), this), 2 + 2 * i, 0);
        fieldsLayout()->addWidget(boxes[i], 3 + 2 * i, 0);
        FieldSpec f;
        f.hint = u8(hints[i]);
        // The check below just moves the focus on, so there is nothing to validate in it; the
        // description is tested in checkOthers().
        f.validated = false;
        // The lambda outlives this constructor, so it captures the pointer by value and not the
        // local array or the index.
        QLineEdit* box = boxes[i];
        f.check = [this, box] { next(box); };
        addField(box, f);
        stripOnLeave.push_back(box);
    }
    setButtonHint(cmdIncluir, u8("Incluir um Código de Função do Sistema"));
    setButtonHint(cmdExcluir, u8("Excluir um Código de Função do Sistema"));
    setButtonHint(cmdAlterar, u8("Alterar os dados da Função do Sistema"));
    finishScreen();
    cmdAnterior->setText(QStringLiteral("&Anterior"));
}

// The code keeps its trailing blanks, as the key is compared at full width. The other texts lose
// theirs, which leaves room for typing, and values() pads them again.
void FunctionCatalogueScreen::showRecord(const Recordset& rs) {
    txtCodigo->setText(rs.text(QStringLiteral("FUNCAO")));
    txtDescricao->setText(TrimTrailingBlanks(rs.text(QStringLiteral("DESCRICAO"))));
    txtNome->setText(TrimTrailingBlanks(rs.text(QStringLiteral("NOME"))));
    txtModulo->setText(TrimTrailingBlanks(rs.text(QStringLiteral("MODULO"))));
}

QStringList FunctionCatalogueScreen::columns() const {
    return {QStringLiteral("DESCRICAO"), QStringLiteral("NOME"), QStringLiteral("MODULO")};
}

// Pads each text to 80, the width given to its box, in the order of columns().
QStringList FunctionCatalogueScreen::values() const {
    return {PadRight(stripped(txtDescricao->text()), 80), PadRight(stripped(txtNome->text()), 80),
            PadRight(stripped(txtModulo->text()), 80)};
}

bool FunctionCatalogueScreen::checkOthers() {
    // The boxes are also stripped here because a write can begin while one of them still has the
    // focus, before eventFilter() has seen it leave. It comes before the blank test, so that the
    // test judges the text that would be stored.
    for (QLineEdit* b : {txtDescricao, txtNome, txtModulo}) b->setText(stripped(b->text()));
    if (txtDescricao->text().trimmed().isEmpty()) {
        fail(txtCodigo, u8("Descrição inválida, não pode estar em branco"));
        return false;
    }
    return true;
}

// An ampersand in a menu text marks its shortcut letter. The grid shows the text without it and
// underlines the cell instead: "&Abrir" appears as "Abrir", underlined. The write to underline[1]
// needs a vector of at least two entries from the caller.
QStringList FunctionCatalogueScreen::gridRow(const Recordset& rs, std::vector<bool>& underline) const {
    QString desc = TrimTrailingBlanks(rs.text(1));
    if (desc.contains(QLatin1Char('&'))) {
        StripAmpersands(desc);
        underline[1] = true;
    }
    return {TrimTrailingBlanks(rs.text(0)), desc, TrimTrailingBlanks(rs.text(2)), TrimTrailingBlanks(rs.text(3))};
}

// The description cell has lost its ampersands, so this text differs from the stored one until the
// lookup in gridDoubleClick() reads the record.
void FunctionCatalogueScreen::copyGridRow(int row) {
    txtCodigo->setText(grdconsulta->textMatrix(row, 0));
    txtDescricao->setText(grdconsulta->textMatrix(row, 1));
    txtNome->setText(grdconsulta->textMatrix(row, 2));
    txtModulo->setText(grdconsulta->textMatrix(row, 3));
}

void FunctionCatalogueScreen::clearOthers() {
    txtDescricao->clear();
    txtNome->clear();
    txtModulo->clear();
}

// ---------------------------------------------------------------------------
BudgetStatusScreen::BudgetStatusScreen()
    : CodeTableScreen(
          Setup{.formName = QStringLiteral("frmTabOrvSth"),
                .title = u8("Status do Histórico de Orçamento"),
                .menuName = QStringLiteral("mnuTabOrvSth"),
                .helpTopic = QStringLiteral("B72")},
          Table{.table = QStringLiteral("StatusHOrc"),
                .key = QStringLiteral("CODIGO"),
                .keyWidth = 2,
                .keyLabel = QStringLiteral("Status"),
                .keyHint = QStringLiteral("Sigla do Status. F2 - Consulta Status"),
                .invalidKey = u8("Código de status inválido "),
                .usedBy = QStringLiteral("HISTORCAMENTO"),
                .usedByColumn = QStringLiteral("STATUS"),
                .refused = u8("Status não pode ser excluído, há registros associados a ele."),
                .refusedByDb = u8("Status não pode ser excluído, há registros associados a ele."),
                .pickTitle = QStringLiteral("Selecione um Status"),
                .pickSql = QStringLiteral("SELECT  Codigo, DESCRICAO as Nome FROM StatusHOrc ORDER BY CODIGO "),
                .gridColumns =
                    QStringLiteral("CODIGO, DESCRICAO, ATIVO, INCLUIR, CANCELAR, REATIVAR, IMPRIMIR, FIRMAR, IMPRESSO"),
                .headings = {QStringLiteral("<Status"), u8("<Descrição"), QStringLiteral("^Ativo"),
                             QStringLiteral("^Incluir"), QStringLiteral("^Cancelar"), QStringLiteral("^Reativar"),
                             QStringLiteral("^Imprimir"), QStringLiteral("^Firmar"), QStringLiteral("^Pre-impresso")},
                .sortLast = 2}) {
    addKeyField();
    txtDescricao = makeLineEdit("txtDescrição", 30);
    fieldsLayout()->addWidget(new QLabel(u8("Descrição"), this), 2, 0);
    fieldsLayout()->addWidget(txtDescricao, 3, 0);
    // Worded the opposite way to its column: a tick here is stored as "N" in ATIVO, so reading,
    // writing and grid copying all invert it.
    chkInativo = new QCheckBox(QStringLiteral("Status Inativo"), this);
    chkInativo->setObjectName(QStringLiteral("chkInativo"));
    fieldsLayout()->addWidget(chkInativo, 3, 1);
    FieldSpec d;
    d.hint = u8("Descrição do Status");
    d.validated = false;
    d.check = [this] { chkInativo->setFocus(); };
    addField(txtDescricao, d);
    stripOnLeave.push_back(txtDescricao);
    FieldSpec i;
    i.hint = u8("Marque se este status determinar inativação.");
    i.validated = false;
    i.check = [this] { focusAfterLast(); };
    addField(chkInativo, i);
    // The clicked signal comes from the user's mouse or keyboard and not from setChecked(), so
    // filling the box in showRecord() does not move the focus.
    connect(chkInativo, &QCheckBox::clicked, this, [this] { focusAfterLast(); });
    fieldsLayout()->addWidget(new QLabel(u8("Status padrão para histórico de acompanhamento do orçamento cuando:"), this), 4, 0, 1, 2);
    auto* flags = new QHBoxLayout;
    // Creates one flag box in the shared row. These boxes are not passed to addField(), so they
    // have no hint or Enter step of their own here.
    auto box = [&](const char* name, const char* caption) {
        auto* c = new QCheckBox(u8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        flags->addWidget(c);
        return c;
    };
    chkIncluir = box("chkIncluir", "Incluir Orçamento");
    chkCancelar = box("chkCancelar", "Cancelar Orçamento");
    chkReativar = box("chkReativar", "Reativar Orçamento");
    chkImprimir = box("chkImprimir", "Imprimir Orçamento");
    chkFirmar = box("chkFirmar", "Firmar Orçamento");
    fieldsLayout()->addLayout(flags, 5, 0, 1, 2);
    chkImpresso = new QCheckBox(u8("Status padrão para seleção no acompanhamento do orçamento do responsável e da observação para pre-impresso"), this);
    chkImpresso->setObjectName(QStringLiteral("chkImpresso"));
    fieldsLayout()->addWidget(chkImpresso, 6, 0, 1, 2);
    setButtonHint(cmdIncluir, QStringLiteral("Incluir um novo Status"));
    setButtonHint(cmdExcluir, QStringLiteral("Excluir um Status"));
    setButtonHint(cmdAlterar, QStringLiteral("Alterar os dados do Status"));
    finishScreen();
}

void BudgetStatusScreen::showRecord(const Recordset& rs) {
    // Anything but "S" counts as no, including a blank column. For ATIVO this means that a blank
    // ticks "Status Inativo".
    auto is = [&rs](const char* col) { return rs.text(QString::fromLatin1(col)).trimmed() == QLatin1String("S"); };
    txtCodigo->setText(rs.text(QStringLiteral("CODIGO")));
    txtDescricao->setText(TrimTrailingBlanks(rs.text(QStringLiteral("DESCRICAO"))));
    chkInativo->setChecked(!is("ATIVO"));
    chkIncluir->setChecked(is("INCLUIR"));
    chkCancelar->setChecked(is("CANCELAR"));
    chkReativar->setChecked(is("REATIVAR"));
    chkImprimir->setChecked(is("IMPRIMIR"));
    chkFirmar->setChecked(is("FIRMAR"));
    chkImpresso->setChecked(is("IMPRESSO"));
}

QStringList BudgetStatusScreen::columns() const {
    return {QStringLiteral("DESCRICAO"), QStringLiteral("ATIVO"),    QStringLiteral("INCLUIR"), QStringLiteral("CANCELAR"),
            QStringLiteral("REATIVAR"),  QStringLiteral("IMPRIMIR"), QStringLiteral("FIRMAR"),  QStringLiteral("IMPRESSO")};
}

// The order follows columns(), with eight entries in each. An unticked chkInativo gives "S" for
// ATIVO; the other flags are written as they stand.
QStringList BudgetStatusScreen::values() const {
    return {PadRight(stripped(txtDescricao->text()), 30), sn(!chkInativo->isChecked()), sn(chkIncluir->isChecked()),
            sn(chkCancelar->isChecked()), sn(chkReativar->isChecked()), sn(chkImprimir->isChecked()),
            sn(chkFirmar->isChecked()), sn(chkImpresso->isChecked())};
}

// Strips the description and accepts it even when blank, unlike the function catalogue, which
// refuses a blank one.
bool BudgetStatusScreen::checkOthers() {
    txtDescricao->setText(stripped(txtDescricao->text()));
    return true;
}

QStringList BudgetStatusScreen::gridRow(const Recordset& rs, std::vector<bool>&) const {
    QStringList row;
    // The nine columns of gridColumns are read by position; the limit must change with that list
    // and with the headings.
    for (int c = 0; c < 9; ++c) row << (c == 1 ? TrimTrailingBlanks(rs.text(c)) : rs.text(c));
    return row;
}

// Copies the first three columns; the six flags are filled when the lookup that follows shows the
// record.
void BudgetStatusScreen::copyGridRow(int row) {
    txtCodigo->setText(grdconsulta->textMatrix(row, 0));
    txtDescricao->setText(grdconsulta->textMatrix(row, 1));
    chkInativo->setChecked(grdconsulta->textMatrix(row, 2) != QLatin1String("S"));
}

void BudgetStatusScreen::clearOthers() {
    txtDescricao->clear();
    // Since values() reads those flags, a record included after a clear is written with the ticks
    // still on the screen.
    chkInativo->setChecked(false);  // the six flags keep their state
}

} // namespace kpx
