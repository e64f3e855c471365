#include "drilldown_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialect.h"
#include "flexgrid.h"
#include "pick_list.h"
#include "rescale.h"
#include "session.h"

namespace kpx {

DrillDownWindow::DrillDownWindow(const Captions& c, QWidget* parent) : QDialog(parent) {
    setObjectName(c.formName);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    lblComentario = new QLabel(this);
    lblComentario->setObjectName(QString::fromUtf8("lblComentário"));
    PChaveP = new QLabel(this);
    PChaveP->setObjectName(QStringLiteral("PChaveP"));
    PChaveP->hide();
    v->addWidget(lblComentario);
    grdconsulta = new FlexGrid(this);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    grdconsulta->setMinimumSize(900, 360);
    v->addWidget(grdconsulta, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Totais"), this));
    totals->addWidget(new QLabel(c.countCaption, this));
    txtTotalApont = new QLineEdit(this);
    txtTotalApont->setObjectName(QStringLiteral("txtTotalApont"));
    txtTotalApont->setReadOnly(true);
    totals->addWidget(txtTotalApont);
    totals->addWidget(new QLabel(c.firstCaption, this));
    firstTotal = new QLabel(this);
    firstTotal->setObjectName(c.firstName);
    totals->addWidget(firstTotal);
    secondCaption = new QLabel(c.secondCaption, this);
    totals->addWidget(secondCaption);
    secondTotal = new QLabel(this);
    secondTotal->setObjectName(c.secondName);
    totals->addWidget(secondTotal);
    cmdFim = new QPushButton(QStringLiteral("&Voltar"), this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    cmdImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
    cmdImprimir->setEnabled(false);
    for (QPushButton* b : {cmdFim, cmdImprimir}) b->setAutoDefault(false);
    totals->addWidget(cmdFim);
    totals->addWidget(cmdImprimir);
    v->addLayout(totals);
    connect(cmdFim, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { print(); });
    connect(grdconsulta, &FlexGrid::clicked, this, [this] { sortOnHeading(); });
}

QString DrillDownWindow::Caption() {
    return Session.LookupTitle + " - " + Session.UserMatricula.trimmed() + " (" +
           Session.CompanyName.trimmed().left(15) + ") - " +
           GetServerDate().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void DrillDownWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!rescaled_) rescaled_ = RescaleForm(this);
    cmdFim->setFocus();
    loadGrid();
}

void DrillDownWindow::showList() {
    FlexGrid* g = grdconsulta;
    if (g->rows() < 2) return;
    g->setFixedRows(1);
    g->setRow(1);
    g->setCol(0);
    g->setEnabled(true);
    g->show();
    g->setFocus();
}

void DrillDownWindow::keyPressEvent(QKeyEvent* e) {
    if (!ListDialogKey(this, grdconsulta, e)) QDialog::keyPressEvent(e);
}

} // namespace kpx
