#include "hourglass.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace kpx {

namespace {

// Touched on the thread of the windows only: how many cursors the guards
// have pushed, and which clearing they were pushed after.
int pushed = 0;
unsigned generation = 0;

bool hasCursor() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

} // namespace

Hourglass::Hourglass(Qt::CursorShape shape) : shape_(shape) { on(); }

Hourglass::~Hourglass() { off(); }

void Hourglass::on() {
    if (shown_ || !hasCursor()) return;
    QGuiApplication::setOverrideCursor(QCursor(shape_));
    ++pushed;
    shown_ = true;
    generation_ = generation;
}

void Hourglass::off() {
    if (!shown_) return;
    shown_ = false;
    // Cleared meanwhile: this guard's cursor is gone already.
    if (generation_ != generation || pushed == 0) return;
    --pushed;
    QGuiApplication::restoreOverrideCursor();
}

bool Hourglass::shown() const { return shown_ && generation_ == generation; }

void Hourglass::clearAll() {
    if (!hasCursor()) return;
    for (; pushed > 0; --pushed) QGuiApplication::restoreOverrideCursor();
    ++generation;
}

} // namespace kpx
