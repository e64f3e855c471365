#pragma once
// The entry screen: the one shape of every screen that writes rows (the
// budget screens and their sub-screens, the follow-up history, the
// maintenance screens of the utilities program).
//
// A screen derives from EntryScreen and, in its constructor, declares its
// key field and entry fields in the order of their Enter chain (addField),
// its own write buttons beyond the common ones (addWriteButton), its grid
// (setGrid), then calls finishLayout(). What the pattern does for every
// screen:
//   - caption "<title> - <user> (<company, 15>) - <server date and time>";
//     first activation rescales the form; each activation sets
//     ActiveFormName/ActiveFormCaption;
//   - focus: blue text and the field's hint in lblComentário; fields that
//     start a new record (spec.startsRecord) disable the write buttons;
//     date boxes are rewritten through ExpandDateYear when they lose it;
//     buttons and grid show their hints;
//   - Enter: the field's check runs with its error flag cleared first; a
//     check reports a failure with fail() (exclamation box, focus back,
//     flag set) and moves on with next() (which moves only outside the
//     validation mode); the last field goes to Incluir, Alterar or Fim;
//   - validateFields(): each checked field in order in validation (validating()),
//     stopping at the first that fails;
//   - runWrite(): the write frame (navigation off, validation, write
//     buttons off, hourglass, statements, refresh, navigation on);
//   - a wait (core/waiting.h) never runs under a closing screen: a close
//     asked meanwhile ("&Fim", "&Voltar", the window's button) is made
//     once the wait has ended;
//   - "&Limpar" (clearFields), "&Fim", "A&nterior"/"&Próximo" with
//     wrap-around (readAdjacent);
//   - F1 help by the menu entry's function code, F2 by the field's action
//     (pick list, search, calendar on date boxes, copy on the grid);
//   - sub-screens: openSubScreen() disables the caller and its menu entry;
//     closing the sub-screen writes "Voltar" into the caller's PChave,
//     enables it and focuses its "&Limpar", whose focus reloads the grid
//     (reloadGrid) without clearing the fields.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kpx {

class FlexGrid;
class MaskEdit;

class EntryScreen : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString formName;      // "frmMovOrvPedido"
        QString title;         // caption title
        QString menuName;      // "mnuMovOrvPedido": help topic and menu entry
        QString fimCaption = QStringLiteral("&Fim");   // "&Voltar" on sub-screens
        bool browse = true;    // "A&nterior" and "&Próximo"
        QString helpTopic;     // F1 topic tried before the entry's function code
    };

    // What a field does. A check runs on Enter (and from validateFields when
    // `validated`); it reports with fail()/warn() and moves with next().
    struct FieldSpec {
        QString hint;
        std::function<void()> check;
        bool validated = true;      // re-run by validateFields (has an error flag)
        bool startsRecord = false;  // focus disables the write buttons
        bool inChain = true;        // Enter moves here from the previous field
        std::function<void()> f2;   // F2 action (date boxes default to the calendar)
        std::function<void()> gotFocus;  // after the hint, on every focus
    };

    ~EntryScreen() override;

    QPushButton* cmdIncluir = nullptr;
    QPushButton* cmdAlterar = nullptr;
    QPushButton* cmdExcluir = nullptr;
    QPushButton* cmdLimpar = nullptr;
    QPushButton* cmdFim = nullptr;
    QPushButton* cmdAnterior = nullptr;
    QPushButton* cmdProximo = nullptr;  // "cmdPróximo"
    QLabel* lblComentario = nullptr;    // "lblComentário"
    QLineEdit* PChave = nullptr;        // hidden return signal of sub-screens

    bool validating() const { return validating_; }
    // The field's error flag as its last check left it.
    bool errorOf(QWidget* field) const;
    // Runs a field's Enter check (what Enter in the field does).
    void enterOn(QWidget* field);
    // Runs a field's check in the validation mode (no focus moves, nothing loaded).
    bool recheck(QWidget* field);
    // Every checked field in order in validation; false at the first failure.
    bool validateFields();
    // The write buttons off (the common three and the screen's own).
    void disableWriteButtons();

    void limpar();
    void fim();
    void anterior() { browse(false); }
    void proximo() { browse(true); }

    // Opens a sub-screen of this screen (see the header comment).
    void openSubScreen(EntryScreen* sub);
    // The screen that opened this one as a sub-screen (null when none).
    EntryScreen* caller() const { return caller_; }
    const Setup& setup() const { return setup_; }
    // A box that only shows a value of the calling screen: read-only, and
    // passed over by the focus.
    static QLineEdit* newShownBox(QWidget* parent, const char* name);

