#include "waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <utility>
#include <vector>

namespace kpx {

namespace {

bool onWindowsThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The user's presses and keys (a key that makes a shortcut comes as the
// shortcut) and the window system's closes: what may start code of a
// window, or free it.
bool isHeldInput(QObject* receiver, QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        // The window system's close reaches the window first; a close the
        // code asks of a widget goes to Waiting::deferClose.
        return receiver->isWindowType();
    default:
        return false;
    }
}

// Touched on the thread of the windows only.
int depth = 0;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> pending;

// The user's input while a wait runs: held, and delivered as it came once
// the waits have ended. Only a box the wait itself shows (the message that
// ends it) takes input meanwhile. Held here rather than left in the window
// system's queue: a box shown at the end of a wait makes every other window
// refuse what is still queued, and a close asked during the wait would be
// lost.
class InputHold : public QObject {
public:
    QPointer<QWidget> modalAtStart;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;

    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (!isHeldInput(receiver, e->type()) || toBoxOfTheWait(receiver)) return false;
        held.emplace_back(receiver, std::unique_ptr<QEvent>(e->clone()));
        return true;
    }

    // Delivered from the event loop, in the order they came.
    void release() {
        for (auto& [receiver, e] : std::exchange(held, {}))
            if (receiver) QCoreApplication::postEvent(receiver, e.release());
    }

private:
    bool toBoxOfTheWait(QObject* receiver) const {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == modalAtStart) return false;
        if (auto* w = qobject_cast<QWidget*>(receiver)) return w->window() == modal;
        if (auto* w = qobject_cast<QWindow*>(receiver)) return w == modal->windowHandle();
        return false;
    }
};

InputHold* hold = nullptr;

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
    if (depth++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        hold = new InputHold;
        hold->modalAtStart = QApplication::activeModalWidget();
        qApp->installEventFilter(hold);
    }
}

Waiting::~Waiting() {
    if (!onWindowsThread()) return;
    endHourglass();
    if (--depth > 0) return;
    if (hold) {
        qApp->removeEventFilter(hold);
        hold->release();
        delete std::exchange(hold, nullptr);
    }
    runPending();
}

void Waiting::endHourglass() {
    if (!hourglass_.shown()) return;
    hourglass_.off();
    settle();
}

void Waiting::settle() {
    if (active()) QCoreApplication::processEvents(QEventLoop::AllEvents);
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
