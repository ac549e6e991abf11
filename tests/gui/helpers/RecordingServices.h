#pragma once

#include "WindowServices.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// The main window's outside world in tests: every error, notice, question,
// file dialog and page opened is recorded, and each is answered from what the
// test has set. Nothing is ever shown.
class RecordingServices : public TWindowServices {
public:
    QStringList errors;
    QStringList notices;
    QList<QPair<QString, MsgType>> boxes;
    QStringList questions;
    QStringList opened;
    std::vector<FileDialogRequest> fileRequests;
    // Answers of the next file dialogs, in order; none left: cancelled.
    std::deque<FileDialogChoice> fileAnswers;
    // Answers every file dialog instead, when set.
    std::function<FileDialogChoice(const FileDialogRequest&)> onFileDialog;
    // Answers a modal dialog; empty: rejected.
    std::function<int(QDialog&)> onDialog;
    // Answers the closing question; empty: 0 (no button).
    std::function<int(const QString&)> onQuestion;
    // Sees a scan's settings before it starts (fake probes, say); empty: the real ones.
    std::function<void(TScanSettings&)> onScan;
    // Answers the host-name lookups (on the lookup's worker); empty: the system's resolver.
    std::function<QString(const QString&)> onReverseLookup;

    void errorBox(QWidget* parent, const QString& message) override;
    void notice(const QString& text) override;
    void messageBox(const QString& message, MsgType type) override;
    int askSaveSettings(const QString& question) override;
    int runDialog(QDialog& dialog) override;
    FileDialogChoice fileDialog(const FileDialogRequest& request, QWidget* parent) override;
    bool openUrl(const QString& address) override;
    // Whether a browser starts for openUrl.
    bool browserStarts = true;
    void prepareScan(TScanSettings& settings) override;
    QString reverseLookup(const QString& address) override;
};
