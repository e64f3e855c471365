#pragma once
// What each of the three programs does first and last.
#include <QApplication>

namespace kpx {

// Qt's own texts (file and print dialogs, standard buttons) in Portuguese,
// from Qt's translations folder. False when they are not installed.
bool LoadQtTranslations(QApplication& app);

// Releases the session's database while Qt's SQL layer is still there:
// held by each program's main for the life of its QApplication.
class SessionRelease {
public:
    SessionRelease();
    ~SessionRelease();
    SessionRelease(const SessionRelease&) = delete;
    SessionRelease& operator=(const SessionRelease&) = delete;
};

} // namespace kpx
