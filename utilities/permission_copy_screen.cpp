/*
 * Copies one user's rows in AUTORIZAMATRV, for the session company, to the active users of a typed
 * range. checkRange brings both ends of the range to full width and compares them; copy then reads
 * the list of destinations and, in one transaction, runs one INSERT from the origin's rows for
 * each of them. The check box decides whether a destination's own rows are deleted first or kept
 * and completed.
 */
#include "permission_copy_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "database.h"
#include "dialect.h"
#include "errors.h"
#include "focus.h"
#include "lookups.h"
#include "permission_screen.h"
#include "pick_list.h"
#include "session.h"
#include "text.h"

namespace kpx {

namespace {
// Default upper end of the range. It fills all 15 positions, so by character codes any user code
// made of digits and capitals sorts at or below it.
const QString kLastUser = QStringLiteral("ZZZZZZZZZZZZZZZ");

EntryScreen::Setup copySetup() {
    return {.formName = QStringLiteral("frmTabPerCop"),
            .title = u8("Copiar Autorizações"),
            .menuName = QStringLiteral("mnuTabPer"),
            .browse = false};
}
} // namespace

PermissionCopyScreen::PermissionCopyScreen(const QString& origin, const QString& originName) : EntryScreen(copySetup()) {
    setWindowTitle(u8("Copiar Autorizações"));
    auto box = [this](const char* name, int length) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromUtf8(name));
        b->setMaxLength(length);
        return b;
    };
    txtCodigo = box("txtCódigo", 15);
    txtNome = box("txtNome", 50);
    // Locked because copy takes the origin of the rows from txtCodigo.
    for (QLineEdit* b : {txtCodigo, txtNome}) {
        b->setReadOnly(true);
        b->setEnabled(false);
    }
    txtCodigo->setText(origin);
    txtNome->setText(originName);
    txtMatriculaInicial = box("txtMatriculaInicial", 15);
    txtMatriculaFinal = box("txtMatriculaFinal", 15);
    txtMatriculaFinal->setText(kLastUser);
    chkSubstituir = new QCheckBox(u8("Substitui as permissões na(s) Matrícula(s) destino"), this);
    chkSubstituir->setObjectName(QStringLiteral("chkSubstituir"));
    QGridLayout* l = fieldsLayout();
    auto* lblCodigo = new QLabel(QStringLiteral("Matrícula Origem"), this);
    lblCodigo->setObjectName(u8("lblCódigo"));
    l->addWidget(lblCodigo, 0, 0);
    l->addWidget(txtCodigo, 1, 0);
    l->addWidget(txtNome, 1, 1);
    l->addWidget(new QLabel(u8("Matrícula(s) Destino"), this), 2, 0, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Inicial"), this), 3, 0);
    l->addWidget(new QLabel(QStringLiteral("Final"), this), 3, 1);
    l->addWidget(txtMatriculaInicial, 4, 0);
    l->addWidget(txtMatriculaFinal, 4, 1);
    l->addWidget(chkSubstituir, 5, 0, 1, 2);

    // Offers active users only, the same condition that copy puts on the destinations.
    auto pick = [this] {
        ShowPickList({u8("Selecione uma Matrícula"),
                      QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO, AMATR_NOME AS NOME FROM GRLAMATR "
                                     "WHERE AMATR_STS_ATIVA = 'S' ORDER BY AMATR_MATRICULA")},
                     nullptr);
    };
    FieldSpec ini;
    ini.hint = u8("Informe a Sigla do Usuário inicial. F2 - Consulta Matrículas");
    // The check of this field only moves the focus on; the range is tested by checkRange when the
    // copy starts.
    ini.validated = false;
    ini.check = [this] { txtMatriculaFinal->setFocus(); };
    ini.f2 = pick;
    addField(txtMatriculaInicial, ini);
    FieldSpec fin;
    fin.hint = u8("Informe a Sigla do Usuário final. F2 - Consulta Matrículas");
    fin.validated = false;
    // A disabled button cannot take the focus, so cmdFim stands in for it.
    fin.check = [this] { (cmdIncluir->isEnabled() ? cmdIncluir : cmdFim)->setFocus(); };
    fin.f2 = pick;
    addField(txtMatriculaFinal, fin);
    setButtonHint(cmdIncluir, u8("Copiar permissões de acesso a funções do sistema."));
    connect(cmdIncluir, &QPushButton::clicked, this, &PermissionCopyScreen::copy);
    finishLayout();
    cmdAlterar->hide();
    cmdExcluir->hide();
    cmdIncluir->setEnabled(true);
}

bool PermissionCopyScreen::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F3) return false;  // no F3 here
    }
    // Leaving either end of the range cleans its text at once; the event then still goes on to
    // EntryScreen.
    if (e->type() == QEvent::FocusOut && (o == txtMatriculaInicial || o == txtMatriculaFinal)) {
        auto* b = static_cast<QLineEdit*>(o);
        QString t = b->text();
        b->setText(StripQuotes(t));
    }
    return EntryScreen::eventFilter(o, e);
}

