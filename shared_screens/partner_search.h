#pragma once
// The partner search: a modal dialog over the suite's partner master in
// which the user finds a customer, supplier, carrier, representative or
// other partner by code, short name, legal name, CNPJ or CPF (patterns with
// the wildcards % and _), active or inactive, and double-clicks it.
//
// Entry point for the screens (F2 on a partner box):
//   ShowPartnerSearch(txtCódigoEmpresaInicial);        // null: the focused box
//   ShowPartnerSearch(box, {PartnerKind::Customer});   // "Clientes" ticked
// The dialog opens window-modal and returns at once; it deletes itself when
// it closes. On a double-click on a partner it writes the partner into the
// boxes of the calling screen (PartnerHandBack: by the screen's name and the
// name of the box the user came from), gives that box the focus back with
// an Enter keystroke (so the screen moves on as if the code had been typed)
// and closes. Esc or "&Cancelar" close it leaving every box as it was.
// The calling screen is the nearest ancestor of the box whose object name
// begins with "frm" (else the box's window); it must carry every box its
// mapping can lead to (a box it lacks is not written).
//
// The typed patterns enter the statement through the quoting routine: an
// apostrophe is searched for as an apostrophe; % and _ stay wildcards.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <utility>

#include "lookups.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kpx {

class FlexGrid;

// What the search looks for (the dialog's boxes as they stand).
struct PartnerFilter {
    QString kinds;        // letters among F, C, T, R, O, in that order; empty: all five
    QString code;         // "00000" is no condition
    QString shortName;
    QString legalName;
    QString cnpj;         // 14 digits (the stored column has a leading zero)
    QString cpf;
    bool active = true;
    bool inactive = true;
};

// The search statement. A pattern of fewer than two characters is no
// condition; a pattern without a wildcard is an exact match.
QString PartnerSearchSql(const PartnerFilter& f);

// The boxes of the calling screen and the values written into them, in the
// order they are written, for the chosen partner.
struct PartnerChoice {
    QString kind;
    QString code;
    QString cnpjShown;    // as the CNPJ column shows it
    QString cpfShown;
};
QList<std::pair<QString, QString>> PartnerHandBack(const QString& screenName, const QString& activeBox,
                                                    const PartnerChoice& choice);

class PartnerSearch : public QDialog {
    Q_OBJECT
public:
    explicit PartnerSearch(QWidget* callerBox, QWidget* parent = nullptr);

    // CheckTipo(1)..(5): "Fornecedores", "Clientes", "Transportadoras",
    // "Representantes", "Outros" (index 0 unused).
    QCheckBox* CheckTipo[6] = {};
    QLineEdit* txtCodigo = nullptr;   // "txtCódigo"
    QLineEdit* txtNome = nullptr;
    QLineEdit* txtRazao = nullptr;    // "txtRazão"
    QLineEdit* txtCGC = nullptr;
    QLineEdit* txtCPF = nullptr;
    QCheckBox* chkStatus[2] = {};     // "Ativas", "Inativas"
    QPushButton* cmdDetEmpresa = nullptr;  // belongs to another application: never shown here
    QPushButton* cmdConsultar = nullptr;   // "&Processar"
    QPushButton* cmdFim = nullptr;         // "&Cancelar"
    FlexGrid* grdconsulta = nullptr;
    QLabel* lblComentario = nullptr;       // "lblComentário"

    // Ticks the kind boxes of the given kinds (what a caller does before showing it).
    void tickKinds(const QList<PartnerKind>& kinds);
    // The filter the boxes hold (the kind list as "&Processar" would read it).
    PartnerFilter filter() const;
    // "&Processar".
    void search();
    // The double-click on the current row.
    void choose();
    QWidget* callerBox() const { return caller_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sortOnHeading();
    QPointer<QWidget> caller_;
    QList<QWidget*> chain_;
    bool ascending_ = true;
    bool rescaled_ = false;
};

// Opens the search for a box of the calling screen (null: the focused
// widget), with the kind boxes of `ticked` ticked (none: every box clear).
PartnerSearch* ShowPartnerSearch(QWidget* callerBox = nullptr, const QList<PartnerKind>& ticked = {});

} // namespace kpx
