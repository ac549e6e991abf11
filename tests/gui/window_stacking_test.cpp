// Which window lies above which is the window manager's to decide, so these
// tests run on a display of their own managed by openbox: every box and dialog
// opened while a scan's Status window is up comes above it, and the Status
// window is on top again once the box has gone.
#include "helpers/GuiTestApp.h"
#include "helpers/HeldScan.h"
#include "helpers/ManagedDisplay.h"
#include "helpers/RecordingServices.h"

#include "DeviceInfo.h"
#include "FileDialogs.h"
#include "MainWindow.h"
#include "ProbeThread.h"
#include "RunSettings.h"
#include "ScanDriver.h"
#include "StatusWindow.h"
#include "WindowServices.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

#include <csignal>
#include <sys/wait.h>

using guitest::StackingOrder;
using guitest::WindowStates;

namespace {

guitest::ManagedDisplay* display = nullptr;

// The native window as it is now: Qt makes a new one when a hidden window's
// stays-on-top state changes.
WId nativeWindow(const QWidget* widget)
{
    return widget->windowHandle() ? widget->windowHandle()->winId() : 0;
}

// Where the window lies in the window manager's stacking, from the bottom;
// -1 while it manages no such window.
int level(const QWidget* widget)
{
    return static_cast<int>(StackingOrder().indexOf(nativeWindow(widget)));
}

bool onTop(const QWidget* widget)
{
    return WindowStates(nativeWindow(widget)).contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
}

// The fatal failures that `query` records, caught before they reach the test.
std::string FatalFailuresOf(const std::function<void()>& query)
{
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        query();
    }
    std::string messages;
    for (int i = 0; i < failures.size(); ++i)
        if (failures.GetTestPartResult(i).fatally_failed())
            messages += std::string(failures.GetTestPartResult(i).message()) + '\n';
    return messages;
}

// A display of its own, lost or stuck while the test asks it where a window
// lies, fails the test at once with the reason, rather than answering as the
// display last was or waiting for ever.
TEST(TestDisplay, AQueryOfALostOrStuckDisplayFailsAtOnce)
{
    guitest::ManagedDisplay own;
    ASSERT_TRUE(own.error().isEmpty()) << own.error().toStdString();
    EXPECT_EQ(FatalFailuresOf([] { StackingOrder(); }), "");

    // The server held still: xprop gets no answer.
    kill(own.serverProcess(), SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    const std::string stuck = FatalFailuresOf([] { EXPECT_TRUE(StackingOrder().isEmpty()); });
    EXPECT_LT(clock.elapsed(), 10000);
    kill(own.serverProcess(), SIGCONT);
    EXPECT_NE(stuck.find("xprop did not answer within"), std::string::npos) << stuck;

    // The window manager ends after the display was taken as ready.
    const pid_t manager = own.managerProcess();
    kill(manager, SIGKILL);
    siginfo_t ended{};
    EXPECT_EQ(waitid(P_PID, id_t(manager), &ended, WEXITED | WNOWAIT), 0);
    const std::string lost = FatalFailuresOf([] { EXPECT_TRUE(WindowStates(1).isEmpty()); });
    EXPECT_NE(lost.find("openbox ended (signal 9) after the display was ready"), std::string::npos) << lost;
    EXPECT_EQ(own.error().toStdString(), "openbox ended (signal 9) after the display was ready");
}

class WindowStacking : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        display = new guitest::ManagedDisplay;
        qputenv("QT_QPA_PLATFORM", "xcb");
        if (display->error().isEmpty())
            guitest::app();
    }
    static void TearDownTestSuite()
    {
        delete display;
        display = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(display->error().isEmpty()) << display->error().toStdString();
        ASSERT_TRUE(saves.isValid());
        ASSERT_TRUE(guitest::freshProgram());
        RunSettings& s = AppSettings();
        s.clientName = QStringLiteral("Client");
        s.scanSaveFolder = saves.path();
        auto recording = std::make_unique<RecordingServices>();
        services = recording.get();
        window = std::make_unique<TfrmMain>(false, std::move(recording));
        window->resize(900, 600);
        window->show();
        // Boxes and dialogs are shown for real, each until the test closes it.
        services->onDialog = [](QDialog& dialog) { return dialog.exec(); };
        services->onFileDialog = [this](const FileDialogRequest& request) {
            return ExecFileDialog(request, window.get());
        };
    }
    void TearDown() override
    {
        // SetUp may have stopped before it made the window.
        if (window)
            window->close();
        window.reset();
        guitest::forgetProgram();
    }

    QTemporaryDir saves;
    std::unique_ptr<TfrmMain> window;
    RecordingServices* services = nullptr;
};

