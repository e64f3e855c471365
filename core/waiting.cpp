#include "waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <utility>
#include <vector>

namespace kpx {

namespace {

bool onWindowsThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Touched on the thread of the windows only.
int depth = 0;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> pending;

void runPending() {
    for (auto& [context, f] : std::exchange(pending, {})) {
        if (!context) continue;
        // From the event loop: the code that ended the wait has returned
        // first.
        QTimer::singleShot(0, context.data(), std::move(f));
    }
}

} // namespace

Waiting::Waiting() {
    if (!onWindowsThread()) return;
    ++depth;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        hourglass_ = true;
    }
}

Waiting::~Waiting() {
    if (!onWindowsThread()) return;
    endHourglass();
    if (--depth == 0) runPending();
}

void Waiting::endHourglass() {
    if (!hourglass_) return;
    hourglass_ = false;
    QApplication::restoreOverrideCursor();
}

void Waiting::pause(int ms) {
    if (!onWindowsThread()) {
        QThread::msleep(qMax(0, ms));
        return;
    }
    QElapsedTimer t;
    t.start();
    do {
        repaint();
        QThread::msleep(qMin<qint64>(20, qMax<qint64>(1, ms - t.elapsed())));
    } while (t.elapsed() < ms);
}

void Waiting::repaint() {
    if (onWindowsThread()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

bool Waiting::active() { return onWindowsThread() && depth > 0; }

bool Waiting::deferClose(QEvent* e, QObject* window, std::function<void()> close) {
    if (!active()) return false;
    e->ignore();
    static const char kAsked[] = "kpxCloseAfterWait";
    if (!window->property(kAsked).toBool()) {
        window->setProperty(kAsked, true);
        afterWaits(window, [window, close = std::move(close)] {
            window->setProperty(kAsked, false);
            close();
        });
    }
    return true;
}

void Waiting::afterWaits(QObject* context, std::function<void()> f) {
    pending.emplace_back(context, std::move(f));
    if (depth == 0) runPending();
}

} // namespace kpx
