#pragma once
// The hourglass while the program works: one guard for every wait a user
// sees. It shows the cursor for its scope and takes it off at the end,
// once: off() before a message shown in the middle of the work, on() after
// it. The guards count what they pushed on the application's cursor stack,
// so an error that unloads the program (clearAll) can take every hourglass
// off at once and no guard still open pops a cursor again. Only the thread
// of the windows has a cursor; elsewhere a guard does nothing.
#include <Qt>

namespace kpx {

class Hourglass {
public:
    explicit Hourglass(Qt::CursorShape shape = Qt::WaitCursor);
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

    // The cursor back to what it was (a message shown in the middle).
    void off();
    // The hourglass again after off().
    void on();
    // Whether this guard's hourglass shows now.
    bool shown() const;

    // Every hourglass the guards show taken off (the error box before the
    // program unloads); the guards open meanwhile end without popping.
    static void clearAll();

private:
    Qt::CursorShape shape_;
    bool shown_ = false;
    unsigned generation_ = 0;
};

} // namespace kpx
