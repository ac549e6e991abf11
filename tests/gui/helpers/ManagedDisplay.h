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
// runs on the xcb platform of that display. The queries below ask about the
// latest display started; while one lives, DISPLAY names it.
class ManagedDisplay {
public:
    ManagedDisplay();
    ~ManagedDisplay();
    ManagedDisplay(const ManagedDisplay&) = delete;
    ManagedDisplay& operator=(const ManagedDisplay&) = delete;

    // Empty while the display and its window manager run; else what failed,
    // at the start or since (one of them ended).
    QString error();

    // The processes, for the tests of this helper.
    pid_t serverProcess() const { return server_; }
    pid_t managerProcess() const { return manager_; }

private:
    // One start of the server and its window manager; empty when both run,
    // else what failed, with everything started stopped again.
    QString start();
    void stop();

    ManagedDisplay* previous_;
    bool hadDisplay_;
    QByteArray previousDisplay_;
    pid_t server_ = -1;
    pid_t manager_ = -1;
    QString error_;
};

// The queries fail the test, fatally, when the display is lost or xprop does
// not answer within seconds.

// The top-level windows the window manager manages, bottom first, as it
// publishes them (_NET_CLIENT_LIST_STACKING).
QList<WId> StackingOrder();

// The window's _NET_WM_STATE atoms, such as "_NET_WM_STATE_ABOVE".
QStringList WindowStates(WId window);

} // namespace guitest
