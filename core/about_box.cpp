#include "about_box.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "hourglass.h"
#include "main_window.h"
#include "rescale.h"
#include "session.h"

namespace kpx {

bool RebuildFunctionCatalogue(const MainWindow& window) {
    const QString title = SqlQuote(PadRight(window.program().title.trimmed(), 80));
    for (QAction* a : window.entries()) {
        if (!a->objectName().toUpper().startsWith(QLatin1String("MNU"))) continue;
        const int number = a->property("helpContextId").toInt();
        if (number == 0) continue;
        const QString code = PadRight(QString::number(number).trimmed(), 8);
        if (code.trimmed().isEmpty()) continue;
        const QString key = SqlQuote(code);
        const QString caption = SqlQuote(PadRight(a->text().trimmed(), 80));
        const QString name = SqlQuote(PadRight(a->objectName().trimmed(), 80));
        try {
            Database& db = Session.db();
            bool exists = false;
            {
                Recordset rs = db.openRecordset(QStringLiteral(" SELECT * FROM KPXVMENUSEL WHERE FUNCAO = ") + key);
                exists = rs.first();
            }
            if (!exists) {
                db.execute(QStringLiteral(" INSERT INTO KPXVMENUSEL (") + QStringLiteral("FUNCAO,") +
                           QStringLiteral("DESCRICAO,") + QStringLiteral("NOME,") + QStringLiteral("MODULO )") +
                           QStringLiteral(" VALUES ( ") + key + QStringLiteral(", ") + caption + QStringLiteral(", ") +
                           name + QStringLiteral(", ") + title + QStringLiteral(") "));
            } else {
                db.execute(QStringLiteral(" UPDATE KPXVMENUSEL SET NOME = ") + name + QStringLiteral(", DESCRICAO = ") +
                           caption + QStringLiteral(", MODULO = ") + title + QStringLiteral(" WHERE FUNCAO = ") + key);
            }
        } catch (const KpxError& e) {
            Trap(e, TrapKind::Screen);
            // After a locked row's warning the rebuild goes on with the next entry.
            if (e.number == ErrNoCurrentRecord || e.number == ErrRecordLocked) continue;
            return false;
        }
    }
    return true;
}

AboutBox::AboutBox(MainWindow* mainWindow, QWidget* parent)
    : QDialog(parent ? parent : mainWindow), main_(mainWindow) {
    setObjectName(QStringLiteral("frmSobre"));
    setModal(true);
    Hourglass busy(Qt::BusyCursor);
    const ProgramInfo& info = mainWindow->program();
    auto* lay = new QVBoxLayout(this);
    lblProduto = new QLabel(info.productName, this);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    lblVersao = new QLabel(QString::fromUtf8("Versão ") + VersionText(info), this);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblModulo = new QLabel(info.title != info.productName ? info.title : QString(), this);
    lblModulo->setObjectName(QStringLiteral("lblModulo"));
    txtDescricao = new QLineEdit(Session.ActiveFormCaption, this);
    txtDescricao->setObjectName(QString::fromUtf8("txtDescrição"));
    txtPrograma = new QLineEdit(Session.ActiveFormName, this);
    txtPrograma->setObjectName(QStringLiteral("txtPrograma"));
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Descrição :"), txtDescricao);
    form->addRow(QStringLiteral("Programa :"), txtPrograma);
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdok"));
    cmdOk->setDefault(true);
    cmdCarga = new QPushButton(QString::fromUtf8("Incluir/Atualizar &Funções"), this);
    cmdCarga->setObjectName(QStringLiteral("cmdCarga"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCarga);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    lay->addWidget(lblProduto);
    lay->addWidget(lblVersao);
    lay->addWidget(lblModulo);
    lay->addLayout(form);
    lay->addLayout(buttons);
    setTabOrder(cmdOk, cmdCarga);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCarga, &QPushButton::clicked, this, [this] {
        Hourglass loading(Qt::BusyCursor);
        const bool ok = RebuildFunctionCatalogue(*main_);
        loading.off();
        if (ok) cmdOk->setFocus();
    });
    setWindowTitle(Session.LookupTitle + QStringLiteral(" - ") + Session.UserMatricula.trimmed() + QStringLiteral(" (") +
                   Session.CompanyName.trimmed().left(15) + QStringLiteral(") - ") +
                   GetServerDate().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // Its design size, so the description of the last screen shows whole
    // (from its start); never smaller than its layout needs.
    resize(QSize(7815 / 15, 2715 / 15).expandedTo(minimumSizeHint()));
    txtDescricao->setCursorPosition(0);
    txtPrograma->setCursorPosition(0);
    const int top = (ScreenSize().height() - height()) / 2;
    move(top, top);
}

void AboutBox::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!rescaled_) rescaled_ = RescaleForm(this);
}

void AboutBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace kpx
