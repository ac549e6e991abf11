#pragma once

#include <QApplication>

#include <functional>

namespace guitest {

// The one QApplication of a GUI test program (offscreen platform).
QApplication& app();

// Runs `action` on the modal dialog that opens next, once the event loop shows it.
void onNextModal(std::function<void(QWidget*)> action);

// Sends a key press and release to `widget`.
void pressKey(QWidget* widget, int key);

} // namespace guitest
