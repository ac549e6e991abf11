#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

class QFileDialog;
class QMessageBox;

namespace guitest {

// The one QApplication of a GUI test program (offscreen platform).
QApplication& app();

// Fresh settings and the shipped language table, with the column table built
// once per program as the program does: how a window test starts. False when
// the language table did not load.
bool freshProgram();

// Forgets the language table and the settings, so that the next test starts clean.
void forgetProgram();

// Runs `action` on the modal dialog that opens next, once the event loop shows it.
void onNextModal(std::function<void(QWidget*)> action);

// Handles events until `condition` holds or `limitMs` have passed; whether it holds.
bool waitUntil(const std::function<bool()>& condition, int limitMs = 10000);

// Answers a shown file dialog as the user does: once it is the active window
// (its file-name box then has the keyboard focus, and Qt's selectFile leaves a
// focused box alone), types `name` into the box, picks file type `fileType`
// (counted from 1; 0 keeps the one shown) in the type list as a click does,
// and presses Save or Open. Questions the press asks are answered by the
// caller (answerMessageBoxes).
::testing::AssertionResult typeIntoFileDialog(QFileDialog& dialog, const QString& name, int fileType = 0);

// Runs `action`; each message box that opens meanwhile is handed to `answer`,
// which closes it. Returns how many opened.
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