protected:
    EntryScreen(const Setup& setup, QWidget* parent = nullptr);

    // ---- declaring the screen ----
    void addField(QWidget* field, FieldSpec spec);
    // The order validateFields re-runs (default: the validated fields in chain order).
    void setValidationOrder(std::vector<QWidget*> order) { validationOrder_ = std::move(order); }
    // A write button of the screen's own (disabled by disableWriteButtons).
    QPushButton* addWriteButton(const QString& name, const QString& caption, const QString& hint);
    void setButtonHint(QPushButton* b, const QString& hint);
    void setGrid(FlexGrid* grid, const QString& hint);
    // Builds the button row and the hint line; call last.
    void finishLayout();
    // "&Incluir", "&Alterar" and "&Excluir" stand among the buttons (else
    // the screen writes through buttons of its own only).
    virtual bool hasEditButtons() const { return true; }
    QVBoxLayout* formLayout() const { return layout_; }
    QGridLayout* fieldsLayout() const { return fields_; }

    // ---- the form's widgets, named (in UTF-8) as the screen's code finds them ----
    QLabel* makeLabel(const char* name, const QString& text = QString());
    QLineEdit* makeLineEdit(const char* name, int maxLength, const QString& text = QString());
    // A box that only shows a value (newShownBox).
    QLineEdit* makeShownBox(const char* name) { return newShownBox(this, name); }
    // An editable list that adds nothing typed to its items.
    QComboBox* makeComboBox(const char* name);
    // A DD/MM/YYYY date box.
    MaskEdit* makeDateBox(const char* name);
    // The next row of fieldsLayout(): the caption in column 0, the widgets
    // in the columns after it.
    void addFieldRow(const QString& caption, std::initializer_list<QWidget*> widgets);

    // ---- inside checks ----
    // The failure of the running check: the message (exclamation, OK), the
    // focus back to the field, its error flag set.
    void fail(QWidget* field, const QString& message);
    // A warning that does not block.
    static void warn(const QString& message);
    // Sets a field's error flag without a message (a check that stops
    // after an earlier message).
    void setError(QWidget* field, bool on = true);
    // Outside the validation mode: the focus to the next field of the chain
    // (after the last: Incluir, else Alterar, else Fim).
    void next(QWidget* from);
    void focusAfterLast();
    // Runs `f` in validation (e.g. while combo boxes are cleared).
    void underValidation(const std::function<void()>& f);

    // The write frame. `validate`: inserts and updates run validateFields
    // first (false stops, the navigation enabled again). `statements` runs
    // the writes; `refresh` re-shows the record. An error in the statements
    // goes through the common trap (3158: the locked-row message).
    bool runWrite(bool validate, const std::function<void()>& statements, const std::function<void()>& refresh);

    // ---- the screen's parts ----
    // "&Limpar": every field emptied and the defaults loaded again.
    virtual void clearFields() {}
    // The grid reloaded as stored (after a sub-screen returns).
    virtual void reloadGrid() {}
    // Browsing: the key field, its normal form, the read of the record
    // before/after the key (loads it and gives true), what follows a browse.
    virtual QLineEdit* keyField() const { return nullptr; }
    virtual QString normaliseKey(const QString& key) const { return key; }
    virtual bool readAdjacent(const QString& key, bool next) { return false; }
    virtual void afterBrowse() {}
    // The key a browse starts again from when it passed the last record
    // (`next`) or the first: a key before every record, or after every one.
    virtual QString wrapKey(bool next) const {
        return next ? QStringLiteral("0000000000") : QStringLiteral("9999999999");
    }
    // The focus after "&Limpar" (default: the key field, else the first field).
    virtual QWidget* firstField() const;

    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Field {
        QWidget* w = nullptr;
        FieldSpec spec;
        bool error = false;
    };
    Field* find(QWidget* w);
    const Field* find(QWidget* w) const;
    void browse(bool next);
    void f2(QWidget* w);
    void limparFocused();

    Setup setup_;
    QVBoxLayout* layout_ = nullptr;
    QGridLayout* fields_ = nullptr;
    int fieldRows_ = 0;  // rows added by addFieldRow
    QHBoxLayout* buttons_ = nullptr;
    std::vector<Field> chain_;
    std::vector<QWidget*> validationOrder_;
    std::vector<QPushButton*> writeButtons_;
    FlexGrid* grid_ = nullptr;
    QString gridHint_;
    bool validating_ = false;
    bool rescaled_ = false;
    QPointer<EntryScreen> caller_;
};

} // namespace kpx
