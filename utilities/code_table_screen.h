#pragma once
// The maintenance screens of a table keyed by one short code, with
// browsing and a grid of the whole table: the function catalogue and the
// budget-history statuses. One frame, the screens giving their fields.
//
// Writes act only where a fresh lookup of the typed code agrees with the
// button pressed: "Incluir" of a code that exists writes nothing and shows
// that record; "Alterar" and "Excluir" of a missing code write nothing. A
// delete is refused inside its own statement while the code is in use.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <vector>

#include "entry_screen.h"

namespace kpx {

class FlexGrid;
class HeadingSort;
class Recordset;

class CodeTableScreen : public EntryScreen {
    Q_OBJECT
public:
    struct Table {
        QString table;         // "KPXVMENUSEL"
        QString key;           // "FUNCAO"
        int keyWidth = 8;
        QString keyLabel;      // "Código da Função"
        QString keyHint;
        QString invalidKey;    // message of a blank code
        QString usedBy;        // "AUTORIZAMATRV"
        QString usedByColumn;  // "FUNCAO"
        QString refused;       // delete refused while the code is used
        QString refusedByDb;   // delete refused by the database
        QString pickTitle;
        QString pickSql;
        QString gridColumns;   // the grid's read, in the order of its columns
        QStringList headings;
        int sortLast = 0;      // heading clicks sort columns 0..sortLast
    };

    QLineEdit* txtCodigo = nullptr;  // "txtCódigo"
    QLabel* lblCodigo = nullptr;     // "lblCódigo"
    FlexGrid* grdconsulta = nullptr;

    void loadGrid();

protected:
    CodeTableScreen(const Setup& setup, const Table& table);
    // Declares the code box and the grid; the screen adds its own fields
    // between, then calls finishScreen().
    void addKeyField();
    void finishScreen();

    // ---- the screen's own parts ----
    // Writes one record into the boxes.
    virtual void showRecord(const Recordset& rs) = 0;
    // The non-key columns and their values in stored form (after validation).
    virtual QStringList columns() const = 0;
    virtual QStringList values() const = 0;
    // The other checks of validateFields after the code lookup (true: go on).
    virtual bool checkOthers() { return true; }
    // One grid row from the grid's read (cells, and whether each is underlined).
    virtual QStringList gridRow(const Recordset& rs, std::vector<bool>& underline) const = 0;
    // A double-click on a data row copies its cells into the boxes.
    virtual void copyGridRow(int row) = 0;
    virtual void clearOthers() = 0;

    QString normalisedKey() const;

    QLineEdit* keyField() const override { return txtCodigo; }
    QString normaliseKey(const QString& key) const override;
    bool readAdjacent(const QString& key, bool next) override;
    QString wrapKey(bool next) const override;
    void afterBrowse() override;
    void clearFields() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Boxes whose apostrophes become blanks when they lose the focus.
    std::vector<QLineEdit*> stripOnLeave;

    const Table t_;
    bool found_ = false;

private:
    void lookup();
    void incluir();
    void alterar();
    void excluir();
    void gridDoubleClick();
    bool agrees(bool wantFound);
    void afterWrite();

    HeadingSort* sort_ = nullptr;
};

// frmTabFun, "Códigos de Funções do Sistema".
class FunctionCatalogueScreen : public CodeTableScreen {
    Q_OBJECT
public:
    FunctionCatalogueScreen();
    QLineEdit* txtDescricao = nullptr;  // "txtDescrição"
    QLineEdit* txtNome = nullptr;
    QLineEdit* txtModulo = nullptr;
    QLabel* Label15 = nullptr;

protected:
    void showRecord(const Recordset& rs) override;
    QStringList columns() const override;
    QStringList values() const override;
    bool checkOthers() override;
    QStringList gridRow(const Recordset& rs, std::vector<bool>& underline) const override;
    void copyGridRow(int row) override;
    void clearOthers() override;
};

// frmTabOrvSth, "Status do Histórico de Orçamento".
class BudgetStatusScreen : public CodeTableScreen {
    Q_OBJECT
public:
    BudgetStatusScreen();
    QLineEdit* txtDescricao = nullptr;  // "txtDescrição"
    QCheckBox* chkInativo = nullptr;
    QCheckBox* chkIncluir = nullptr;
    QCheckBox* chkCancelar = nullptr;
    QCheckBox* chkReativar = nullptr;
    QCheckBox* chkImprimir = nullptr;
    QCheckBox* chkFirmar = nullptr;
    QCheckBox* chkImpresso = nullptr;

protected:
    void showRecord(const Recordset& rs) override;
    QStringList columns() const override;
    QStringList values() const override;
    bool checkOthers() override;
    QStringList gridRow(const Recordset& rs, std::vector<bool>& underline) const override;
    void copyGridRow(int row) override;
    void clearOthers() override;
};

} // namespace kpx
