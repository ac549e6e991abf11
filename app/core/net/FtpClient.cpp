/*
 * Runs one FTP or FTPS transfer per call through a libcurl easy handle. FtpDownload and FtpUpload
 * first refuse control characters and build the address with FtpFileUrl. OpenTransfer then sets
 * the account, TLS and callbacks on a handle whose callbacks all point at one Transfer on the
 * caller's stack. During curl_easy_perform the callbacks fill or drain that Transfer, report
 * progress and record the server's AUTH and PROT replies in its TlsWatch. Result and Failure then
 * turn the libcurl code and that record into an FtpResult.
 */
#include "net/FtpClient.h"

#include "TextFiles.h"
#include "net/TransferOptions.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace {

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// The server's answers to the TLS requests, as the commands pass by.
struct TlsWatch {
    enum class Request { None, Auth, Prot };
    Request awaiting = Request::None;
    bool authAnswered = false;
    bool authTaken = false;
    bool protAsked = false;
    bool protTaken = false;

    // A 234 to AUTH and a 200 to PROT gives Encrypted. A 234 with no PROT sent also gives
    // Encrypted, since nothing was refused. A 530 to AUTH gives Refused, and no reply at all gives
    // NotReached.
    FtpTls outcome() const
    {
        if (!authAnswered)
            return FtpTls::NotReached;
        if (!authTaken)
            return FtpTls::Refused;
        return protAsked && !protTaken ? FtpTls::DataInClear : FtpTls::Encrypted;
    }
};

struct Transfer {
    const FtpProgress* progress = nullptr;
    QByteArray body;     // download
    QFile* source = nullptr;  // upload
    // Set by AppendBody when the next chunk would pass kMaxFtpDownloadBytes, so the caller can
    // tell this write error from the others.
    bool tooLarge = false;
    TlsWatch tls;
};

size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // The check is a subtraction, so no sum can overflow. With 10 bytes left under the cap, a
    // 16-byte chunk is refused whole and none of it is kept.
    if (qint64(bytes) > kMaxFtpDownloadBytes - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer->body.append(data, qsizetype(bytes));
    return bytes;
}

