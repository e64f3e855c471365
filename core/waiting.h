#pragma once
// A wait the user sits through inside a screen's own code (a lock held by
// another station): the hourglass shows and the windows keep repainting,
// but nothing that could free the waiting screen runs meanwhile. The
// user's keys, clicks and the window system's closes are held until the
// waits end (then they arrive as they came), whatever the wait's outcome:
// a message that ends the wait takes its own input, and what was asked of
// the other windows meanwhile is not lost to it. While any wait runs no
// screen and not the main window close: the close asked is made once the
// waits have ended.
//
// The one rule for what may free a window: it runs from the event loop
// once the code that asked has returned and no wait runs (afterWaits), an
// error's unloading of the program (errors.h) and a close asked during a
// wait alike.
//
// Waits nest; only the thread of the windows has windows to protect, so
// on another thread a wait is a plain sleep.
#include <functional>

#include "database.h"
#include "hourglass.h"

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
    // stays refused until the wait ends. What the user asked meanwhile is
    // taken in first (settle).
    void endHourglass();
    // While a wait runs: the window system's queue read now, its input held
    // for later, so that a message shown next does not refuse it.
    static void settle();

    // Lets `ms` milliseconds pass, the windows repainting meanwhile.
    static void pause(int ms);
    // The windows repainted now (the hourglass shown before a long step).
    static void repaint();
    // Whether a wait runs on the thread of the windows.
    static bool active();
    // Runs `f` from the event loop once no wait runs (never inside the
    // code that asks, waiting or not); dropped when `context` is gone by
    // then.
    static void afterWaits(QObject* context, std::function<void()> f);
    // A window's close event while a wait runs: refused, and `close` run
    // once the waits have ended (once, however often it was asked). False
    // when no wait runs (the event goes on as usual).
    static bool deferClose(QEvent* e, QObject* window, std::function<void()> close);

private:
    // The wait is one action of the user: it meets the busy bound once.
    BusyAction action_;
    Hourglass hourglass_;
};

} // namespace kpx
