#include "rescale.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "session.h"

namespace kpx {

namespace {
QSize& forcedSize() {
    static QSize s;
    return s;
}

// Lines, pictures and grids keep their font size.
bool keepsFont(QWidget* w) {
    if (qobject_cast<QAbstractItemView*>(w)) return true;
    if (auto* l = qobject_cast<QLabel*>(w)) return !l->pixmap().isNull();
    if (auto* f = qobject_cast<QFrame*>(w)) {
        const auto shape = f->frameShape();
        if ((shape == QFrame::HLine || shape == QFrame::VLine) && !qobject_cast<QLabel*>(w)) return true;
    }
    return false;
}

struct Saved {
    QWidget* w;
    QRect geometry;
    double pointSize;
    bool managed;
};
} // namespace

QSize ScreenSize() {
    if (forcedSize().isValid()) return forcedSize();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
    return QSize(1024, 796);
}
void SetScreenSizeForTests(const QSize& size) { forcedSize() = size; }

bool ComputeScreenScale() {
    const QSize s = ScreenSize();
    if (s.width() == 1024 && s.height() == 796) return false;
    Session.ScaleX = std::round(s.width() / 1024.0 * 10000.0) / 10000.0;
    Session.ScaleY = std::round(s.height() / 796.0 * 100.0) / 100.0;
    return true;
}

bool RescaleForm(QWidget* form) {
    if (Session.AdjustResolution.trimmed() == QLatin1String("N")) return true;
    if (!ComputeScreenScale()) return false;
    const double sx = Session.ScaleX, sy = Session.ScaleY, ff = (sx + sy) / 2.0;
    form->resize(int(std::lround(form->width() * sx)), int(std::lround(form->height() * sy)));
    // Every control's geometry and font first, since fonts are inherited.
    QList<Saved> saved;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->isWindow()) continue;
        QWidget* p = w->parentWidget();
        const bool managed = p && p->layout() && p->layout()->indexOf(w) >= 0;
        saved.append({w, w->geometry(), w->font().pointSizeF(), managed});
    }
    for (const Saved& s : saved) {
        if (!s.managed) {
            const QRect g = s.geometry;
            const int h = qobject_cast<QComboBox*>(s.w) ? g.height() : int(std::lround(g.height() * sy));
            s.w->setGeometry(int(std::lround(g.x() * sx)), int(std::lround(g.y() * sy)),
                             int(std::lround(g.width() * sx)), h);
        }
        if (!keepsFont(s.w) && s.pointSize > 0) {
            QFont f = s.w->font();
            f.setPointSizeF(s.pointSize * ff);
            s.w->setFont(f);
        }
    }
    return true;
}

} // namespace kpx
