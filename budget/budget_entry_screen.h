#pragma once
// "Orçamento de Vendas" (frmMovOrvPedido): a sales budget's header, lines
// and deliveries typed field by field along the Enter chain, each field
// checked as it is left; the budget's deliveries in the grid with their
// totals in the company's currency.
#include <QPointer>
#include <vector>
#include <QString>

#include "budget_grid.h"
#include "budget_writes.h"
#include "currency.h"
#include "entry_screen.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kpx {

class FlexGrid;
class HeadingSort;
class MaskEdit;
class Recordset;

class BudgetEntryScreen : public EntryScreen, public budget::BudgetGridPanel {
    Q_OBJECT
public:
    explicit BudgetEntryScreen(QWidget* parent = nullptr);

    // Header fields.
    QLineEdit* txtPedido = nullptr;
    QComboBox* txtTipoEmpresaInicial = nullptr;
    QLineEdit* txtCodigoEmpresaInicial = nullptr;  // "txtCódigoEmpresaInicial"
    MaskEdit* txtEmissao = nullptr;                 // "txtEmissão"
    QLineEdit* txtCodigoRepresentante = nullptr;   // "txtCódigoRepresentante"
    QLineEdit* txtCodigoTransportadora = nullptr;  // "txtCódigoTransportadora"
    QComboBox* txtTipoVenda = nullptr;
    QComboBox* txtCondEntrega = nullptr;
    QComboBox* txtCondPag = nullptr;
    // Line and delivery fields.
    QLineEdit* txtLinha = nullptr;
    QLineEdit* txtCodigoItem = nullptr;  // "txtCódigoItem"
    QLineEdit* txtRevisao = nullptr;     // "txtRevisão"
    QLabel* txtEntrega = nullptr;
    MaskEdit* txtDataOrc = nullptr;
    QLineEdit* txtQuantidade = nullptr;
    QLineEdit* txtPercDesc = nullptr;
    QLineEdit* txtMoeda = nullptr;
    QLineEdit* txtValorUnit = nullptr;
    QLineEdit* txtEndEntrega = nullptr;
    QLineEdit* txtEndCobranca = nullptr;
    // Labels.
    QLabel *lblNomeCliente, *lblNomeRepre, *lblNomeTransp, *lblDescTipoVenda, *lblDescCondEntrega, *lblDescCondPag,
        *lblCadastro, *lblDescricao, *lblDescProcedencia, *lblDescUnidMedida, *lblDescEndEntrega, *lblDescEndCobranca;
    // The screen's own write buttons.
    QPushButton* cmdExcluirItem = nullptr;
    QPushButton* cmdExcluirEnt = nullptr;
    QPushButton* cmdObsLinha = nullptr;
    QPushButton* cmdProrrogar = nullptr;

    // Values of the record without a field of their own.
    struct HeaderValues {
        QString tabelaPreco, condMont, condTrns, tipo, mercado, redespacho;
        Currency descontoCab, comissao;
        int prazoEntrega = 0;
        bool novo = false;
    };
    struct LineValues {
        Currency multiplo, lote;
        QString aplicacao, status;
        Currency qtdEntregue;
    };
    const HeaderValues& header() const { return hdr_; }
    const LineValues& line() const { return ln_; }
    HeadingSort* sort() const { return sort_; }

    // The screen's routines.
    bool loadSalesParameters();
    void refreshDescriptions();
    void prepareScreen();
    void loadBudgetGrid();
    bool readItemPrice();
    bool exceedsDiscountLimit();
    // The writes: "&Incluir" and "&Alterar"; "&Excluir Orçamento",
    // "E&xcluir Linha" and "Ex&cluir Entrega"; the sub-screens of
    // "&Observação" and "P&rorrogar Entregas".
    void save(budget::SaveMode mode);
    enum class Deletion { Budget, Line, Delivery };
    void remove(Deletion what);
    void openObservation();
    void openPostponement();
    // What a save writes, read from the fields and the record's values.
    budget::BudgetSave saveData() const;
    // The heading click and the double-click of the grid.
    void gridClick(int row, int col);
    void gridDoubleClick(int row);

protected:
    void clearFields() override;
    void reloadGrid() override { loadBudgetGrid(); }
    QLineEdit* keyField() const override { return txtPedido; }
    QString normaliseKey(const QString& key) const override;
    bool readAdjacent(const QString& key, bool next) override;
    void afterBrowse() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The screen's own focus move at the end of a save or a deletion: the
    // buttons stay as the action set them until the user moves on (a user
    // moving to another record disables them).
    void focusKeepingButtons(QWidget* w);
    void restoreKeptButtons();
    std::vector<std::pair<QPointer<QPushButton>, bool>> kept_;

    void buildLayout();
    void keepDesignWidths();
    void checkPedido();
    void checkTipoEmpresa();
    void checkCodigoEmpresa();
    void checkEmissao();
    void checkPartner(QLineEdit* box, QLabel* name, const QString& kind);
    void checkCodeCombo(QComboBox* box);
    void checkLinha();
    void checkItem();
    void checkDataOrc();
    void checkQuantidade();
    void checkPercDesc();
    void checkMoeda();
    void checkValorUnit();
    void checkEndereco(QLineEdit* box);
    void loadHeader(const Recordset& rs);
    void loadDeliveryRow(const Recordset& rs);
    QString headerColumns() const;
    QString deliveryColumns() const;
    QString kind() const;
    QString code() const;
    void pick(QWidget* box, const QString& title, const QString& sql);

    HeaderValues hdr_;
    LineValues ln_;
    HeadingSort* sort_ = nullptr;
};

} // namespace kpx
