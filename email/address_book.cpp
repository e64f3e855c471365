/*
 * Lets the user gather mail recipients from the users' addresses and hands them to the compose
 * screen. The constructor builds the widgets, then loadGrid fills the grid from GRLAMATR; each of
 * the three buttons copies the selected row's address into its own list through pick. The lists
 * can be typed in as well and are held to email::kListWidth characters. Nothing reaches the
 * composer until the screen closes: closeEvent passes the three lists in one call, provided the
 * composer is also the caller.
 */
#include "address_book.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include "compose_screen.h"
#include "database.h"
#include "dialect.h"
#include "email_store.h"
#include "errors.h"
#include "flexgrid.h"
#include "grid_helpers.h"
#include "heading_sort.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
EntryScreen::Setup bookSetup() {
    return {.formName = QStringLiteral("frmMovEMLCx"),
            .title = u8("Catalogo de Endereços"),
            .menuName = QStringLiteral("mnuMovEmlEn"),
            .fimCaption = QStringLiteral("&Voltar"),
            .browse = false};
}

QPlainTextEdit* listBox(QWidget* parent, const char* name) {
    auto* b = new QPlainTextEdit(parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setMaximumHeight(80);
    b->setTabChangesFocus(true);
    // A list takes at most 250 characters, as the message's columns do:
    // typing stops there, a longer paste is refused.
    b->setProperty("kpxMaxLength", email::kListWidth);
    // Runs for text set by code too, such as what pick adds. The setPlainText call fires
    // textChanged again, but that second run finds the length at the limit and returns, so there
    // is no endless loop. The cursor goes to the end because setPlainText puts it back at the
    // start.
    QObject::connect(b, &QPlainTextEdit::textChanged, b, [b] {
        const QString t = b->toPlainText();
        if (t.size() <= email::kListWidth) return;
        b->setPlainText(t.left(email::kListWidth));
        b->moveCursor(QTextCursor::End);
    });
    return b;
}
} // namespace

AddressBookScreen::AddressBookScreen(EmailComposeScreen* composer, QWidget* parent)
    : EntryScreen(bookSetup(), parent), composer_(composer) {
    setWindowTitle(u8("Catalogo de Endereços"));
    grdconsulta = new FlexGrid(this);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    grdconsulta->setMinimumSize(420, 300);
    txtPara = listBox(this, "txtPara");
    txtCC = listBox(this, "txtCC");
    txtCCo = listBox(this, "txtCCo");
    cmdPara = new QPushButton(QStringLiteral("&Para >"), this);
    cmdPara->setObjectName(QStringLiteral("cmdPara"));
    cmdCC = new QPushButton(QStringLiteral("&Cc >"), this);
    cmdCC->setObjectName(QStringLiteral("cmdCC"));
    cmdCCo = new QPushButton(QStringLiteral("Cc&o >"), this);
    cmdCCo->setObjectName(QStringLiteral("cmdCCo"));

    QGridLayout* g = fieldsLayout();
    g->addWidget(grdconsulta, 0, 0, 3, 1);
    g->addWidget(cmdPara, 0, 1);
    g->addWidget(txtPara, 0, 2);
    g->addWidget(cmdCC, 1, 1);
    g->addWidget(txtCC, 1, 2);
    g->addWidget(cmdCCo, 2, 1);
    g->addWidget(txtCCo, 2, 2);
    const std::pair<QPushButton*, QPlainTextEdit*> pairs[] = {{cmdPara, txtPara}, {cmdCC, txtCC}, {cmdCCo, txtCCo}};
    for (const auto& [b, list] : pairs) {
        b->setAutoDefault(false);
        setButtonHint(b, QString());
        // The slot keeps its own copy of the pointer, since the pairs array is gone once the
        // constructor returns.
        QPlainTextEdit* l = list;
        connect(b, &QPushButton::clicked, this, [this, l] { pick(l); });
    }
    for (QPlainTextEdit* l : {txtPara, txtCCo, txtCC}) {
        FieldSpec f;
        f.validated = false;
        f.inChain = false;
        addField(l, f);
    }
    setGrid(grdconsulta, u8("E-mails de usuários, selecione a coluna para ordenação. F2-Copia seleção"));
    sort_ = new HeadingSort(grdconsulta, this);
    sort_->addRule({0, 1, 0, HeadingSort::Generic});
    finishLayout();
    // Tab order differs from the layout: txtCCo comes before txtCC, though it stands below it.
    const QList<QWidget*> tabs{txtPara, txtCCo, txtCC, cmdLimpar, cmdFim, grdconsulta, cmdPara, cmdCCo, cmdCC};
    for (qsizetype i = 1; i < tabs.size(); ++i) setTabOrder(tabs[i - 1], tabs[i]);
    // Off before the load, so that the buttons stay off when the query throws; loadGrid turns them
    // on only once it has found a user.
    setPickButtons(false);
    try {
        loadGrid();
    } catch (const KpxError& e) {
        Trap(e, TrapKind::Screen);
    }
}

