/*
 * Gives entry screens their common behaviour: a chain of fields walked with Enter, rows of
 * buttons, a hint line and one frame for writing. Keys and focus changes arrive through
 * eventFilter, which looks the widget up in chain_ and runs the callbacks of its FieldSpec.
 * enterOn clears a field's error flag and runs its check; recheck and validateFields reuse it with
 * validating_ on, which keeps next() from moving the focus. runWrite places validation before the
 * statements and the refresh after them. A derived constructor declares its fields, grid and
 * buttons first and calls finishLayout last, because that lays out and filters what exists by
 * then.
 */
#include "entry_screen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "calendar.h"
#include "dialect.h"
#include "errors.h"
#include "flexgrid.h"
#include "focus.h"
#include "grid_helpers.h"
#include "help.h"
#include "main_window.h"
#include "maskedit.h"
#include "menu_table.h"
#include "msgbox.h"
#include "query_filters.h"
#include "rescale.h"
#include "session.h"
#include "waiting.h"
#include "text.h"

namespace kpx {

namespace {

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Keeps a button from taking Enter as the default button when the screen stands inside a
    // dialog.
    b->setAutoDefault(false);
    return b;
}

// Null without a main window, so callers test the result before using it.
QAction* menuEntry(const QString& menuName) {
    MainWindow* mw = MainWindow::instance();
    return mw ? mw->entry(menuName) : nullptr;
}

} // namespace

// Buttons are created here but placed only in finishLayout, after the derived constructor has
// added its own. The clicks of Incluir, Alterar and Excluir are left for the derived screen to
// connect. Closing deletes the screen, so a pointer kept to it must not outlive the close.
EntryScreen::EntryScreen(const Setup& setup, QWidget* parent) : QWidget(parent), setup_(setup) {
    setObjectName(setup.formName);
    setAttribute(Qt::WA_DeleteOnClose);
    layout_ = ScrollingBody(this);
    fields_ = new QGridLayout;
    layout_->addLayout(fields_);
    // The server time is read once, so the caption keeps the moment of opening.
    setWindowTitle(setup.title + QStringLiteral(" - ") + Session.UserMatricula.trimmed() + QStringLiteral(" (") +
                   Session.CompanyName.trimmed().left(15) + QStringLiteral(") - ") +
                   GetServerDate().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));

    cmdIncluir = makeButton(this, QStringLiteral("cmdIncluir"), QStringLiteral("&Incluir"));
    cmdAlterar = makeButton(this, QStringLiteral("cmdAlterar"), QStringLiteral("&Alterar"));
    cmdExcluir = makeButton(this, QStringLiteral("cmdExcluir"), QStringLiteral("&Excluir"));
    cmdAnterior = makeButton(this, QStringLiteral("cmdAnterior"), QStringLiteral("A&nterior"));
    cmdProximo = makeButton(this, u8("cmdPróximo"), u8("&Próximo"));
    cmdLimpar = makeButton(this, QStringLiteral("cmdLimpar"), QStringLiteral("&Limpar"));
    cmdFim = makeButton(this, QStringLiteral("cmdFim"), setup.fimCaption);
    Waiting::markClosing(cmdFim);
    // These three come first and are part of the count that finishLayout compares with 3.
    writeButtons_ = {cmdIncluir, cmdAlterar, cmdExcluir};
    lblComentario = NewHintLabel(this);
    lblComentario->setObjectName(u8("lblComentário"));
    PChave = new QLineEdit(this);
    PChave->setObjectName(QStringLiteral("PChave"));
    PChave->hide();

    connect(cmdLimpar, &QPushButton::clicked, this, &EntryScreen::limpar);
    connect(cmdFim, &QPushButton::clicked, this, &EntryScreen::fim);
    connect(cmdAnterior, &QPushButton::clicked, this, &EntryScreen::anterior);
    connect(cmdProximo, &QPushButton::clicked, this, &EntryScreen::proximo);
    setButtonHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    setButtonHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    setButtonHint(cmdAnterior, QStringLiteral("Exibir o registro anterior"));
    setButtonHint(cmdProximo, QStringLiteral("Exibir o próximo registro"));
    // F1: the screen's own topic when it names one, then the document of
    // its function code; a screen with neither takes the help of the
    // window above it.
    QStringList topics;
    if (!setup.helpTopic.isEmpty()) topics << setup.helpTopic;
    const MenuEntry* m = FindMenuEntry(setup.menuName);
    // The function code is added only when it differs from the screen's own topic, so the same
    // topic is not listed twice.
    if (m && !m->code.isEmpty() && !topics.contains(m->code)) topics << m->code;
    if (!topics.isEmpty()) SetHelpTopics(this, topics);
    InstallHelpKey();
}

