#include "rescale.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "flexgrid.h"
#include "session.h"

namespace kpx {

namespace {
QSize& forcedSize() {
    static QSize s;
    return s;
}

// Lines, pictures and grids keep their font size (a grid with its inner
// views and headings); list boxes scale as the other controls.
bool keepsFont(QWidget* w) {
    if (FlexGrid::of(w)) return true;
    if (auto* l = qobject_cast<QLabel*>(w)) return !l->pixmap().isNull();
    if (auto* f = qobject_cast<QFrame*>(w)) {
        const auto shape = f->frameShape();
        if ((shape == QFrame::HLine || shape == QFrame::VLine) && !qobject_cast<QLabel*>(w)) return true;
    }
    return false;
}

// Parts of a scrolled area (its viewport, its scroll bars, the widget it
// scrolls) are placed by the area itself.
bool placedByScrollArea(QWidget* w) {
    QWidget* p = w->parentWidget();
    if (!p) return false;
    if (qobject_cast<QAbstractScrollArea*>(p)) return true;
    auto* a = qobject_cast<QAbstractScrollArea*>(p->parentWidget());
    return a && a->viewport() == p;
}

// The scrolled area of a window's body: as large as the body asks, and,
// while the window stands on its own, never smaller than the body needs.
class BodyArea : public QScrollArea {
public:
    explicit BodyArea(QWidget* form) : QScrollArea(form), form_(form) {
        setObjectName(QStringLiteral("kpxBody"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setFocusPolicy(Qt::NoFocus);
    }
    // The size the window opened at, once known: the main window's
    // cascading gives every child window its size hint.
    QSize sizeHint() const override {
        const QSize opening = property("kpxOpening").toSize();
        if (opening.isValid()) return opening;
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override {
        if (form_->isWindow() && widget()) return widget()->minimumSizeHint();
        return QScrollArea::minimumSizeHint();
    }

private:
    QWidget* form_;
};

QScrollArea* bodyOf(QWidget* form) {
    return form->findChild<QScrollArea*>(QStringLiteral("kpxBody"), Qt::FindDirectChildrenOnly);
}

bool rescaling() {
    return Session.AdjustResolution.trimmed() != QLatin1String("N") && ComputeScreenScale();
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
bool ScreenSetForTests() { return forcedSize().isValid(); }

namespace {
QRect& forcedArea() {
    static QRect r;
    return r;
}
} // namespace

QRect AvailableScreenArea() {
    if (forcedArea().isValid()) return forcedArea();
    if (forcedSize().isValid()) return QRect(QPoint(0, 0), forcedSize());
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry();
    return QRect(QPoint(0, 0), QSize(1024, 796));
}
void SetAvailableAreaForTests(const QRect& area) { forcedArea() = area; }

QRect InsideWithFrame(const QRect& available, const QMargins& frame) { return available.marginsRemoved(frame); }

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
        const bool managed = (p && p->layout() && p->layout()->indexOf(w) >= 0) || placedByScrollArea(w);
        saved.append({w, w->geometry(), w->font().pointSizeF(), managed});
    }
    for (const Saved& s : saved) {
        if (!s.managed) {
            const QRect g = s.geometry;
            const int h = qobject_cast<QComboBox*>(s.w) ? g.height() : int(std::lround(g.height() * sy));
            s.w->setGeometry(int(std::lround(g.x() * sx)), int(std::lround(g.y() * sy)),
                             int(std::lround(g.width() * sx)), h);
        }
        // A control that keeps its font gets it set as it was: it would
        // otherwise take the stretched font of the frame it stands in.
        if (s.pointSize > 0) {
            QFont f = s.w->font();
            f.setPointSizeF(keepsFont(s.w) ? s.pointSize : s.pointSize * ff);
            s.w->setFont(f);
        }
    }
    return true;
}

QSize RescaledSize(const QSize& designed) {
    if (!rescaling()) return designed;
    return QSize(int(std::lround(designed.width() * Session.ScaleX)), int(std::lround(designed.height() * Session.ScaleY)));
}

QVBoxLayout* ScrollingBody(QWidget* form) {
    // The window's own layout keeps its usual margins; the body has none,
    // so the controls stand where they stood without the scrolled area.
    auto* outer = new QVBoxLayout(form);
    auto* area = new BodyArea(form);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("kpxBodyWidget"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    area->setWidget(body);
    outer->addWidget(area);
    return layout;
}

void ReserveGridRows(QWidget* form, int rows) {
    for (FlexGrid* g : form->findChildren<FlexGrid*>()) {
        if (g->maximumHeight() < QWIDGETSIZE_MAX) continue;  // a grid of fixed height (totals)
        const int rowPx = FlexGrid::kDefaultRowHeight / FlexGrid::kTwipsPerPixel;
        const int headings = std::max({2, g->fixedRows(), g->property("kpxHeadingRows").toInt()});
        const int bar = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
        const int want = (rows + headings) * rowPx + bar + 4;
        if (g->minimumHeight() < want) g->setMinimumHeight(want);
    }
}

namespace {
// Keeps a box sized to its characters when its font changes.
class CharsWidth : public QObject {
public:
    static CharsWidth* instance() {
        static CharsWidth* keeper = new CharsWidth(QCoreApplication::instance());
        return keeper;
    }
    static void apply(QLineEdit* box) {
        const int chars = std::clamp(box->property("kpxChars").toInt(), 1, 40);
        const QFontMetrics fm(box->font());
        // Codes are digits and capitals: the wider of a digit and a "Z".
        const int per = std::max({fm.horizontalAdvance(QLatin1Char('0')), fm.horizontalAdvance(QLatin1Char('Z')),
                                  fm.averageCharWidth()});
        const QMargins tm = box->textMargins(), cm = box->contentsMargins();
        // The text, the box's inner margins (2 pixels a side) and the cursor.
        const int inner = per * chars + 2 * 2 + 1 + tm.left() + tm.right() + cm.left() + cm.right();
        QStyleOptionFrame opt;
        opt.initFrom(box);
        opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        const QSize size = box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fm.height()), box);
        box->setFixedWidth(size.width());
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FontChange)
            if (auto* box = qobject_cast<QLineEdit*>(o)) apply(box);
        return false;
    }

private:
    using QObject::QObject;
};
} // namespace

void SizeToChars(QLineEdit* box, int chars) {
    box->setProperty("kpxChars", chars);
    CharsWidth::apply(box);
    box->installEventFilter(CharsWidth::instance());
}

namespace {
class HintLabel : public QLabel {
public:
    explicit HintLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }
    // Two lines of its font, as the label lays them out, whatever it holds.
    QSize minimumSizeHint() const override {
        const QMargins m = contentsMargins();
        const int lines = fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::TextWordWrap, QStringLiteral("X\nX")).height();
        return QLabel::minimumSizeHint().expandedTo(QSize(0, lines + 2 * margin() + m.top() + m.bottom()));
    }
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        return QLabel::sizeHint()
            .expandedTo(QSize(fontMetrics().size(Qt::TextSingleLine, text()).width() + 2 * margin() + m.left() + m.right(), 0))
            .expandedTo(minimumSizeHint());
    }
};
} // namespace

