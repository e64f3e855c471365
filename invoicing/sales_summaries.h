#pragma once
// The sales summaries: every product sold, with its quantity and value in
// the current month, the last 6 and the last 12 months, and the number of
// products and the value totals beneath.
//
//   SalesSummaryScreen          the one engine of both screens: the
//                               existence count, the product rows with
//                               their hidden sort keys, the totals, the
//                               heading sort, the printout. A screen gives
//                               only its selection clause, where the focus
//                               goes on an empty result and the selection
//                               line of the page header.
//   CustomerSalesSummaryScreen  "Resumo de Vendas por Cliente": one partner
//                               by kind and code, every partner of a CNPJ
//                               (an 8-digit root for a group, 14 digits for
//                               one establishment) or of a CPF.
//   MarketSalesSummaryScreen    "Resumo de Vendas por Mercado de Atuação":
//                               the customers whose market lies in a range.
//
// Both read only the companies the user may see.
#include <functional>

#include "currency.h"
#include "query_screen.h"
#include "sql_conditions.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace kpx {

class HeadingSort;
class MaskEdit;

class SalesSummaryScreen : public QueryScreen {
    Q_OBJECT
public:
    HeadingSort* headingSort() const { return sort_; }

    // The statements of "Consultar" for the selection on screen.
    QString countSql() const;
    QString mainSql() const;

    void printBody(Report& r) override;

protected:
    SalesSummaryScreen(const QString& formName, const QString& title, const QString& menuName, QWidget* parent);

    // The condition of the count and of the main query (the screen's
    // fields as checked), and where the focus goes when nothing is found.
    virtual QString countCondition() const = 0;
    virtual QString mainCondition() const = 0;
    virtual QWidget* emptyResultFocus() const = 0;
    // Builds what the engine shares (grids, sort); the screen's filters first.
    void finishSummary();

    int listKeys() override;
    void fillResult() override;
    void fillTotals() override;
    void showResult() override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    static QString userCompanies();

    HeadingSort* sort_ = nullptr;
    QString currency_;
    qint64 products_ = 0;
    Currency sums_[3];
    bool empty_ = false;
};

class CustomerSalesSummaryScreen : public SalesSummaryScreen {
    Q_OBJECT
public:
    explicit CustomerSalesSummaryScreen(QWidget* parent = nullptr);

    enum Mode { Code = 0, Cnpj = 1, Cpf = 2 };
    int mode() const { return mode_; }
    // True when the last check refused the entry.
    bool customerInvalid() const { return invalid_; }
    // The statements of the list of partners found.
    QString partnersListSql() const;

    QLineEdit* txtTipoEmpresa() const { return kind_; }
    QLineEdit* txtCodigoEmpresa() const { return code_; }
    MaskEdit* txtCnpj() const { return cnpj_; }
    MaskEdit* txtCpf() const { return cpf_; }
    QLineEdit* txtNumerodeEmpresas() const { return count_; }
    QLabel* lblEmpresa() const { return name_; }

    // The option click: the mode switch (never a query).
    void chooseMode(int index);
    // The checks of Enter in the code, CNPJ and CPF boxes.
    void checkCode();
    void checkCnpj();
    void checkCpf();
    // The double-click on the number of partners: the list of them.
    void listPartners();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool checkOwnFields() override;
    void clearMore() override;
    QString countCondition() const override;
    QString mainCondition() const override;
    QWidget* emptyResultFocus() const override;
    QString printTitle() const override;

private:
    QString kindAndCode(const QString& kind, const QString& code, SqlConditions::Start start = SqlConditions::Where) const;
    QWidget* firstField() const;
    void moveOn();
    void refuse(QWidget* box, const QString& message);
    void trapped(const std::function<void()>& action);
    void checkGroup(bool byCpf);
    QString groupClause() const;

    QRadioButton* options_[3] = {};
    QLabel* kindLabel_ = nullptr;
    QLabel* codeLabel_ = nullptr;
    QLabel* cnpjLabel_ = nullptr;
    QLabel* cpfLabel_ = nullptr;
    QLineEdit* kind_ = nullptr;
    QLineEdit* code_ = nullptr;
    MaskEdit* cnpj_ = nullptr;
    MaskEdit* cpf_ = nullptr;
    QLabel* name_ = nullptr;
    QLineEdit* count_ = nullptr;
    int mode_ = Code;
    bool validating_ = false;
    bool invalid_ = false;
    bool opened_ = false;
};

class MarketSalesSummaryScreen : public SalesSummaryScreen {
    Q_OBJECT
public:
    explicit MarketSalesSummaryScreen(QWidget* parent = nullptr);

protected:
    QString countCondition() const override;
    QString mainCondition() const override;
    QWidget* emptyResultFocus() const override;
    QString printTitle() const override;

private:
    QString marketClause() const;
    CodeRange* markets_ = nullptr;
};

} // namespace kpx
