#pragma once

#include "FileDialogs.h"
#include "MessageBoxLogic.h"

#include <QString>

class QDialog;
class QWidget;
struct TScanSettings;

// What the main window and its dialogs ask of the world outside them: message
// boxes, modal dialogs, file dialogs, the browser, and the probes of a scan.
// The window receives one when it is made; DesktopServices is the real one,
// and tests hand in a recording fake.
class TWindowServices {
public:
    virtual ~TWindowServices() = default;

    // The application's default error box.
    virtual void errorBox(QWidget* parent, const QString& message) = 0;
    // The localized notice with the OK button alone (range refusals, "Max IP Address").
    virtual void notice(const QString& text) = 0;
    // A localized message box of `type` with the OK button (warnings and errors of commands).
    virtual void messageBox(const QString& message, MsgType type) = 0;
    // The question at close whether a changed community or time-out is kept; the modal result.
    virtual int askSaveSettings(const QString& question) = 0;
    // Shows a dialog modally and returns its result.
    virtual int runDialog(QDialog& dialog) = 0;
    // One of the shared file dialogs.
    virtual FileDialogChoice fileDialog(const FileDialogRequest& request, QWidget* parent) = 0;
    // A web page or help page in the browser.
    // False when no browser could be started.
    virtual bool openUrl(const QString& address) = 0;
    // Sees every scan's settings before it starts; the real one leaves the
    // probes and the interrogation as they are.
    virtual void prepareScan(TScanSettings& /*settings*/) {}
    // The reverse name lookup of Lookup Host Names (the system's resolver);
    // called on the lookup's worker thread.
    virtual QString reverseLookup(const QString& address);
};

// The real outside world: Qt's boxes and dialogs, the desktop's browser, the network.
class DesktopServices : public TWindowServices {
public:
    void errorBox(QWidget* parent, const QString& message) override;
    void notice(const QString& text) override;
    void messageBox(const QString& message, MsgType type) override;
    int askSaveSettings(const QString& question) override;
    int runDialog(QDialog& dialog) override;
    FileDialogChoice fileDialog(const FileDialogRequest& request, QWidget* parent) override;
    bool openUrl(const QString& address) override;
};
