#include "errors.h"

#include <QApplication>

#include "hourglass.h"
#include "msgbox.h"
#include "session.h"
#include "waiting.h"

namespace kpx {

namespace {
std::function<void()>& unloader() {
    static std::function<void()> f;
    return f;
}
}

QString ErrorBoxText(int number, const QString& description, const QString& source, const QString& extra) {
    QString t;
    t += QStringLiteral("Error #  ") + QString::number(number) + '\r';
    t += QStringLiteral("    ") + description + '\r';
    t += QStringLiteral("    (Origem : ") + source + QStringLiteral(")") + '\r';
    // The screen last activated; before any screen (the main window, the
    // launcher, the utilities' start) the program itself, so the line
    // never stands empty.
    const QString program =
        Session.ActiveFormName.trimmed().isEmpty() ? QCoreApplication::applicationName() : Session.ActiveFormName;
    t += QStringLiteral("  (Programa : ") + program + QStringLiteral(")") + '\r';
    if (!extra.trimmed().isEmpty()) t += QStringLiteral("  ") + extra + QStringLiteral(" ") + '\r';
    return t;
}

QString ShowError(int number, const QString& description, const QString& source, const QString& extra) {
    const QString text = ErrorBoxText(number, description, source, extra);
    // The box has no title of its own and no icon: it carries the program's title.
    MsgBox::show(text, MsgButtons::Ok, MsgIcon::None, QCoreApplication::applicationName());
    return text;
}

QString ShowError(const KpxError& e, const QString& extra) {
    return ShowError(e.number, e.description, e.source, extra);
}

KpxError AsKpxError(const std::exception& e) {
    if (auto* k = dynamic_cast<const KpxError*>(&e)) return *k;
    return KpxError(5, QString::fromLocal8Bit(e.what()), QCoreApplication::applicationName());
}

void SetMainWindowUnloader(std::function<void()> f) { unloader() = std::move(f); }

void UnloadMainWindow() {
    Hourglass::clearAll();
    // The unloading frees every screen: it runs once the code that raised
    // (a screen's check, its caller) has returned.
    if (QCoreApplication::instance())
        Waiting::afterWaits(QCoreApplication::instance(), [] {
            if (unloader()) unloader()();
        });
    else if (unloader()) unloader()();
}

bool Trap(const KpxError& e, TrapKind kind, const QString& extra) {
    if (e.number == ErrNoCurrentRecord) return true;
    // An error that ends a wait: what the user asked meanwhile is taken in
    // before the box, which would refuse it.
    Waiting::settle();
    if (e.number == ErrRecordLocked) {
        MsgBox::exclamation(kMsgRecordLocked);
        return false;
    }
    if (kind == TrapKind::Silent) return false;
    ShowError(e, extra);
    if (kind == TrapKind::Screen) UnloadMainWindow();
    return false;
}

} // namespace kpx
