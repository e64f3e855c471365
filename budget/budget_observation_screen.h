#pragma once
// "Observação da linha do Orçamento" (frmMovOrvPedObs): the free text of
// one budget line, typed in rows of 55 characters, with the item's detailed
// description appended on request. Opened from the budget entry screen.
#include <QString>

#include "caller_budget.h"
#include "entry_screen.h"

class QLabel;
class QLineEdit;
class QTextEdit;

namespace kpx {

class BudgetObservationScreen : public EntryScreen, public budget::CallerBudgetPanel {
    Q_OBJECT
public:
    explicit BudgetObservationScreen(QWidget* parent = nullptr);

    // Given by the caller, besides the budget.
    QLabel* txtLinha = nullptr;
    QLineEdit* txtCodigoItem = nullptr;  // "txtCódigoItem"
    QLineEdit* txtRevisao = nullptr;     // "txtRevisão"
    QLabel* lblDescricao = nullptr;      // "lblDescrição"
    QLabel* lblDadosdoDocumento = nullptr;
    // The text, in a fixed-pitch font, 55 characters a row.
    QTextEdit* txtObservacoes = nullptr;  // "txtObservações"
    QPushButton* cmdCopiar = nullptr;

    // Loads the stored text and sets the buttons.
    void loadObservation();
    // Enter in the text: blanks up to the start of the next row.
    void padToNextRow();
    // "&Descrição detalhada do Item".
    void copyDescription();

protected:
    void clearFields() override { loadObservation(); }
    QWidget* firstField() const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Stores the text (an empty text deletes the rows), then reloads; a
    // refused or failed write keeps the text as typed.
    void store(const QString& text);
    void setButtons(bool stored);
};

} // namespace kpx
