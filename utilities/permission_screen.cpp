/*
 * Supplies what the permission screens share: the user box, the grid and the frame around their
 * writes. Typing in the user box or entering it refills the grid from the derived class's gridSql
 * and gridRow, while userCheck normalises the code and asks userAllowed whether to accept it.
 * grant and revoke run the caller's statements inside runWrite and turn a duplicate key or a
 * refused delete into an answer for the user. addGrid has to run before the user box can change or
 * take the focus, because loadGrid uses the grid it creates.
 */
#include "permission_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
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
// The delete the database refuses for rows related to the one deleted.
constexpr int ErrDeleteRefused = 3146, ErrDeleteRefusedRel = 3156;
} // namespace

PermissionScreen::PermissionScreen(const EntryScreen::Setup& setup) : EntryScreen(setup) {}

EntryScreen::Setup PermissionScreen::setupOf(const QString& formName, const QString& title, const QString& menuName,
                                             const QString& helpTopic) {
    return {.formName = formName, .title = title, .menuName = menuName, .browse = false, .helpTopic = helpTopic};
}

// Quotes are taken out before the padding; the other way round the key could come out shorter than
// width.
QString PermissionScreen::codeKey(const QString& typed, int width) {
    QString t = typed;
    return PadRight(StripQuotes(t), width);
}

// User codes are also put in capitals: "ana" becomes "ANA" followed by twelve blanks.
QString PermissionScreen::userKey(const QString& typed) { return codeKey(typed, 15).toUpper(); }

// The date comes from the server, so rows do not depend on the clock of the station. It is handed
// over as day, month and year, 5 March 2024 as 05032024, and SqlDate writes it for the session's
// kind of database.
QString PermissionScreen::todayLiteral() {
    return SqlDate(GetServerDate().toString(QStringLiteral("ddMMyyyy")), Session.DatabaseKind.trimmed());
}

