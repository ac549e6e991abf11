#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <sys/types.h>

namespace guitest {

// An X display of the test's own with a real window manager (openbox), for
// what only a window manager decides: which window lies above which. Xvfb
// takes a free display number and openbox manages it; both stop with this
// object, by their process ids. Made before the QApplication, which then
// runs on the xcb platform of that display.
class ManagedDisplay {
public:
    ManagedDisplay();
    ~ManagedDisplay();
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    // Empty once the display and its window manager run; else what failed.
    QString error() const { return error_; }

private:
    // One start of the server and its window manager; empty when both run,
    // else what failed, with everything started stopped again.
    QString start();
    void stop();

    pid_t server_ = -1;
    pid_t manager_ = -1;
    QString error_;
};

// The top-level windows the window manager manages, bottom first, as it
// publishes them (_NET_CLIENT_LIST_STACKING).
QList<WId> StackingOrder();

// The window's _NET_WM_STATE atoms, such as "_NET_WM_STATE_ABOVE".
QStringList WindowStates(WId window);

} // namespace guitest
