#pragma once
// The splash screen of a normal start: the maker's name and the product's
// name and version over a white background, until the log-in window loads.
#include <QWidget>

namespace kpx::launcher {

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    SplashScreen();
    ~SplashScreen() override;
    // Loads and shows the splash (once per start).
    static SplashScreen* load();
    // Unloads the splash, when one is shown.
    static void unload();
    static SplashScreen* current();
    QString productLine() const;
protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace kpx::launcher
