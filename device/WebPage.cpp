// HTTP GET of a device page through libcurl and its reduction to text nodes
// through libxml2's HTML parser.
#include "WebPage.h"
#include "DeviceTextUtil.h"

#include <curl/curl.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace {

void EnsureLibrariesInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        xmlInitParser();
    });
}

// Only a plain host name or address may go into the URL: anything else could
// redirect the request to another host or port.
bool IsPlainHost(const std::string& host)
{
    if (host.empty())
        return false;
    for (const char c : host) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                        c == '-';
        if (!ok)
            return false;
    }
    return true;
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * count;
    if (bytes > kWebPageMaxBytes - body->size())
        return 0;  // ends the transfer with a write error
    body->append(data, bytes);
    return bytes;
}

// The parser reads the page as ISO-8859-1, which maps every byte to the code
// point of the same number; going back gives the page's bytes unchanged.
std::string Latin1FromUtf8(const unsigned char* text)
{
    std::string out;
    for (const unsigned char* p = text; *p;) {
        unsigned int code = *p;
        int extra = 0;
        if (code >= 0xF0) {
            code &= 0x07;
            extra = 3;
        } else if (code >= 0xE0) {
            code &= 0x0F;
            extra = 2;
        } else if (code >= 0xC0) {
            code &= 0x1F;
            extra = 1;
        }
        ++p;
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            code = (code << 6) | (*p & 0x3F);
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return out;
}

bool IsNonTextElement(const xmlNode* node)
{
    return node->type == XML_ELEMENT_NODE && node->name &&
           (xmlStrcasecmp(node->name, BAD_CAST "script") == 0 || xmlStrcasecmp(node->name, BAD_CAST "style") == 0);
}

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

bool SameHostName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether a redirect stays on the device: certificates are not checked, so
// a page sent on to another host could be anyone's, and the scan's requests
// must not be steered into the rest of the network.
bool OnHost(const char* url, const std::string& host)
{
    std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url, 0) != CURLUE_OK)
        return false;
    char* part = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK || !part)
        return false;
    const bool same = SameHostName(part, host);
    curl_free(part);
    return same;
}

constexpr int kMaxRedirects = 10;

// libcurl asks this at least about once a second, also while nothing arrives.
int AbortOnStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

} // namespace

bool FetchWebPage(const std::string& host, const std::string& path, int32_t timeOutMs, std::string& body,
                  const std::atomic<bool>* stop)
{
    body.clear();
    if (!IsPlainHost(host))
        return false;
    EnsureLibrariesInitialised();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return false;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl decodes: gzip, deflate
    // Redirects are followed here, one at a time, so that each is checked
    // against the device's address before it is taken.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // The request itself is plain HTTP (the URL below); devices often send it on to
    // HTTPS with a certificate of their own making, hence https and no checks.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    if (stop) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &AbortOnStop);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }

    // The time-out covers the whole request, redirects included.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeOutMs > 0 ? timeOutMs : 1);
    std::string url = "http://" + host + path;
    for (int redirects = 0;; ++redirects) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (stop && stop->load()))
            break;
        body.clear();
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        if (curl_easy_perform(h) != CURLE_OK)
            break;
        char* next = nullptr;
        if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next) != CURLE_OK || !next)
            return true;  // a success status: this is the page
        if (redirects == kMaxRedirects || !OnHost(next, host))
            break;
        url = next;
    }
    body.clear();
    return false;
}

void ForEachHtmlTextNode(const std::string& html, const WebTextHandler& onText)
{
    if (html.empty() || html.size() > static_cast<size_t>(INT32_MAX))
        return;
    EnsureLibrariesInitialised();
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                        HTML_PARSE_IGNORE_ENC;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "ISO-8859-1", options), &xmlFreeDoc);
    if (!doc)
        return;
    // Document order without recursion: deeply nested pages cannot exhaust the stack.
    xmlNode* node = doc->children;
    while (node) {
        if (node->type == XML_TEXT_NODE && node->content)
            onText(Latin1FromUtf8(node->content));
        if (node->children && !IsNonTextElement(node) && node->type != XML_ENTITY_REF_NODE) {
            node = node->children;
            continue;
        }
        while (node && !node->next)
            node = node->parent && node->parent != reinterpret_cast<xmlNode*>(doc.get()) ? node->parent : nullptr;
        if (node)
            node = node->next;
    }
}

bool ReadWebPageText(const std::string& host, const std::string& path, int32_t timeOutMs,
                     const WebTextHandler& onText, const std::atomic<bool>* stop)
{
    std::string body;
    if (!FetchWebPage(host, path, timeOutMs, body, stop))
        return false;
    ForEachHtmlTextNode(body, onText);
    return true;
}