// held tells whether the permission exists already; if it does, enterOn is called for key and
// nothing is written. prepare may be empty, but held and insert are called without a test and must
// be set.
void PermissionScreen::grant(QLineEdit* key, const std::function<bool()>& held, const std::function<void()>& prepare,
                             const std::function<void()>& insert, const std::function<void()>& after) {
    DisableNavButtons(this);
    bool ok = false;
    try {
        if (prepare) prepare();
        ok = validateFields();
        if (ok && held()) {
            enterOn(key);
            ok = false;
        }
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
    if (!ok) {
        EnableNavButtons(this);
        return;
    }
    bool taken = false;
    runWrite(false, [&] {
        try {
            insert();
        } catch (const KpxError& e) {
            // Another station granted it since the check.
            if (e.number != ErrDuplicateKey) throw;
            // The duplicate ends here, so runWrite sees no error; the flag carries the news out,
            // and enterOn runs only after runWrite has returned.
            taken = true;
        }
    }, after);
    if (taken) enterOn(key);
}

// Only the two refusals of the database become the caller's warning. Any other error is thrown on
// to runWrite.
void PermissionScreen::revoke(const std::function<void()>& remove, const QString& refused, const std::function<void()>& after) {
    runWrite(false, [&] {
        try {
            remove();
        } catch (const KpxError& e) {
            if (e.number != ErrDeleteRefused && e.number != ErrDeleteRefusedRel) throw;
            warn(refused);
        }
    }, after);
}

// Starts from an empty palette each time, so passing false gives the label back its inherited
// colour.
void PermissionScreen::setRed(QLabel* label, bool red) {
    QPalette p;
    if (red) p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
}

// Takes two rows of the layout, the caption in row and the box with its name label in row + 1. A
// box added at row 0 therefore leaves row 2 as the next free one.
PermissionScreen::CodeBox PermissionScreen::addCodeBox(int row, const char* captionName, const QString& caption,
                                                      const char* boxName, int width, const char* nameName) {
    CodeBox c;
    c.caption = makeLabel(captionName, caption);
    c.box = makeLineEdit(boxName, width);
    c.name = makeLabel(nameName);
    c.name->setFrameShape(QFrame::Box);
    fieldsLayout()->addWidget(c.caption, row, 0);
    fieldsLayout()->addWidget(c.box, row + 1, 0);
    fieldsLayout()->addWidget(c.name, row + 1, 1);
    return c;
}

void PermissionScreen::addUserField(const QString& f2Title, const QString& f2Sql, const QString& f3Title, const QString& f3Sql) {
    const CodeBox user = addCodeBox(0, "lblMatricula", u8("Matrícula"), "txtMatricula", 15, "lblNomeUsuario");
    lblMatricula = user.caption;
    txtMatricula = user.box;
    lblNomeUsuario = user.name;
    txtMatricula->setProperty("tabIndex", 0);  // first in the tab order: its focus keeps the padding
    addField(txtMatricula,
             {.hint = u8("Sigla do Usuário (até 15 caracteres). F2 - Consulta Usuários. F3 - Usuários com autorizações "
                         "previamente cadastradas"),
              .check = [this] { userCheck(); },
              .startsRecord = true,
              .f2 = [this, f2Title, f2Sql] { pickList(txtMatricula, f2Title, f2Sql, true); },
              .gotFocus =
                  [this] {
                      // Red marks a user that userCheck has accepted, so the mark is dropped as
                      // soon as the box is entered again.
                      setRed(lblMatricula, false);
                      try {
                          loadGrid();
                      } catch (const KpxError& e) {
                          Trap(e, TrapKind::Screen);
                      }
                  }});
    setF3(txtMatricula, [this, f3Title, f3Sql] { pickList(txtMatricula, f3Title, f3Sql, true); });
    connect(txtMatricula, &QLineEdit::textChanged, this, [this] {
        // Set by pickList to spare one reload; the flag covers a single change of text and then
        // clears itself.
        if (skipReload_) {
            skipReload_ = false;
            return;
        }
        // Caught here because an exception must not travel out through Qt's signal delivery.
        try {
            loadGrid();
        } catch (const KpxError& e) {
            Trap(e, TrapKind::Screen);
        }
    });
}

// The layout is kept in grid_, since each later refill needs it again.
void PermissionScreen::addGrid(const GridSpec& spec) {
    grid_ = spec;
    grdconsulta = new FlexGrid(this);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    formLayout()->addWidget(grdconsulta, 1);
    setGrid(grdconsulta, u8("Selecione o registro para alteração, selecione a coluna para ordenação. F2-Copia seleção"));
    sort_ = new HeadingSort(grdconsulta, this);
}

void PermissionScreen::setF3(QWidget* field, std::function<void()> action) { f3_[field] = std::move(action); }

void PermissionScreen::pickList(QLineEdit* box, const QString& title, const QString& sql, bool skipNextReload) {
    if (skipNextReload) skipReload_ = true;
    ShowPickList({title, sql}, box);
}

// F3 looks up the action registered by setF3 for the control that received the key. The key is
// consumed even when there is no action, so it never reaches EntryScreen.
bool PermissionScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F3) {
        auto it = f3_.find(qobject_cast<QWidget*>(o));
        if (it != f3_.end()) {
            try {
                it->second();
            } catch (const KpxError& err) {
                Trap(err, TrapKind::Screen);
            }
        }
        return true;
    }
    return EntryScreen::eventFilter(o, e);
}

// Enter in the user box, replayed by the writes' checks.
void PermissionScreen::userCheck() {
    // Cleared first, so that a blank code does not leave the previous user's name on show.
    lblNomeUsuario->clear();
    if (txtMatricula->text().trimmed().isEmpty())
        return fail(txtMatricula, u8("Matrícula inválida, não pode estar em branco"));
    const QString user = userKey(txtMatricula->text());
    // When the key differs from what was typed, this also fires textChanged and with it the reload
    // of the grid.
    txtMatricula->setText(user);
    lblNomeUsuario->setText(GetUserInfo(user));
    if (!userAllowed(user)) {
        MsgBox::show(u8("Usuário não possui permissão para acessar o sistema, verifique e corrija"));
        setFocus();
        txtMatricula->setFocus();
        setError(txtMatricula, true);
        return;
    }
    // Reached only by an accepted user: the red caption, the derived class's userAccepted and the
    // move to the next field all depend on the tests above.
    setRed(lblMatricula, true);
    userAccepted();
    next(txtMatricula);
}

// gridSql gets the text as it stands in the box, possibly half typed, not the padded key.
// Selecting row 1 is valid even after an empty read, because LoadMaintenanceGrid then leaves one
// blank row under the heading.
void PermissionScreen::loadGrid() {
    LoadMaintenanceGrid(grdconsulta, this, grid_, gridSql(txtMatricula->text()),
                        [this](const Recordset& rs, std::vector<bool>& underline) { return gridRow(rs, underline); },
                        [this](int rows) {
                            gridLoaded(rows);
                            grdconsulta->setRow(1);
                            grdconsulta->setCol(0);
                        });
}

} // namespace kpx
