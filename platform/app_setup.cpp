#include "app_setup.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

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

void UseLargeMemoryPages(char** argv) {
    static const char kVar[] = "GLIBC_TUNABLES";
    static const char kSetting[] = "glibc.malloc.hugetlb";
    const char* had = std::getenv(kVar);
    if (had && std::strstr(had, kSetting)) return;  // set already: by the restart, or by the user
    // Large pages given only on request ("madvise") or always; "never" leaves nothing to ask for.
    std::ifstream offered("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    if (!std::getline(offered, modes) || modes.find("[never]") != std::string::npos) return;
    const std::string before = had ? had : "";
    const std::string value = (before.empty() ? "" : before + ":") + kSetting + "=1";
    if (setenv(kVar, value.c_str(), 1) != 0) return;
    // Restarted by the file's own name, so the process keeps its name
    // (what ps and pkill see); "/proc/self/exe" would rename it "exe".
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = '\0';
        execv(path, argv);
    }
    execv("/proc/self/exe", argv);  // the file moved or was replaced meanwhile
    // Not restarted: the environment as it was.
    if (had) setenv(kVar, before.c_str(), 1);
    else unsetenv(kVar);
}

void SetupApplication(QApplication& app) {
    QFont f(Printer::resolveFamily(QStringLiteral("Arial")));
    f.setPointSizeF(8);
    app.setFont(f);
    app.setStyle(new ClassicScrollBars);
    app.installEventFilter(new EnterPressesButton(&app));
    InstallTextRule();
}

} // namespace kpx
