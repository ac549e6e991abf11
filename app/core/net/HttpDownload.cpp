/*
 * Downloads one HTTP or HTTPS address into memory or into a file through libcurl. FetchToMemory
 * and FetchToFile each fill a Transfer that points at the request and at the destination. Run sets
 * up a handle whose callbacks work on that Transfer. OnData keeps the byte cap, writes or appends
 * the data, and feeds the SHA-256 sum for files, while OnProgress reports progress and checks for
 * cancellation. Run turns the callbacks' flags and libcurl's code into one HttpResult.
 */
#include "net/HttpDownload.h"

#include "net/TransferOptions.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>
#include <nettle/sha2.h>

#include <mutex>

namespace {

constexpr const char* kUserAgent = "TWebUpdate";

void EnsureCurlInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    const HttpRequest* request = nullptr;
    QFile* file = nullptr;
    QByteArray* memory = nullptr;
    // Initialised only for a file download. FetchToMemory leaves it untouched and never reads it.
    sha256_ctx sum;
    qint64 received = 0;
    bool tooLong = false;
    bool writeFailed = false;
};

size_t OnData(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    // The cap is kept here rather than by CURLOPT_MAXFILESIZE, which takes 0 as
    // no limit and would report a server's long error page as too long.
    if (t->received + static_cast<qint64>(length) > t->request->maxBytes) {
        t->tooLong = true;
        return 0;  // ends the transfer
    }
    if (t->file) {
        // A nearly full disk takes part of a write; the next try names the cause.
        for (qint64 written = 0; written < static_cast<qint64>(length);) {
            const qint64 n = t->file->write(data + written, static_cast<qint64>(length) - written);
            if (n <= 0) {
                t->writeFailed = true;
                return 0;
            }
            written += n;
        }
        // The sum covers only chunks written whole, so it matches the file's content.
        sha256_update(&t->sum, length, reinterpret_cast<const uint8_t*>(data));
    } else {
        t->memory->append(data, static_cast<qsizetype>(length));
    }
    t->received += static_cast<qint64>(length);
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    // Checked at each libcurl progress call. Returning 1 makes curl_easy_perform end with
    // CURLE_ABORTED_BY_CALLBACK.
    if (t->request->cancel && t->request->cancel->load())
        return 1;  // abandons the transfer
    if (t->request->progress)
        t->request->progress(t->received);
    return 0;
}

HttpResult Run(const HttpRequest& request, Transfer& t)
{
    EnsureCurlInitialised();
    HttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("Cannot start the transfer.");
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A download that began on https never drops to plain http on the way.
    const bool secure = QUrl(request.url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    SetTransferOptions(curl, errorText, QFile::encodeName(request.caFile));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // At most five redirects are followed.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    // An HTTP status of 400 or more ends the transfer as an error, so an error page is never taken
    // for the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);

    result.bytes = t.received;
    if (code == CURLE_OK) {
        result.ok = true;
    } else if (t.tooLong) {
        result.error = QStringLiteral("%1: the server sent more than the %2 bytes expected.")
                           .arg(request.url)
                           .arg(request.maxBytes);
    } else if (t.writeFailed) {
        result.error = QStringLiteral("%1: cannot write the downloaded file: %2")
                           .arg(request.url, t.file ? t.file->errorString() : QString());
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.error = QStringLiteral("%1: the transfer was cancelled.").arg(request.url);
    } else {
        // libcurl's detailed text for this transfer is preferred over the generic text of the
        // code.
        const QString detail = errorText[0] ? QString::fromLocal8Bit(errorText)
                                            : QString::fromLatin1(curl_easy_strerror(code));
        result.error = QStringLiteral("%1: %2").arg(request.url, detail);
    }
    return result;
}

} // namespace

HttpResult FetchToMemory(const HttpRequest& request)
{
    QByteArray body;
    Transfer t;
    t.request = &request;
    t.memory = &body;
    HttpResult result = Run(request, t);
    // The body is handed over only on success, so a failed download returns none.
    if (result.ok)
        result.body = std::move(body);
    return result;
}

HttpResult FetchToFile(const HttpRequest& request, const QString& path)
{
    QFile file(path);
    // Unbuffered, so that a failed write reports its cause at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        HttpResult result;
        result.error = QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
        return result;
    }
    Transfer t;
    t.request = &request;
    t.file = &file;
    sha256_init(&t.sum);
    HttpResult result = Run(request, t);
    // A successful transfer still counts as a failure if the last data cannot be flushed.
    if (result.ok && !file.flush()) {
        result.ok = false;
        result.error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    }
    file.close();
    if (result.ok) {
        // A raw 32-byte digest, set only when the whole file was written and flushed.
        QByteArray digest(SHA256_DIGEST_SIZE, '\0');
        sha256_digest(&t.sum, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
        result.sha256 = digest;
    }
    return result;
}
