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
    app.installEventFilter(new EnterPressesButton(&app));
    InstallTextRule();
}

} // namespace kpx
