#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <string>

class QFileDialog;
class QMessageBox;
class TfrmMain;

namespace guitest {

// The one QApplication of a GUI test program (offscreen platform).
QApplication& app();

// Fresh settings and the shipped language table, with the column table built
// once per program as the program does: how a window test starts. False when
// the language table did not load.
bool freshProgram();

// Forgets the language table and the settings, so that the next test starts clean.
void forgetProgram();

// Runs `open`, which shows a modal window and returns once it has closed;
// once the event loop shows that window, `answer` runs on it, and is to
// close it. A window the answer leaves open is cancelled, as a failure, so
// that an assertion failing inside the answer fails the test instead of
// hanging it. Fails too when no modal window opened. With `kind`, the window
// answered is the first modal one of that class.
::testing::AssertionResult onNextModal(const std::function<void()>& open, const std::function<void(QWidget*)>& answer,
                                       const QMetaObject* kind = nullptr);

// Handles events until `condition` holds. Fails, naming `what` it waited for,
// once `limitMs` have passed, or at once when a fatal failure is recorded
// meanwhile (an assertion in a dialog's answer, a lost display).
::testing::AssertionResult waitUntil(const std::string& what, const std::function<bool()>& condition, int limitMs);

// Handles events until the window's scan has ended; fails once `limitMs` have passed.
::testing::AssertionResult waitForScan(const TfrmMain& window, int limitMs);

// Answers a shown file dialog as the user does: once it is the active window
// (its file-name box then has the keyboard focus, and Qt's selectFile leaves a
// focused box alone), picks file type `fileType` (counted from 1; 0 keeps the
// one shown) in the type list as a click does, types `name` into the box, and
// presses Save or Open with `name` in the box. Questions the press asks are
// answered by the caller (answerMessageBoxes).
::testing::AssertionResult typeIntoFileDialog(QFileDialog& dialog, const QString& name, int fileType = 0);

// How a file dialog answered by answerNextFileDialog went.
struct FileDialogAnswer {
    // Whether the dialog showed and took the name and type (as typeIntoFileDialog says).
    ::testing::AssertionResult typed = ::testing::AssertionFailure() << "no file dialog opened";
    // Message boxes the press opened (questions before a file is replaced).
    int questions = 0;
    // Whether the press closed the dialog as accepted; a dialog it left open is cancelled.
    bool accepted = false;
};

// Runs `open`, which shows a file dialog modally, and answers it with
// typeIntoFileDialog; each message box the press opens is handed to `answer`.
FileDialogAnswer answerNextFileDialog(const std::function<void()>& open, const QString& name, int fileType = 0,
                                      const std::function<void(QMessageBox&)>& answer = {});

// Runs `action`; each message box that opens meanwhile is handed to `answer`,
// which closes it (a box it leaves open is closed, as a failure). Returns how
// many opened.
int answerMessageBoxes(const std::function<void()>& action, const std::function<void(QMessageBox&)>& answer);

// Sends a key press and release to `widget`.
void pressKey(QWidget* widget, int key);

// While it lives, the progress windows of long work show at once, and each is
// cancelled with its Cancel button as soon as it shows.
class CancelProgressWindows : public QObject {
public:
    CancelProgressWindows();
    ~CancelProgressWindows() override;
    // Progress windows cancelled so far.
    int cancelled = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int delayMs_ = 0;
};

} // namespace guitest
