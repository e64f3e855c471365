#pragma once
// The frame of the two permission screens (companies of a user, functions
// of a user in the session company): the user box and its check, the grid
// of the user's permissions and its reloads, F2/F3 pick lists, and the
// who-and-when stamp of the rows they write.
//
// The user box takes its text without apostrophes, cut or padded to 15 and
// in upper case; each screen says which users it accepts. The grid is
// reloaded for the box's text when the box takes the focus and whenever its
// text changes, except the one change that follows F2 or F3 in the box.
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QDate>
#include <QVariant>
#include <functional>
#include <map>
#include <vector>

#include "entry_screen.h"
#include "maintenance_grid.h"

namespace kpx {

class FlexGrid;
class HeadingSort;
class Recordset;

class PermissionScreen : public EntryScreen {
    Q_OBJECT
public:
    QLineEdit* txtMatricula = nullptr;
    QLabel* lblMatricula = nullptr;
    QLabel* lblNomeUsuario = nullptr;
    FlexGrid* grdconsulta = nullptr;

    // Refills the grid for the current text of the user box.
    void loadGrid();

    // The user key: apostrophes to blanks, 15 characters, upper case.
    static QString userKey(const QString& typed);
    // A code box's key: apostrophes to blanks, cut or padded to a width.
    static QString codeKey(const QString& typed, int width);
    // The literal of the server's current date, for the stamps.
    static QString todayLiteral();

protected:
    using GridSpec = MaintenanceGridSpec;
    explicit PermissionScreen(const EntryScreen::Setup& setup);
    // A permission screen's set-up: it has no browse buttons.
    static EntryScreen::Setup setupOf(const QString& formName, const QString& title, const QString& menuName,
                                      const QString& helpTopic);

    // A code box in two rows of the fields' grid from `row`: its caption
    // above it (red once the code is accepted, setRed), a framed label for
    // the code's name beside it.
    struct CodeBox {
        QLabel* caption = nullptr;
        QLineEdit* box = nullptr;
        QLabel* name = nullptr;
    };
    CodeBox addCodeBox(int row, const char* captionName, const QString& caption, const char* boxName, int width,
                       const char* nameName);
    // Declares the red-label user box in the first row; the pick lists are
    // given as (title, SQL) pairs.
    void addUserField(const QString& f2Title, const QString& f2Sql, const QString& f3Title, const QString& f3Sql);
    // The grid and its heading sort, after the screen's own fields.
    void addGrid(const GridSpec& spec);
    // F3 on a field (F1, F2 and F3 are consumed whatever has the focus).
    void setF3(QWidget* field, std::function<void()> action);
    // Shows the pick list for a box; `skipNextReload` for the user box.
    void pickList(QLineEdit* box, const QString& title, const QString& sql, bool skipNextReload = false);
    static void setRed(QLabel* label, bool red);
    HeadingSort* sort() const { return sort_; }

    // "Incluir": `prepare` readies the fields, which are then checked; a
    // permission the user holds already (`held`, as the key's Enter found
    // it) is shown as Enter on `key` shows it instead of being written
    // again, and so is one another station wrote since the check (a
    // duplicate key on `insert`). `after` follows the write.
    void grant(QLineEdit* key, const std::function<bool()>& held, const std::function<void()>& prepare,
               const std::function<void()>& insert, const std::function<void()>& after);
    // The delete of `remove`; one refused for related rows warns `refused`.
    void revoke(const std::function<void()>& remove, const QString& refused, const std::function<void()>& after);

    // ---- the screen's own parts ----
    // After the user text is normalised (the name is shown): whether the
    // screen accepts the user.
    virtual bool userAllowed(const QString& user) = 0;
    virtual void userAccepted() {}
    // The grid's read for the box's raw text, and one row of cells.
    virtual QString gridSql(const QString& userText) const = 0;
    virtual QStringList gridRow(const Recordset& rs, std::vector<bool>& underline) const = 0;
    virtual void gridLoaded(int rows) { (void)rows; }

    bool eventFilter(QObject* o, QEvent* e) override;

    bool skipReload_ = false;

private:
    void userCheck();
    GridSpec grid_;
    HeadingSort* sort_ = nullptr;
    std::map<QWidget*, std::function<void()>> f3_;
};

} // namespace kpx
