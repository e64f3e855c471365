#pragma once
// Graph: the chart control of the programs, over Qt Charts. One data set of
// up to `kMaxPoints` points, each with a colour (a 16-colour palette index),
// a legend text, a label text and a value; a bottom and a left title; drawn
// as two-dimensional bars (type kBars) or as a pie (type kPie). The chart is
// handed out as a picture for printing, and what was drawn can be read back
// (chart(), points()) instead of by pixels. The legend is drawn here, at
// the right, one line per point with its label ("name: 17,0 %"), a long
// name elided in its middle and whole in the line's tip; the pie's slices
// carry their labels on leader lines, the columns' value axis whole numbers.
#include <QImage>
#include <QString>
#include <QVector>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QGraphicsItem;
class QGraphicsSimpleTextItem;
QT_END_NAMESPACE

namespace kpx {

class Graph : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPoints = 11;
    static constexpr int kPie = 1;   // chart types as the screens number them
    static constexpr int kBars = 3;

    struct Point {
        QString label;   // text at the point
        QString legend;  // legend text
        int colour = 0;  // palette index 0..15
        double value = 0;
    };

    explicit Graph(QWidget* parent = nullptr);
    ~Graph() override;

    int graphType = kBars;
    int graphStyle = 0;
    QString bottomTitle;
    QString leftTitle;

    // The data set (cut to kMaxPoints); nothing is drawn until draw().
    void setPoints(const QVector<Point>& points);
    const QVector<Point>& points() const { return points_; }
    // Draws the data set with the type and titles in force and shows it.
    void draw();
    QChart* chart() const;
    // The drawn chart as a picture.
    QImage picture();
    // The palette colour of an index (0 black, 1 blue, ... 15 bright white).
    static QColor paletteColour(int index);
    // The bar chart's category texts: the points' labels, one slot each.
    static QStringList BarCategories(const QVector<Point>& points);
    // The pie's labels as drawn (text items), for a check of their places.
    QVector<QGraphicsSimpleTextItem*> pieLabelItems() const;
    // The legend's lines as drawn (text items; the whole text is the tip).
    QVector<QGraphicsSimpleTextItem*> legendItems() const;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QChartView* view_ = nullptr;
    QVector<Point> points_;
    QVector<QGraphicsItem*> pieLabels_;  // texts and their arms
    QVector<QGraphicsItem*> legend_;     // colour boxes and texts
    qreal legendWidth_ = 0;
    void clearPieLabels();
    void layoutPieLabels();
    void clearLegend();
    void layoutLegend();
    // The room kept at the chart's right for the legend, from the widest
    // line up to a share of the widget's width.
    void reserveLegendRoom();
    // The column view's category labels upright when they are crowded.
    void turnCrowdedLabels();
};

} // namespace kpx
