// KpxV: the main program, started by the launcher with the session.
#include <QApplication>

#include "main_window.h"
#include "register_screens.h"
#include "session_channel.h"
#include "startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KpxV"));
    // Screen libraries register their screens here as they come.
    kpx::registerSalesOrderScreens();
    auto w = kpx::RunStartup(kpx::SalesProgram(), kpx::TakeSessionLine());
    if (!w) return 1;
    return app.exec();
}
