#include "app_setup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QKeyEvent>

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

void SetupApplication(QApplication& app) {
    QFont f(Printer::resolveFamily(QStringLiteral("Arial")));
    f.setPointSizeF(8);
    app.setFont(f);
    app.installEventFilter(new EnterPressesButton(&app));
    InstallTextRule();
}

} // namespace kpx