EntryScreen::~EntryScreen() = default;

// ---------------------------------------------------------------------------
void EntryScreen::addField(QWidget* field, FieldSpec spec) {
    // Growing the vector can move its entries, so a Field pointer obtained from find() must not be
    // kept across this call.
    chain_.push_back({field, std::move(spec), false});
    // finishLayout installs the same filter again on focusable children. Qt keeps a single entry
    // and moves it to the front, so an event is not handled twice.
    field->installEventFilter(this);
}

QPushButton* EntryScreen::addWriteButton(const QString& name, const QString& caption, const QString& hint) {
    QPushButton* b = makeButton(this, name, caption);
    writeButtons_.push_back(b);
    setButtonHint(b, hint);
    return b;
}

void EntryScreen::setButtonHint(QPushButton* b, const QString& hint) {
    b->setProperty("kpxHint", hint);
    b->installEventFilter(this);
}

void EntryScreen::setGrid(FlexGrid* grid, const QString& hint) {
    grid_ = grid;
    gridHint_ = hint;
    grid->installEventFilter(this);
    // Focus and keys may land on an inner widget of the grid, so these are filtered too;
    // eventFilter maps them back to the grid with FlexGrid::of.
    for (QWidget* w : grid->findChildren<QWidget*>()) w->installEventFilter(this);
}

