#pragma once
// Ranking chart ("frmConVenGraf"): charts the ranking in the result grid of
// the screen that opens it. Share variant (the ABC rankings): each of the
// first ten rows' share (column 6, label column 0, point label column 3)
// and the rest summed as "OUTRAS". Quota variant (the screen named
// "frmConFatRec"): per zone or representative with a quota (column 6) the
// part invoiced (the smaller of quota and invoiced, column 7), labelled
// with the percent achieved (column 9); rows beyond the ninth as "OUTRAS"
// and the quota still to invoice as "COTAS A EFETUAR" from row 1 of its
// totals grid "grdConsultaT". "Colunas" and "Linhas" switch between bars
// and a pie, a double-click prints the chart, "Voltar" or Esc close.
//
// Entry point for the screens' chart button (cmdGrafPos):
//   ShowRankingChart(this, "ABC Faturamento por Produto", menuEntry);
// It does the opener's part: with fewer than 2 data rows it says so and
// opens nothing; otherwise it sorts the opener's grid (column 6, or 9 for
// the quota screen, numerically descending), puts Col and ColSel back on
// 0, disables the opener and its menu entry (may be null) while the chart
// loads, and enables both again. The quota screen checks its own grouping
// and quota rows before calling. The chart is a modeless window beside the
// opener (a child window of the main window when there is one).
#include <QPointer>
#include <QVector>
#include <QWidget>

class QAction;
class QIcon;
class QPushButton;

namespace kpx {

class FlexGrid;
class Graph;

class RankingChart : public QWidget {
    Q_OBJECT
public:
    struct Slot {
        QString label;
        double value = 0;
        double percent = 0;
    };

    // Reads the opener's grids and draws the chart (the "Linhas" kind).
    explicit RankingChart(QWidget* opener, const QString& caption);

    Graph* grpConsulta = nullptr;
    QPushButton* cmdColuna = nullptr;
    QPushButton* cmdLinha = nullptr;
    QPushButton* cmdFim = nullptr;

    bool quotaVariant() const { return quota_; }
    const QVector<Slot>& chartSlots() const { return slots_; }  // 11 slots
    int points() const { return n_; }                     // before the cap of 11
    QString title() const { return quota_ ? QStringLiteral("% Cotas Efetuado/A Efetuar") : QString::fromUtf8("% de Participação"); }

    void columnChart();  // "Colunas"
    void lineChart();    // "Linhas"
    void print();        // double-click on the chart
    void unload();       // "Voltar", Esc: the chart and its sub-window close

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void loadChartData();
    void fill();
    QString pointLabel(int p) const;

    QPointer<QWidget> opener_;
    bool quota_ = false;
    QVector<Slot> slots_;
    int n_ = 0;
    bool rescaled_ = false;
};

// The pictures of the chart buttons, drawn by the program itself: a few
// bars (the screens' chart button "cmdGrafPos" and "Colunas") or a pie
// ("Linhas").
QIcon ChartButtonIcon(bool pie = false);

// The opener's part of showing the chart; null when there was too little data.
RankingChart* ShowRankingChart(QWidget* opener, const QString& caption, QAction* menuEntry = nullptr);

} // namespace kpx