QLabel* NewHintLabel(QWidget* parent) { return new HintLabel(parent); }

QSize LayoutWish(QWidget* form) {
    if (QScrollArea* a = bodyOf(form)) {
        const QMargins m = form->layout() ? form->layout()->contentsMargins() : QMargins();
        return a->widget()->sizeHint().expandedTo(a->widget()->minimumSizeHint()) +
               QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    return form->sizeHint().expandedTo(form->minimumSizeHint());
}

QSize OpeningSize(QWidget* form, const QSize& designed, const QSize& room) {
    ReserveGridRows(form);
    // The layouts take in the rescaled fonts and the grids' rows first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QScrollArea* a = bodyOf(form); a && a->widget()->layout()) a->widget()->layout()->activate();
    if (form->layout()) form->layout()->activate();
    const QSize design = form->property("kpxDesignSize").toSize();
    QSize want = RescaledSize(design.isValid() ? design : designed);
    // A design size that would hide a grid gives way to what the layout needs.
    QSize need;
    if (QScrollArea* a = bodyOf(form)) {
        const QMargins m = form->layout() ? form->layout()->contentsMargins() : QMargins();
        need = a->widget()->minimumSizeHint() + QSize(m.left() + m.right(), m.top() + m.bottom());
    } else {
        need = form->minimumSizeHint();
    }
    // What the layout asks for now, with the rescaled fonts and the grids' rows.
    want = want.expandedTo(need).expandedTo(LayoutWish(form));
    // Wrapped lines (the hint) take the height they need at that width.
    if (QScrollArea* a = bodyOf(form); a && a->widget()->hasHeightForWidth()) {
        const QMargins m = form->layout() ? form->layout()->contentsMargins() : QMargins();
        const int h = a->widget()->heightForWidth(want.width() - m.left() - m.right()) + m.top() + m.bottom();
        if (h > want.height()) want.setHeight(h);
    }
    // A body taller than the room scrolls: its scroll bar takes width too.
    if (room.isValid() && want.height() > room.height())
        if (QScrollArea* a = bodyOf(form)) want.rwidth() += a->verticalScrollBar()->sizeHint().width();
    if (room.isValid()) want = want.boundedTo(room);
    if (QScrollArea* a = bodyOf(form)) {
        const QMargins m = form->layout() ? form->layout()->contentsMargins() : QMargins();
        a->setProperty("kpxOpening", want - QSize(m.left() + m.right(), m.top() + m.bottom()));
        a->updateGeometry();
    }
    return want;
}

} // namespace kpx
