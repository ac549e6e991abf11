#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// HTTP and HTTPS transfers of the update check, through libcurl. Only http
// and https are followed (redirects included), and a transfer that begins on
// https follows redirects to https only; a server error status is a failure;
// every transfer has a cap on its length.

struct HttpResult {
    bool ok = false;
    QString error;        // for the user when !ok
    QByteArray body;      // FetchToMemory only
    QByteArray sha256;    // FetchToFile only: the sum of the bytes received
    qint64 bytes = 0;     // bytes received
};

struct HttpRequest {
    QString url;
    // More than this ends the transfer with an error; 0 admits an empty body only.
    qint64 maxBytes = 0;
    // Certificates trusted in place of the system's; empty: the system's.
    QString caFile;
    // Called now and then with the bytes received so far.
    std::function<void(qint64 received)> progress;
    // Set from another thread to abandon the transfer.
    const std::atomic<bool>* cancel = nullptr;
};

// The whole body in memory.
HttpResult FetchToMemory(const HttpRequest& request);
// The body into the file at `path` (created or emptied), with its SHA-256 sum.
HttpResult FetchToFile(const HttpRequest& request, const QString& path);