QWidget* AddressBookScreen::firstField() const { return txtPara; }

void AddressBookScreen::setPickButtons(bool on) {
    for (QPushButton* b : {cmdPara, cmdCC, cmdCCo}) b->setEnabled(on);
}

// Rebuilds the grid from nothing: row 0 is the heading and data starts at row 1, so three users
// give rows 1 to 3. With a blank user name in the composer no query is run and the grid shows the
// placeholder row.
void AddressBookScreen::loadGrid() {
    FlexGrid* g = grdconsulta;
    g->setEnabled(false);
    g->hide();
    g->setFixedRows(0);
    g->setFixedCols(0);
    g->setRows(1);
    g->setCols(2);
    g->clear();
    g->setFormatString(u8("<Nome|<Endereço"));
    bool any = false;
    if (composer_ && !composer_->xUsuario->text().trimmed().isEmpty()) {
        // Every user whose address is not blank; a blank address is left
        // out on every engine (compared trimmed where the column is not a
        // blank-padded code).
        const QString kind = Session.DatabaseKind;
        // A NULL address is left out by either form as well, because comparing NULL is never true
        // in SQL.
        const QString notBlank = (kind == Kind::SQLite || kind == Kind::PostgreSQL)
                                     ? QStringLiteral(" WHERE  TRIM(AMATR_EMAIL)  <> '' ")
                                     : QStringLiteral(" WHERE  AMATR_EMAIL  <> '") + QString(email::kAddressWidth, QLatin1Char(' ')) +
                                           QStringLiteral("' ");
        Recordset rs = Session.db().openRecordset(QStringLiteral(" SELECT AMATR_NOME, AMATR_EMAIL FROM GRLAMATR ") + notBlank);
        for (; !rs.eof(); rs.moveNext()) {
            g->addItem(QString());
            const int r = g->rows() - 1;
            const QString name = rs.text(0), address = rs.text(1);
            PrepareCell(g, this, r, 0, Align::Left, name);
            g->setTextMatrix(r, 0, name);
            PrepareCell(g, this, r, 1, Align::Left, address);
            g->setTextMatrix(r, 1, address);
            any = true;
        }
    }
    if (any) {
        setPickButtons(true);
    } else {
        // The placeholder takes row 1, so the selection below has a row to land on, and the
        // disabled buttons keep its text out of the lists.
        g->addItem(QStringLiteral("Sem Contatos"));
        setPickButtons(false);
    }
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setRow(1);
    g->setCol(0);
    g->setRowSel(1);
    // Widens the address column to fill the grid and never narrows it. With a width of 6000 and
    // columns of 2000 and 1500, room is 5600 and the address column becomes 3600.
    const int room = g->widthTwips() - 400;
    if (g->colWidth(0) + g->colWidth(1) < room) g->setColWidth(1, room - g->colWidth(0));
    g->setEnabled(true);
    g->show();
}

// Ignores the heading row and a selection outside the grid. An empty or blank list is replaced by
// the address; otherwise X followed by a pick of Y gives X;Y. Duplicates are not checked, so
// picking Y again gives X;Y;Y.
void AddressBookScreen::pick(QPlainTextEdit* list) {
    const int r = grdconsulta->rowSel();
    if (r < 1 || r >= grdconsulta->rows()) return;
    const QString address = grdconsulta->textMatrix(r, 1).trimmed();
    const QString text = list->toPlainText();
    list->setPlainText(text.trimmed().isEmpty() ? address : text + QLatin1Char(';') + address);
}

void AddressBookScreen::clearFields() {
    for (QPlainTextEdit* l : {txtPara, txtCC, txtCCo}) l->clear();
}

// The lists go over on close without a confirming step, even when empty, and replace nothing if
// the composer is not the caller. They are read before the base class handles the close, and focus
// moves to the composer's button only afterwards.
void AddressBookScreen::closeEvent(QCloseEvent* e) {
    if (composer_ && caller() == composer_) {
        QPointer<EmailComposeScreen> c = composer_;
        c->takeLists(txtPara->toPlainText().trimmed(), txtCC->toPlainText().trimmed(), txtCCo->toPlainText().trimmed());
        EntryScreen::closeEvent(e);
        c->cmdAlterar->setFocus();
        return;
    }
    EntryScreen::closeEvent(e);
}

} // namespace kpx