size_t ReadSource(char* buffer, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const qint64 read = transfer->source->read(buffer, qint64(size * count));
    // A read error aborts the transfer. A read of 0 at the end of the file tells libcurl that the
    // upload is complete.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

int ReportProgress(void* user, curl_off_t downTotal, curl_off_t downDone, curl_off_t upTotal, curl_off_t upDone)
{
    const auto* transfer = static_cast<const Transfer*>(user);
    if (transfer->progress && *transfer->progress) {
        // Only one direction carries the file, so any upload figure means an upload and the
        // download figures are reported otherwise. A total of 0 means the size is not yet known.
        if (upTotal > 0 || upDone > 0)
            (*transfer->progress)(upDone, upTotal);
        else
            (*transfer->progress)(downDone, downTotal);
    }
    // Always 0, so progress reporting never cancels an FTP transfer.
    return 0;
}

// Sees each command sent and each reply line received. Only a command's name
// is looked at: the PASS line carries the password.
int WatchCommands(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    TlsWatch& tls = static_cast<Transfer*>(user)->tls;
    const std::string_view line(data, size);
    // Every command sent replaces what is awaited, so only a reply that directly follows AUTH or
    // PROT is judged.
    if (type == CURLINFO_HEADER_OUT) {
        tls.awaiting = line.starts_with("AUTH ")   ? TlsWatch::Request::Auth
                       : line.starts_with("PROT ") ? TlsWatch::Request::Prot
                                                   : TlsWatch::Request::None;
        if (tls.awaiting == TlsWatch::Request::Prot)
            tls.protAsked = true;
    } else if (type == CURLINFO_HEADER_IN && tls.awaiting != TlsWatch::Request::None) {
        // The first line of the reply holds its code (234 takes AUTH, 2xx takes PROT).
        if (tls.awaiting == TlsWatch::Request::Auth) {
            tls.authAnswered = true;
            // Once the AUTH is taken, a later AUTH reply does not undo it.
            tls.authTaken = tls.authTaken || line.starts_with("234") || line.starts_with("334");
        } else {
            // Each PROT reply overwrites the previous one, so the latest PROT decides.
            tls.protTaken = line.starts_with("2");
        }
        // Reset after the first reply line, so that the further lines of the same reply are not
        // judged.
        tls.awaiting = TlsWatch::Request::None;
    }
    return 0;
}

// The name of the first of the account's fields, the folder and the file name
// that holds a control character, or nothing. A CR LF sent to the server would
// end the command that carries it and start one of the text's choosing.
const char* FieldWithControlCharacter(const FtpAccount& account, const QString& folder, const QString& name)
{
    const auto hasControl = [](const QString& text) {
        // Control characters here are those below 0x20 and DEL (0x7F), so a tab counts too.
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    };
    const std::pair<const QString*, const char*> fields[] = {
        {&account.server, "server"}, {&account.user, "user name"}, {&account.password, "password"},
        {&folder, "folder"},         {&name, "file name"},
    };
    // Fields are checked in the order listed. With both a bad user name and a bad file name, the
    // message names the user name.
    for (const auto& [field, what] : fields)
        if (hasControl(*field))
            return what;
    return nullptr;
}

// Refuses a transfer whose account, folder or name cannot be sent as it is;
// the texts themselves are left out of the message (one may be the password).
std::optional<FtpResult> Unsendable(const char* what, const FtpAccount& account, const QString& folder,
                                    const QString& name)
{
    const char* field = FieldWithControlCharacter(account, folder, name);
    if (!field)
        return std::nullopt;
    FtpResult refused;
    // Only the FileResult part is assigned. tls stays NotReached and loginRefused stays false,
    // since nothing was sent.
    static_cast<FileResult&>(refused) = FileResult::failure(
        QStringLiteral("FTP %1 failed: the %2 holds a control character").arg(QLatin1String(what), QLatin1String(field)));
    return refused;
}

// Percent-encodes one path part: "a b" becomes "a%20b", and characters such as '#', '?' or '/'
// stay inside the segment.
QString EncodedSegment(const QString& segment) { return QString::fromLatin1(QUrl::toPercentEncoding(segment)); }

// Opens a handle for one transfer of `url` with the account and the common settings.
std::unique_ptr<CURL, CurlDeleter> OpenTransfer(const FtpAccount& account, const QByteArray& url,
                                                 Transfer& transfer, char* errorText)
{
    static std::once_flag once;
    // libcurl's global setup runs once per process, before the first handle, even when several
    // threads start transfers at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return curl;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Only ftp and ftps are allowed, whatever the address names.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    // The account goes in its own options: never into the address, which error texts may show.
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    // TLS is asked for, and the transfer goes on in the clear if the server refuses it. TlsWatch
    // records which of the two happened.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    SetTransferOptions(h, errorText, QFile::encodeName(account.caCertificates));
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);  // the commands reach WatchCommands, nothing is printed
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &WatchCommands);
    // The debug and progress callbacks get the same Transfer, which must outlive
    // curl_easy_perform.
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    // Without this setting libcurl never calls ReportProgress.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    return curl;
}

// The defaults serve failures that happen before any connection: an empty Transfer gives
// NotReached, and CURLE_OK gives no login refusal.
FtpResult Result(const FileResult& file, const Transfer& transfer = {}, CURLcode code = CURLE_OK)
{
    FtpResult result;
    static_cast<FileResult&>(result) = file;
    result.tls = transfer.tls.outcome();
    result.loginRefused = code == CURLE_LOGIN_DENIED;
    return result;
}

FtpResult Failure(const QString& what, const QString& name, CURLcode code, const char* errorText,
                  const Transfer& transfer)
{
    // libcurl's own error text for this transfer is preferred. The generic text of the code is
    // used when libcurl wrote none.
    const QString reason = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
    return Result(FileResult::failure(QStringLiteral("FTP %1 of %2 failed: %3").arg(what, name, reason)), transfer,
                  code);
}

} // namespace

