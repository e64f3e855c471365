#pragma once
class QApplication;

namespace kpx {

// What every program sets up before its first window: the forms' font
// (the forms are laid out for a small sans-serif face of 8 points), the
// classic scroll bars, and the keyboard rule of the desktop the users know,
// where Enter on a focused button presses it.
void SetupApplication(QApplication& app);

// Called first thing in main, before any thread or window: has the C
// library hand out its memory in large pages where the system offers them.
// A large result's reading and its grid touch hundreds of megabytes, and on
// a virtual machine each small page's first touch costs more than the work
// done in it. The library takes that setting only when a program starts, so
// the program starts itself again once with it (same process, arguments and
// environment); programs it starts inherit it. A setting of the user's own
// for it is kept (glibc.malloc.hugetlb=0 in GLIBC_TUNABLES runs a program
// without the restart, as under a tool that follows no restart), and where
// the restart fails the program goes on as it is.
void UseLargeMemoryPages(char** argv);

} // namespace kpx
