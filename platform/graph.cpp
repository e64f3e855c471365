#include "graph.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace kpx {

QColor Graph::paletteColour(int index) {
    static const QRgb kPalette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                                      0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    return QColor(kPalette[((index % 16) + 16) % 16]);
}

Graph::Graph(QWidget* parent) : QWidget(parent) {
    view_ = new QChartView(new QChart, this);
    // The axis's figures with the decimal comma, as every figure of the programs.
    view_->chart()->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    view_->chart()->setLocalizeNumbers(true);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->viewport()->installEventFilter(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(view_);
}

QChart* Graph::chart() const { return view_->chart(); }

void Graph::setPoints(const QVector<Point>& points) { points_ = points.mid(0, kMaxPoints); }

void Graph::draw() {
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    if (graphType == kPie) {
        auto* pie = new QPieSeries;
        for (const Point& p : points_) {
            QPieSlice* s = pie->append(p.legend, qMax(0.0, p.value));
            s->setColor(paletteColour(p.colour));
            s->setLabel(p.legend + QStringLiteral(": ") + p.label);
            s->setLabelVisible(true);
        }
        c->addSeries(pie);
    } else {
        // One set per point, so that each point has its colour and legend.
        auto* bars = new QStackedBarSeries;
        QStringList categories;
        for (const Point& p : points_) categories << p.label;
        for (int i = 0; i < points_.size(); ++i) {
            auto* set = new QBarSet(points_[i].legend);
            set->setColor(paletteColour(points_[i].colour));
            for (int j = 0; j < points_.size(); ++j) *set << (i == j ? points_[i].value : 0.0);
            bars->append(set);
        }
        c->addSeries(bars);
        auto* x = new QBarCategoryAxis;
        x->append(categories);
        x->setTitleText(bottomTitle);
        auto* y = new QValueAxis;
        y->setTitleText(leftTitle);
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(x);
        bars->attachAxis(y);
    }
    c->setTitle(graphType == kPie ? leftTitle : QString());
    c->legend()->setVisible(true);
    c->legend()->setAlignment(Qt::AlignRight);
    view_->show();
    show();
}

QImage Graph::picture() {
    QImage img(view_->size().expandedTo(QSize(640, 360)), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    view_->render(&painter, QRectF(QPointF(0, 0), img.size()));
    return img;
}

void Graph::mouseDoubleClickEvent(QMouseEvent* e) {
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(e);
}

bool Graph::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        emit doubleClicked();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace kpx