TEST_F(WindowStacking, EveryBoxOpenedDuringAScanComesAboveTheStatusWindow)
{
    const QStringList found = {QStringLiteral("127.77.0.1"), QStringLiteral("127.77.0.2"),
                               QStringLiteral("127.77.0.3")};
    HeldScan held(*services, found, found.front());
    window->scanRanges.ranges.setLines({QStringLiteral("127.77.0.1 - 127.77.0.3")});
    window->SetAdvancedScan();
    window->btnScanClick();
    const TfrmStatus* status = window->frmStatus;
    ASSERT_TRUE(guitest::waitUntil(
        "the held scan's Status window above the main window",
        [&] { return held.holding() && level(window.get()) >= 0 && level(status) > level(window.get()); }, 30000))
        << "the Status window is not above the main window";
    EXPECT_TRUE(onTop(status));

    struct Opener {
        const char* what;
        std::function<void()> open;
    };
    const Opener openers[] = {
        {"the refusal of Save As on the comparison page", [&] { window->popComparisonSaveAs->trigger(); }},
        {"the printer page's Save As dialog", [&] { window->popLocalPrinterSave->trigger(); }},
        // The error box of the program, as a failed save shows it.
        {"the error box", [&] { DesktopServices().errorBox(window.get(), QStringLiteral("Cannot write the file")); }},
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.what);
        // The user works in the main window, as when choosing a command there.
        window->activateWindow();
        ASSERT_TRUE(guitest::waitUntil("the main window to be active",
                                       [&] { return QApplication::activeWindow() == window.get(); }, 30000));
        ::testing::AssertionResult above = ::testing::AssertionFailure();
        ASSERT_TRUE(guitest::onNextModal(opener.open, [&](QWidget* box) {
            above = guitest::waitUntil("the box above the Status window",
                                       [&] { return level(box) >= 0 && level(box) > level(status); }, 5000);
            box->close();
        }));
        EXPECT_TRUE(above) << "the box lies under the Status window";
        EXPECT_TRUE(guitest::waitUntil("the Status window on top again",
                                       [&] { return onTop(status) && level(status) > level(window.get()); }, 5000))
            << "the Status window is not on top again";
    }

    // The scan ends while a box is open, and the Status window closes under
    // it: the next scan's Status window is on top again.
    ::testing::AssertionResult ended = ::testing::AssertionFailure();
    ASSERT_TRUE(guitest::onNextModal(
        [&] { DesktopServices().errorBox(window.get(), QStringLiteral("Cannot write the file")); },
        [&](QWidget* box) {
            held.release();
            ended = guitest::waitUntil("the scan and its Status window to end",
                                       [&] { return !window->scanRunning() && !status->isVisible(); }, 30000);
            box->close();
        }));
    ASSERT_TRUE(ended);
    HeldScan next(*services, found, found.front());
    window->btnScanClick();
    ASSERT_TRUE(guitest::waitUntil("the next scan's Status window to be managed",
                                   [&] { return next.holding() && level(status) >= 0; }, 30000));
    EXPECT_TRUE(guitest::waitUntil("the Status window on top",
                                   [&] { return onTop(status) && level(status) > level(window.get()); }, 5000));
    next.release();
    ASSERT_TRUE(guitest::waitUntil("the scan to end", [&] { return !window->scanRunning(); }, 30000));
}

} // namespace
