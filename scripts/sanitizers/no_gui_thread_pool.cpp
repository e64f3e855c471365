// Linked into the tests of a thread-sanitizer build only (see
// scripts/sanitize.sh), never into the programs.
//
// Qt Gui splits large image conversions, fills and scalings (printing,
// grabs, the charts' pictures) over the application's global thread pool
// and hands the pieces over through Qt's futex-based semaphores, which a Qt
// built without the sanitizer hides from it: every hand-over then shows as
// a race with only Qt's frames on both sides, hundreds per test, and no
// suppression can single them out (Qt's inner frames have no names). Qt
// asks for the pool through this one call and, when it gets none (as while
// the application closes), does the work on the calling thread. This
// system starts nothing on that pool, so with this definition, which stands
// before Qt Core's, the only threads of a test besides the main one are
// this system's own reads (std::thread) and QtTest's watchdog.
#include <QThreadPool>

QThreadPool* QThreadPool::globalInstance() { return nullptr; }
