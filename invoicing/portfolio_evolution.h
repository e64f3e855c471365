#pragma once
// "Acompanhamento da Carteira de Clientes por Representante": each
// representative's customer portfolio from a consulted month to a later,
// compared month, per representative, per customer or per customer within
// representative (a bold subtotal each, a page each in the printout),
// keeping only the rows whose evolution lies in the window "Mínimo" to
// "Máximo"; "Todos os Clientes" adds the portfolio's customers invoiced in
// neither month. Heading sort, printout and export.
#include "portfolio_screen.h"

namespace kpx {

class PortfolioEvolutionScreen : public PortfolioScreen {
    Q_OBJECT
public:
    explicit PortfolioEvolutionScreen(QWidget* parent = nullptr);

    enum Summary { Representative = 0, Customer = 1, RepresentativeCustomer = 2 };
    QLineEdit* txtEvolucaoMin() const { return min_; }
    QLineEdit* txtEvolucaoMax() const { return max_; }

    // The statements of a run (the benchmark and tests run them beside the screen).
    QString existenceSql() const;
    QString mainSql() const;
    // The compared month's values of every group at once, grouped by the
    // representative or customer (xParam, and the customer's representative
    // as xParam1 in summary 2).
    QString comparedGroupedSql() const;
    // The compare statements the last run sent, in order, when recording.
    void setRecording(bool on) { recording_ = on; }
    const QStringList& comparedStatements() const { return ran_; }

    void printBody(Report& r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    int listKeys() override;
    void fillResult() override;
    void printFilters(Report& r) override;
    void printHeadings(Report& r) override;

private:
    QString ranges() const;               // companies, zones, representatives, states
    QString monthConditions(const QString& month) const override;
    QString idleConditions() const override;
    QString neverInvoicedConditions() const override;
    bool checkBound(QLineEdit* box, bool maximum);

    CodeRange* companies_ = nullptr;
    CodeRange* states_ = nullptr;
    CodeRange* zones_ = nullptr;
    CodeRange* reps_ = nullptr;
    QLineEdit* min_ = nullptr;
    QLineEdit* max_ = nullptr;
    bool recording_ = false;
    QStringList ran_;
};

} // namespace kpx
