#pragma once

#include "FileResult.h"
#include "ScanSaves.h"
#include "net/FtpClient.h"
#include "webedition/ExeRecordStore.h"
#include "webedition/WebEditionFiles.h"

#include <QObject>

class TfrmMain;
class TfrmUpdateStatus;

// The web edition of the main window: the connection record of the program's
// file, the downloads at start-up, the restrictions, the uploads of saved
// scans and printer lists, and the temporary files. It puts its steps into
// the window's start-up and close hooks.
class TWebEdition : public QObject {
    Q_OBJECT
public:
    explicit TWebEdition(TfrmMain& window);
    ~TWebEdition() override;

    // Start-up step 3: false without a connection record. With one: the
    // web-edition flag, the restrictions, the temporary files, and the
    // settings file and language table downloaded and put in use. A record
    // with a control character in a field used for FTP, or a failed
    // download, throws (the window stays restricted).
    bool ReadRecordAndDownload();
    // Start-up step 14: the restrictions again (the owner's watermark over the
    // settings' one) and the logo downloaded (a failed download throws).
    void ApplyRestrictions();
    // At close: the temporary files go.
    void DeleteFiles();

    // The transfer steps; the transfer window shows `label` (none: no window).
    FileResult DownloadFromWebFolder(const QString& remoteName, const QString& localFile, const QString& label);
    FileResult UploadToWebFolder(const QString& localFile, const QString& remoteName);

    // How the end of a scan sends its files (web edition only).
    const ScanUploads* scanUploads();
    // Writes the scan file at `path`, or in the web edition uploads it under
    // the name of `path`, for every command that saves the current scan.
    FileResult SaveCurrentScan(const Grid& currentScan, const QString& path, const ScanRangeState& ranges,
                               const WorkProgress& progress = {});

    // The copy runs as the web edition, but its start-up ended before its
    // settings file and language table came (a refused record or login, a
    // failed download): it has no server to send a scan to.
    bool startRefused() const { return record_ && !downloaded_; }

    TfrmUpdateStatus* frmUpdateStatus;
    TExeRecordStore& store() { return store_; }
    const WebEditionFiles& files() const { return files_; }
    const std::optional<WebAuthInfo>& record() const { return record_; }

private:
    FtpAccount account() const;
    // The owner's watermark, the hidden pages and items, the disabled controls.
    void applyRestrictions();
    // Fails, with the message for the user, when a field that reaches the FTP
    // server holds a control character; every transfer asks first.
    FileResult usableRecord() const;

    TfrmMain& window_;
    TExeRecordStore store_;
    std::optional<WebAuthInfo> record_;
    bool downloaded_ = false;
    WebEditionFiles files_;
    ScanUploads uploads_;
};