QString FtpFileUrl(const QString& server, const QString& folder, const QString& name)
{
    QString address = server.trimmed();
    if (!address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("ftp://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // StrictMode refuses a malformed address. A missing host, or any scheme other than ftp and
    // ftps, gives the empty result.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps")))
        return {};
    // A name holding a slash would reach another folder, so it is refused.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};

    QString out = scheme + QLatin1String("://");
    const QString host = url.host(QUrl::FullyEncoded);
    // An IPv6 host holds colons, so it goes in brackets to keep the port apart.
    out += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    if (url.port() > 0)
        out += QLatin1Char(':') + QString::number(url.port());
    // "%2F" first: the folder is taken from the root of the server.
    out += QLatin1String("/%2F");
    // Empty parts are skipped, so "/pub//x/" and "pub/x" give the same path.
    for (const QString& segment : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        out += QLatin1Char('/') + EncodedSegment(segment);
    out += QLatin1Char('/') + EncodedSegment(name);
    return out;
}

FtpResult FtpDownload(const FtpAccount& account, const QString& folder, const QString& name,
                      const QString& localPath, const FtpProgress& progress)
{
    if (std::optional<FtpResult> refused = Unsendable("download", account, folder, name))
        return *refused;
    const QString url = FtpFileUrl(account.server, folder, name);
    if (url.isEmpty())
        return Result(FileResult::failure(
            QStringLiteral("FTP download of %1 failed: the server address or the file name cannot be used").arg(name)));
    Transfer transfer;
    transfer.progress = &progress;
    char errorText[CURL_ERROR_SIZE] = {};
    const auto curl = OpenTransfer(account, url.toUtf8(), transfer, errorText);
    if (!curl)
        return Result(FileResult::failure(QStringLiteral("FTP download of %1 failed: no transfer handle").arg(name)));
    // libcurl refuses a file whose size the server announces above the cap. AppendBody holds the
    // same cap while the data arrives.
    curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxFtpDownloadBytes));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    const CURLcode code = curl_easy_perform(curl.get());
    // Either cap gives the same message. tooLarge is tested first because AppendBody's refusal
    // comes back from libcurl as a write error.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return Result(FileResult::failure(QStringLiteral("FTP download of %1 failed: the file is larger than %2 bytes")
                                              .arg(name)
                                              .arg(kMaxFtpDownloadBytes)),
                      transfer);
    if (code != CURLE_OK)
        return Failure(QStringLiteral("download"), name, code, errorText, transfer);
    // The body is written only after a complete transfer, so a failed transfer leaves localPath as
    // it was.
    return Result(WriteFileAtomically(localPath, transfer.body), transfer);
}

FtpResult FtpUpload(const FtpAccount& account, const QString& folder, const QString& name,
                    const QString& localPath, const FtpProgress& progress)
{
    if (std::optional<FtpResult> refused = Unsendable("upload", account, folder, name))
        return *refused;
    const QString url = FtpFileUrl(account.server, folder, name);
    if (url.isEmpty())
        return Result(FileResult::failure(
            QStringLiteral("FTP upload of %1 failed: the server address or the file name cannot be used").arg(name)));
    QFile source(localPath);
    // The file is opened before connecting, so an unreadable file costs no logon.
    if (!source.open(QIODevice::ReadOnly))
        return Result(FileResult::failure(QStringLiteral("Cannot read %1: %2").arg(localPath, source.errorString())));
    Transfer transfer;
    transfer.progress = &progress;
    transfer.source = &source;
    char errorText[CURL_ERROR_SIZE] = {};
    const auto curl = OpenTransfer(account, url.toUtf8(), transfer, errorText);
    if (!curl)
        return Result(FileResult::failure(QStringLiteral("FTP upload of %1 failed: no transfer handle").arg(name)));
    curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, &ReadSource);
    curl_easy_setopt(curl.get(), CURLOPT_READDATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(source.size()));
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK)
        return Failure(QStringLiteral("upload"), name, code, errorText, transfer);
    // Success still carries the TLS outcome, so a caller can see that a file went in the clear.
    return Result(FileResult::success(), transfer);
}
