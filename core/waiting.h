#pragma once
// A wait the user sits through inside a screen's own code (a lock held by
// another station): the hourglass shows and the windows keep repainting,
// but nothing that could free the waiting screen runs meanwhile. The
// user's keys and clicks are held until the wait ends (then they arrive as
// usual), and while any wait runs no screen and not the main window close:
// a screen refuses the close, the main window closes once the waits have
// ended (an error's unloading keeps its effect).
//
// Waits nest; only the thread of the windows has windows to protect, so
// on another thread a wait is a plain sleep.
#include <functional>

class QEvent;
class QObject;

namespace kpx {

class Waiting {
public:
    Waiting();
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    // The hourglass off (before the message that ends the wait); closing
    // stays refused until the wait ends.
    void endHourglass();

    // Lets `ms` milliseconds pass, the windows repainting meanwhile.
    static void pause(int ms);
    // The windows repainted now (the hourglass shown before a long step).
    static void repaint();
    // Whether a wait runs on the thread of the windows.
    static bool active();
    // Runs `f` from the event loop once no wait runs (at once when none
    // does); dropped when `context` is gone by then.
    static void afterWaits(QObject* context, std::function<void()> f);
    // A window's close event while a wait runs: refused, and `close` run
    // once the waits have ended (once, however often it was asked). False
    // when no wait runs (the event goes on as usual).
    static bool deferClose(QEvent* e, QObject* window, std::function<void()> close);

private:
    bool hourglass_ = false;
};

} // namespace kpx
