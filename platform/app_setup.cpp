#include "app_setup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <memory>

#include "printer.h"
#include "textbox.h"

namespace kpx {

namespace {
class EnterPressesButton : public QObject {
public:
    using QObject::QObject;
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
                if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->isEnabled() && b->hasFocus()) {
                    b->animateClick();
                    return true;
                }
            }
        }
        return false;
    }
};
}

namespace {
// The desktop's style, but for its scroll bars, which are drawn, measured
// and hit as the classic Windows scroll bars the users know. The default
// style shades each bar with a gradient, and the paint engine fills a tall
// gradient on several threads: showing a result grid spent more time
// painting its scroll bar than reading a small result.
class ClassicScrollBars : public QProxyStyle {
public:
    ClassicScrollBars() : classic_(QStyleFactory::create(QStringLiteral("Windows"))) {}

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override {
        if (cc == CC_ScrollBar && classic_) classic_->drawComplexControl(cc, o, p, w);
        else QProxyStyle::drawComplexControl(cc, o, p, w);
    }
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* o, SubControl sc,
                         const QWidget* w) const override {
        if (cc == CC_ScrollBar && classic_) return classic_->subControlRect(cc, o, sc, w);
        return QProxyStyle::subControlRect(cc, o, sc, w);
    }
    SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* o, const QPoint& at,
                                     const QWidget* w) const override {
        if (cc == CC_ScrollBar && classic_) return classic_->hitTestComplexControl(cc, o, at, w);
        return QProxyStyle::hitTestComplexControl(cc, o, at, w);
    }
    QSize sizeFromContents(ContentsType ct, const QStyleOption* o, const QSize& size,
                           const QWidget* w) const override {
        if (ct == CT_ScrollBar && classic_) return classic_->sizeFromContents(ct, o, size, w);
        return QProxyStyle::sizeFromContents(ct, o, size, w);
    }
    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
        if ((m == PM_ScrollBarExtent || m == PM_ScrollBarSliderMin) && classic_) return classic_->pixelMetric(m, o, w);
        return QProxyStyle::pixelMetric(m, o, w);
    }

private:
    std::unique_ptr<QStyle> classic_;  // none where the classic style is missing: the desktop's bars
};
} // namespace

void SetupApplication(QApplication& app) {
    QFont f(Printer::resolveFamily(QStringLiteral("Arial")));
    f.setPointSizeF(8);
    app.setFont(f);
    app.setStyle(new ClassicScrollBars);
    app.installEventFilter(new EnterPressesButton(&app));
    InstallTextRule();
}

} // namespace kpx
