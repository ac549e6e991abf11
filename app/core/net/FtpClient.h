#pragma once

#include "FileResult.h"

#include <QByteArray>
#include <QString>

#include <functional>

// FTP transfers of the web edition through libcurl. The server is asked for
// TLS and the transfer goes on in the clear when it offers none (the result
// tells which it was). Each call connects, changes to the folder "/" + folder
// (from the root, not from the login folder), transfers one file and
// disconnects. Blocking: run it off the window's thread. An account, folder or
// name that holds a control character (CR, LF, ...) is refused before any
// connection: sent to the server, it would end a command and start another.

struct FtpAccount {
    // "host", "host:port", or an ftp:// or ftps:// address of the server.
    QString server;
    QString user;
    QString password;
    // A file of the certificate authorities that the server's TLS certificate
    // is checked against; empty: the system's.
    QString caCertificates = {};
};

// What became of the TLS that a transfer asks the server for.
enum class FtpTls {
    NotReached,   // the transfer ended before the server answered the request
    Encrypted,    // everything sent went encrypted
    DataInClear,  // the login went encrypted, the file's content in the clear
    Refused,      // the server offers no TLS: login, password included, and file went in the clear
};

struct FtpResult : FileResult {
    FtpTls tls = FtpTls::NotReached;
    // The server refused the user name or the password.
    bool loginRefused = false;
};

// Called with the bytes done and the bytes in total (0 while not known).
using FtpProgress = std::function<void(qint64 done, qint64 total)>;

// A download larger than this ends the transfer with an error.
inline constexpr qint64 kMaxFtpDownloadBytes = 64LL * 1024 * 1024;

// The address of `name` in `folder` on the server, without any account in it;
// empty when the server or the name is not usable.
QString FtpFileUrl(const QString& server, const QString& folder, const QString& name);

// Fetches `name` from `folder` and writes it to `localPath` (through a file
// renamed over the old one, so a failed transfer leaves the file as it was).
FtpResult FtpDownload(const FtpAccount& account, const QString& folder, const QString& name,
                     const QString& localPath, const FtpProgress& progress = {});

// Stores the content of `localPath` as `name` in `folder`.
FtpResult FtpUpload(const FtpAccount& account, const QString& folder, const QString& name,
                    const QString& localPath, const FtpProgress& progress = {});