// The range as typed (no change of case), compared by character codes.
bool PermissionCopyScreen::checkRange() {
    // The padded texts are written back because copy builds its query from the boxes. A blank
    // start becomes fifteen blanks, which sort before any letter or digit. Case counts: "ana" as
    // the start is refused against the default end, since "a" (97) comes after "Z" (90).
    txtMatriculaInicial->setText(PermissionScreen::codeKey(txtMatriculaInicial->text(), 15));
    txtMatriculaFinal->setText(PermissionScreen::codeKey(txtMatriculaFinal->text(), 15));
    if (txtMatriculaInicial->text() > txtMatriculaFinal->text()) {
        warn(u8("Matrícula inicial deverá ser menor ou igual a final. Verifique e corrija."));
        txtMatriculaFinal->setFocus();
        return false;
    }
    return true;
}

void PermissionCopyScreen::copy() {
    DisableNavButtons(this);
    if (!checkRange()) {
        EnableNavButtons(this);
        cmdFim->setFocus();
        return;
    }
    runWrite(false, [this] {
        Database& db = Session.db();
        const QString date = PermissionScreen::todayLiteral();
        const QString company = SqlQuote(Session.CompanyCode);
        // Padded like the destinations, because this literal both leaves the origin out of the
        // list and selects the rows to copy.
        const QString origin = SqlQuote(PadRight(txtCodigo->text(), 15));
        const QString author = SqlQuote(PadRight(Session.UserMatricula, 15));
        QStringList destinations;
        // The whole list is read before anything is written, so an empty range ends without a
        // transaction. The origin is left out even when it lies inside the range: with replacement
        // on, its rows would be deleted before they could be copied.
        for (Recordset rs = db.openRecordset(QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO FROM GRLAMATR WHERE AMATR_STS_ATIVA = 'S'"
                                                            " AND AMATR_MATRICULA >= ") +
                                             SqlQuote(txtMatriculaInicial->text()) + QStringLiteral(" AND AMATR_MATRICULA <= ") +
                                             SqlQuote(txtMatriculaFinal->text()) + QStringLiteral(" AND AMATR_MATRICULA <> ") +
                                             origin + QStringLiteral(" ORDER BY AMATR_MATRICULA"));
             !rs.eof(); rs.moveNext())
            destinations << PadRight(rs.text(0), 15);
        if (destinations.isEmpty()) {
            warn(u8("Não existem usuários com permissão de acesso ao sistema no intervalo informado."));
            return;
        }
        const bool replace = chkSubstituir->isChecked();
        // One transaction spans all destinations, so an error at the third user also undoes the
        // first two.
        db.transaction([&] {
            for (const QString& d : destinations) {
                const QString dest = SqlQuote(d);
                // Removes all the rows the destination has in this company, not just those the
                // origin also holds. If the origin has no rows here, the destination ends up with
                // none as well.
                if (replace)
                    db.executeInTransaction(QStringLiteral("DELETE FROM AUTORIZAMATRV WHERE CODIGOEMP = ") + company +
                                            QStringLiteral(" AND MATRICULA = ") + dest);
                // By position: the table's column order is part of its definition.
                QString sql = QStringLiteral("INSERT INTO AUTORIZAMATRV SELECT ") + company + QStringLiteral(", ") + dest +
                              QStringLiteral(", NOVAMATR.FUNCAO, NOVAMATR.DESCRICAO, ") + date + QStringLiteral(", ") + author +
                              QStringLiteral(" FROM AUTORIZAMATRV NOVAMATR WHERE NOVAMATR.CODIGOEMP = ") + company +
                              QStringLiteral(" AND NOVAMATR.MATRICULA = ") + origin;
                // Without replacement only the missing functions are added. If the origin holds
                // "11" and "12" and the destination holds "12", only "11" is inserted, and the row
                // for "12" keeps its description, date and author. After a delete the condition is
                // not needed, as no row is left to collide with.
                if (!replace)
                    sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM AUTORIZAMATRV A WHERE A.CODIGOEMP = ") + company +
                           QStringLiteral(" AND A.MATRICULA = ") + dest + QStringLiteral(" AND A.FUNCAO = NOVAMATR.FUNCAO)");
                db.executeInTransaction(sql);
            }
        });
    }, [] {});
    cmdIncluir->setEnabled(true);
    cmdFim->setFocus();
}

// Goes back to the full default range and to adding rather than replacing. The origin is kept,
// since it comes only from the constructor.
void PermissionCopyScreen::clearFields() {
    txtMatriculaInicial->clear();
    txtMatriculaFinal->setText(kLastUser);
    chkSubstituir->setChecked(false);
    cmdIncluir->setEnabled(true);
}

} // namespace kpx