QLabel* EntryScreen::makeLabel(const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

QLineEdit* EntryScreen::makeLineEdit(const char* name, int maxLength, const QString& text) {
    auto* e = new QLineEdit(text, this);
    e->setObjectName(QString::fromUtf8(name));
    e->setMaxLength(maxLength);
    return e;
}

QLineEdit* EntryScreen::newShownBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QComboBox* EntryScreen::makeComboBox(const char* name) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromUtf8(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

MaskEdit* EntryScreen::makeDateBox(const char* name) {
    auto* m = new MaskEdit(QStringLiteral("##/##/####"), this);
    m->setObjectName(QString::fromUtf8(name));
    return m;
}

void EntryScreen::addFieldRow(const QString& caption, std::initializer_list<QWidget*> widgets) {
    fields_->addWidget(new QLabel(caption, this), fieldRows_, 0);
    int col = 1;
    // With two widgets the caption takes column 0 and they take columns 1 and 2.
    for (QWidget* w : widgets) fields_->addWidget(w, fieldRows_, col++);
    ++fieldRows_;
}

void EntryScreen::finishLayout() {
    if (!setup_.browse) {
        cmdAnterior->hide();
        cmdProximo->hide();
    }
    // The virtual call reaches the derived override because finishLayout runs from the derived
    // constructor's body; from the EntryScreen constructor it would get the base answer.
    if (!hasEditButtons())
        for (QPushButton* b : {cmdIncluir, cmdAlterar, cmdExcluir}) b->hide();
    buttons_ = new QHBoxLayout;
    for (QPushButton* b : writeButtons_) buttons_->addWidget(b);
    buttons_->addStretch();
    // The moving and closing buttons on the right; on a row of their own
    // when the screen has write buttons of its own besides the three, so
    // one row of buttons never passes the design's 1024 pixels and the
    // window never needs a sideways scroll bar.
    QHBoxLayout* moves = buttons_;
    // The three common buttons count even when hidden: a single button of the screen's own makes 4
    // and gives the moving buttons a second row.
    if (writeButtons_.size() > 3) {
        moves = new QHBoxLayout;
        moves->addStretch();
    }
    moves->addWidget(cmdAnterior);
    moves->addWidget(cmdProximo);
    moves->addWidget(cmdLimpar);
    moves->addWidget(cmdFim);
    layout_->addLayout(buttons_);
    if (moves != buttons_) layout_->addLayout(moves);
    layout_->addWidget(lblComentario);
    // The framed labels beside the fields show names looked up later: they
    // keep room for a name instead of being squeezed to their empty text.
    for (int i = 0; i < fields_->count(); ++i) {
        auto* l = qobject_cast<QLabel*>(fields_->itemAt(i)->widget());
        // Caption labels have no frame and are skipped, as are labels that already carry text.
        if (!l || l->frameShape() == QFrame::NoFrame || !l->text().isEmpty()) continue;
        // Room for about 25 average characters: at 7 pixels each, 175 pixels. A larger minimum set
        // by the screen is kept.
        l->setMinimumWidth(std::max(l->minimumWidth(), l->fontMetrics().averageCharWidth() * 25));
    }
    // The keys of the screen reach it before its controls (F1, F2).
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(this);
    disableWriteButtons();
}

// ---------------------------------------------------------------------------
EntryScreen::Field* EntryScreen::find(QWidget* w) {
    // A linear search that gives null for a widget never passed to addField; eventFilter relies on
    // this to tell fields from other controls.
    for (Field& f : chain_)
        if (f.w == w) return &f;
    return nullptr;
}

const EntryScreen::Field* EntryScreen::find(QWidget* w) const {
    for (const Field& f : chain_)
        if (f.w == w) return &f;
    return nullptr;
}

bool EntryScreen::errorOf(QWidget* field) const {
    const Field* f = find(field);
    // A widget outside the chain counts as having no error, so recheck passes it.
    return f && f->error;
}

void EntryScreen::setError(QWidget* field, bool on) {
    if (Field* f = find(field)) f->error = on;
}

void EntryScreen::enterOn(QWidget* field) {
    Field* f = find(field);
    if (!f || !f->spec.check) return;
    // Checks only raise the flag, through fail() or setError(), so it must be lowered first or a
    // corrected field would stay in error.
    f->error = false;
    // A check is one action: it meets another station's lock once.
    BusyAction action;
    try {
        f->spec.check();
    } catch (const KpxError& e) {
        // When Trap returns false the field counts as failed, which also stops validateFields. The
        // pointer is still in use after the check, so a check must not call addField.
        if (!Trap(e, TrapKind::Screen)) f->error = true;
    }
}

bool EntryScreen::recheck(QWidget* field) {
    // On while the check runs, so the same check that moves on with next() after Enter leaves the
    // focus alone here.
    validating_ = true;
    enterOn(field);
    validating_ = false;
    return !errorOf(field);
}

bool EntryScreen::validateFields() {
    // An order given by setValidationOrder is used as it stands, without looking at
    // spec.validated. Otherwise the chain is filtered: of three fields with the second not
    // validated, the first and third are run.
    std::vector<QWidget*> order = validationOrder_;
    if (order.empty())
        for (const Field& f : chain_)
            if (f.spec.validated) order.push_back(f.w);
    for (QWidget* w : order)
        if (!recheck(w)) return false;
    return true;
}

void EntryScreen::underValidation(const std::function<void()>& f) {
    validating_ = true;
    f();
    validating_ = false;
}

void EntryScreen::fail(QWidget* field, const QString& message) {
    MsgBox::show(message, MsgButtons::Ok, MsgIcon::Exclamation);
    // Moving the focus to the screen first makes the next line a real focus change. A widget that
    // already holds the focus gets no FocusIn from setFocus, so its hint, gotFocus and
    // startsRecord handling would not run.
    setFocus();
    if (field) field->setFocus();
    // The flag goes to the widget passed in, while recheck reads the flag of the field it ran, so
    // a check should name its own field for validateFields to stop.
    setError(field, true);
}

void EntryScreen::warn(const QString& message) { MsgBox::show(message, MsgButtons::Ok, MsgIcon::Exclamation); }

void EntryScreen::next(QWidget* from) {
    if (validating()) return;
    auto it = std::find_if(chain_.begin(), chain_.end(), [from](const Field& f) { return f.w == from; });
    if (it == chain_.end()) return;
    // Skips fields that are disabled or outside the chain: if the second is disabled and the third
    // has inChain false, Enter in the first goes to the fourth.
    for (++it; it != chain_.end(); ++it)
        if (it->spec.inChain && it->w->isEnabled()) {
            it->w->setFocus();
            return;
        }
    focusAfterLast();
}

void EntryScreen::focusAfterLast() {
    if (validating()) return;
    if (cmdIncluir->isEnabled()) cmdIncluir->setFocus();
    else if (cmdAlterar->isEnabled()) cmdAlterar->setFocus();
    else cmdFim->setFocus();
}

void EntryScreen::disableWriteButtons() {
    for (QPushButton* b : writeButtons_) b->setEnabled(false);
}

// ---------------------------------------------------------------------------
bool EntryScreen::runWrite(bool validate, const std::function<void()>& statements, const std::function<void()>& refresh) {
    // The same set must be passed when disabling and enabling, so it is chosen once.
    const NavSet nav = setup_.browse ? NavSet::WithSteps : NavSet::Plain;
    DisableNavButtons(this, nav);
    // Comes before the wait begins, so messages from the checks are not shown under it. On failure
    // neither statements nor refresh has run.
    if (validate && !validateFields()) {
        EnableNavButtons(this, nav);
        return false;
    }
    // Off before the statements start, so a second press cannot begin the same write again during
    // the wait.
    disableWriteButtons();
    bool done = false;
    {
        // The statements may wait for another station; the screen stays
        // until they and the refresh are done.
        Waiting waiting;
        Waiting::repaint();
        try {
            statements();
            // Reached only when the statements return normally. A later error in the refresh
            // leaves it true, so the result tells whether the write went through, not whether the
            // display is current.
            done = true;
        } catch (const KpxError& e) {
            Trap(e, TrapKind::Screen);
        }
        // Has its own try because the refresh runs even after failed statements, showing the
        // record again in either case.
        try {
            refresh();
        } catch (const KpxError& e) {
            Trap(e, TrapKind::Screen);
        }
    }
    // The block above has closed, so the wait is over before navigation returns.
    EnableNavButtons(this, nav);
    return done;
}

void EntryScreen::limpar() {
    disableWriteButtons();
    try {
        clearFields();
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
    // Runs even when clearFields failed, so the user is not left without a starting field.
    if (QWidget* w = firstField()) w->setFocus();
}

QWidget* EntryScreen::firstField() const {
    if (QLineEdit* k = keyField()) return k;
    return chain_.empty() ? nullptr : chain_.front().w;
}

void EntryScreen::fim() {
    // Inside the MDI area the frame is closed; it closes the screen within it, so closeEvent still
    // runs.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void EntryScreen::browse(bool forward) {
    QLineEdit* key = keyField();
    if (!key) return;
    try {
        key->setText(normaliseKey(key->text()));
        if (!readAdjacent(key->text(), forward)) {
            // Going forward past the last record sets the key to "0000000000" and reads again,
            // which lands on the first one; going back starts from "9999999999". The second result
            // is not tested, so afterBrowse runs whether or not a record was found.
            key->setText(wrapKey(forward));
            readAdjacent(key->text(), forward);
        }
        afterBrowse();
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
}


// ---------------------------------------------------------------------------
void EntryScreen::openSubScreen(EntryScreen* sub) {
    sub->caller_ = this;
    // Undone by closeEvent of the sub-screen, which finds this screen through caller_.
    setEnabled(false);
    if (QAction* a = menuEntry(setup_.menuName)) a->setEnabled(false);
    QWidget* shown = sub;
    MainWindow* mw = MainWindow::instance();
    if (mw && mw->mdiArea() && qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Measured before addSubWindow puts the screen into a frame that can change its size.
        const QSize designed = LayoutWish(sub);
        QMdiSubWindow* w = mw->mdiArea()->addSubWindow(sub);
        w->setAttribute(Qt::WA_DeleteOnClose);
        shown = w;
        // Integer division gives an offset of 13 to the right and 20 down from the caller.
        w->move(parentWidget()->pos() + QPoint(200 / 15, 300 / 15));
        // Sized as the screens the menu opens, within the main window's area.
        w->show();
        // Needs the window shown, so that its frame has real measures. A window of 810x640 with
        // contents of 800x600 has a frame of 10x40; in an area of 1000x700 at position 13,20 the
        // room is 977x640. The room passed on is never below 200x150.
        const QSize frame = w->size() - w->contentsRect().size();
        const QSize room = mw->mdiArea()->viewport()->size() - frame - QSize(w->x(), w->y());
        w->resize(OpeningSize(sub, designed, room.expandedTo(QSize(200, 150))) + frame);
    } else {
        sub->move(pos() + QPoint(200 / 15, 300 / 15));
    }
    shown->show();
    sub->activateWindow();
}

void EntryScreen::closeEvent(QCloseEvent* e) {
    // caller_ is a QPointer: if the caller was destroyed meanwhile it reads null and the screen
    // just closes.
    if (EntryScreen* c = caller_) {
        // The order matters: the mark must be in PChave before cmdLimpar gets the focus, as
        // limparFocused reads it then, and the caller must be enabled first, as a disabled widget
        // does not take the focus.
        c->PChave->setText(QStringLiteral("Voltar"));
        c->setEnabled(true);
        if (QAction* a = menuEntry(c->setup_.menuName)) a->setEnabled(true);
        c->activateWindow();
        c->cmdLimpar->setFocus();
        // Prevents a repeated close event from signalling the caller twice.
        caller_.clear();
    }
    QWidget::closeEvent(e);
}

void EntryScreen::limparFocused() {
    lblComentario->setText(QStringLiteral("Cancelar a operação em andamento"));
    if (PChave->text() == QLatin1String("Voltar")) {
        // Cleared before the reload, so a failed reload is not repeated each time the button gets
        // the focus.
        PChave->clear();
        try {
            reloadGrid();
        } catch (const KpxError& e) {
            Trap(e, TrapKind::Screen);
        }
    }
}

// ---------------------------------------------------------------------------
void EntryScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Session.ActiveFormName = objectName();
    Session.ActiveFormCaption = windowTitle();
    if (!rescaled_) {
        // A false result leaves the flag down, and the next show tries again and sets the focus
        // again.
        rescaled_ = RescaleForm(this);
        if (QWidget* w = firstField()) w->setFocus();
    }
}

bool EntryScreen::event(QEvent* e) {
    // Before any screen's own closing (which may release what the wait is
    // taking): a close asked while a wait runs is made once it has ended.
    if (e->type() == QEvent::Close && Waiting::deferClose(e, this, [this] { fim(); })) return true;
    // Covers a return to a screen that is already open, where no show event comes.
    if (e->type() == QEvent::WindowActivate) {
        Session.ActiveFormName = objectName();
        Session.ActiveFormCaption = windowTitle();
    }
    return QWidget::event(e);
}

void EntryScreen::f2(QWidget* w) {
    if (FlexGrid* g = FlexGrid::of(w)) {
        // Only the grid registered with setGrid is copied; F2 on another grid ends here without
        // effect.
        if (g == grid_) CopyGridToClipboard(g);
        return;
    }
    Field* f = find(w);
    if (!f) return;
    // The field's own action replaces the calendar, so a MaskEdit that holds no date needs one.
    if (f->spec.f2) {
        f->spec.f2();
        return;
    }
    if (auto* box = qobject_cast<MaskEdit*>(w)) {
        if (box->digits().isEmpty()) box->setValue(GetServerDate().toString(QStringLiteral("ddMMyyyy")));
        box->setFocus();
        // An incomplete or impossible date stays as typed and opens no calendar.
        if (DateOfDigits(box->value()).isValid()) GetDate(box);
    }
}

bool EntryScreen::eventFilter(QObject* o, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    // The text part of a combo box speaks for its combo box.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonDblClick)
        if (auto* c = qobject_cast<QComboBox*>(w->parentWidget()); c && c->lineEdit() == w && find(c)) w = c;
    // Taken after the combo box mapping above, so it refers to the widget finally handled.
    FlexGrid* grid = FlexGrid::of(w);
    switch (e->type()) {
    case QEvent::FocusIn: {
        Session.ActiveFormName = objectName();
        Session.ActiveFormCaption = windowTitle();
        if (Field* f = find(w)) {
            // The window activated again (after a message box, another
            // program) gives the box its focus back: no new record begins.
            if (f->spec.startsRecord && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
                disableWriteButtons();
            FocusOnControl(w, f->spec.hint);
            // Runs after the write buttons were disabled, so a callback that enables one has the
            // last word.
            if (f->spec.gotFocus) f->spec.gotFocus();
        } else if (w == cmdLimpar) {
            limparFocused();
        } else if (grid && grid == grid_) {
            lblComentario->setText(gridHint_);
        } else if (w->property("kpxHint").isValid()) {
            lblComentario->setText(w->property("kpxHint").toString());
        }
        // Focus events are passed on, as the widget still needs them for its cursor and its own
        // state.
        return false;
    }
    case QEvent::FocusOut: {
        if (find(w)) {
            if (auto* box = qobject_cast<MaskEdit*>(w)) {
                QString v = box->value();
                ExpandDateYear(v);
                // Writes back only a changed value, so leaving an untouched box does not set it
                // again.
                if (v != box->value()) box->setValue(v);
            }
            FocusOffControl(w);
        } else if (w->property("kpxHint").isValid() || (grid && grid == grid_)) {
            lblComentario->clear();
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        if (qobject_cast<QComboBox*>(w) && find(w)) {
            // A double click on a list field acts as Enter in it: same check, same move to the
            // next field.
            enterOn(w);
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F2) {
            // Field actions run here outside enterOn and its trap, and an exception must not
            // escape into Qt's event loop.
            try {
                f2(w);
            } catch (const KpxError& err) {
                Trap(err, TrapKind::Screen);
            }
            // F2 is consumed even where it did nothing, so the control does not act on it.
            return true;
        }
        // Covers the main and the keypad Enter. On a widget outside the chain, such as a button,
        // the key passes through to the control.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && find(w)) {
            enterOn(w);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace kpx
