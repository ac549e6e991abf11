#pragma once

#include "WindowServices.h"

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
    QStringList questions;
    QStringList opened;
    std::vector<FileDialogRequest> fileRequests;
    // Answers of the next file dialogs, in order; none left: cancelled.
    std::deque<FileDialogChoice> fileAnswers;
    // Answers a modal dialog; empty: rejected.
    std::function<int(QDialog&)> onDialog;
    // Answers the closing question; empty: 0 (no button).
    std::function<int(const QString&)> onQuestion;
    // Sees a scan's settings before it starts (fake probes, say); empty: the real ones.
    std::function<void(TScanSettings&)> onScan;

    void errorBox(QWidget* parent, const QString& message) override;
    void notice(const QString& text) override;
    int askSaveSettings(const QString& question) override;
    int runDialog(QDialog& dialog) override;
    FileDialogChoice fileDialog(const FileDialogRequest& request, QWidget* parent) override;
    void openUrl(const QString& address) override;
    void prepareScan(TScanSettings& settings) override;
};
