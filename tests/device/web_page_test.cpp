// Device web pages: the fetch against a real HTTP server on loopback (plain,
// gzip and deflate bodies, error statuses, redirects, a server that never
// answers, an oversized body) and the reduction of HTML to its text nodes.
#include "helpers/HttpServer.h"
#include "Loopback.h"
#include "WebPage.h"
#include "DeviceTextUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace testsupport;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Blank nodes, such as the whitespace between tags, are dropped and the rest are trimmed. An empty
// input therefore gives an empty list.
std::vector<std::string> TextNodes(const std::string& html)
{
    std::vector<std::string> nodes;
    ForEachHtmlTextNode(html, [&](const std::string& text) {
        if (!TrimBlanks(text).empty())
            nodes.push_back(TrimBlanks(text));
    });
    return nodes;
}

// The empty cell gives no node. "<b>AB</b>C" gives two nodes, "AB" and "C", because a tag splits
// text even inside one cell; "&amp;" must come back as "&".
const char* const kPage = "<html><head><title>Status</title></head><body><table>"
                          "<tr><td>Total Pages Printed:</td><td></td><td>12345</td></tr>"
                          "<tr><td>Serial &amp; more</td><td><b>AB</b>C</td></tr></table></body></html>";

// One server on loopback address 30 serves the whole suite. Pages registered by one test stay on
// it, so each test uses its own paths.
class WebPageFetch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<HttpServer>(processBlock().address(30)); }
    static void TearDownTestSuite() { server_.reset(); }
    static std::unique_ptr<HttpServer> server_;
};
std::unique_ptr<HttpServer> WebPageFetch::server_;

} // namespace

TEST(HtmlTextNodes, ReportsEveryTextNodeInDocumentOrderWithEntitiesDecoded)
{
    EXPECT_THAT(TextNodes(kPage), ElementsAre("Status", "Total Pages Printed:", "12345", "Serial & more", "AB", "C"));
}

TEST(HtmlTextNodes, KeepsThePageBytesWhateverCharsetThePageDeclares)
{
    // Windows-1252 bytes stay single bytes, also under a meta tag that claims UTF-8.
    const std::string german = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                               "</head><body><p>Schwarzwei\xDF</p><p>caf\xC3\xA9</p></body></html>";
    // The bytes come back exactly as written: the single high byte is not widened, and the
    // two-byte sequence is not recoded.
    EXPECT_THAT(TextNodes(german), ElementsAre("Schwarzwei\xDF", "caf\xC3\xA9"));
    // Entities beyond one byte have no byte of their own.
    EXPECT_THAT(TextNodes("<p>&eacute;&euro;</p>"), ElementsAre("\xE9?"));
}

TEST(HtmlTextNodes, SkipsScriptStyleAndCommentsAndSurvivesNonHtml)
{
    // The same word sits inside the script and inside the comment, so its absence from the result
    // shows that neither one leaks through.
    EXPECT_THAT(TextNodes("<html><head><style>p{}</style><script>var a='Black';</script></head>"
                          "<body><!-- Black --><p>one</p></body></html>"),
                ElementsAre("one"));
    EXPECT_THAT(TextNodes("just some text"), ElementsAre("just some text"));
    EXPECT_TRUE(TextNodes("").empty());
    // Binary rubbish and a deeply nested page neither crash nor hang.
    std::string rubbish;
    // Stepping by 37, an odd number, walks through all 256 byte values once every 256 steps (i = 7
    // gives 259 & 0xFF = 3), so 4096 bytes cover each value 16 times.
    for (int i = 0; i < 4096; ++i)
        rubbish.push_back(static_cast<char>((i * 37) & 0xFF));
    // The result is ignored; the test passes if the call returns.
    TextNodes(rubbish);
    std::string deep;
    // There are 20000 unclosed divs, and both outcomes are accepted, so text below a nesting limit
    // may be dropped.
    for (int i = 0; i < 20000; ++i)
        deep += "<div>";
    deep += "x";
    EXPECT_THAT(TextNodes(deep), ::testing::AnyOf(ElementsAre("x"), ElementsAre()));
}

TEST(TrimTextTest, RemovesBlanksAndControlCharactersAtBothEnds)
{
    // Tab, CR and LF count as blanks at either end; the space inside "12 3" stays.
    EXPECT_EQ(TrimBlanks(" \t\r\n 12 3 \n"), "12 3");
    EXPECT_EQ(TrimBlanks("\xA0x"), "\xA0x");  // a no-break space is text
    EXPECT_EQ(TrimBlanks("  "), "");
}

class WebPageEncodings : public WebPageFetch, public ::testing::WithParamInterface<HttpServer::Encoding> {};

TEST_P(WebPageEncodings, DecodesTheBodyAndOffersGzipAndDeflate)
{
    // The path carries the encoding's numeric value, giving each instance its own page on the
    // shared server.
    const std::string path = "/page" + std::to_string(static_cast<int>(GetParam())) + ".html";
    server_->serve(path, HttpServer::Page::html(kPage, GetParam()));
    std::vector<std::string> nodes;
    ASSERT_TRUE(ReadWebPageText(server_->address(), path, 5000, [&](const std::string& t) {
        if (!TrimBlanks(t).empty())
            nodes.push_back(TrimBlanks(t));
    }));
    EXPECT_THAT(nodes, ElementsAre("Status", "Total Pages Printed:", "12345", "Serial & more", "AB", "C"));
    // The server keeps each request head. The client must offer gzip and deflate even when the
    // body it gets back is plain.
    const std::string head = server_->requests().back();
    EXPECT_THAT(head, HasSubstr("GET " + path + " HTTP/1.1"));
    EXPECT_THAT(head, HasSubstr("gzip"));
    EXPECT_THAT(head, HasSubstr("deflate"));
}

INSTANTIATE_TEST_SUITE_P(Bodies, WebPageEncodings,
                         ::testing::Values(HttpServer::Encoding::Plain, HttpServer::Encoding::Gzip,
                                           HttpServer::Encoding::Deflate));

TEST_F(WebPageFetch, ErrorStatusMissingPageAndNoServerFailWithoutText)
{
    server_->serve("/broken.html", HttpServer::Page::error(500));
    int calls = 0;
    auto count = [&](const std::string&) { ++calls; };
    // A 500 status, a path never registered, and an address with no server all return false.
    EXPECT_FALSE(ReadWebPageText(server_->address(), "/broken.html", 5000, count));
    EXPECT_FALSE(ReadWebPageText(server_->address(), "/nowhere.html", 5000, count));
    EXPECT_FALSE(ReadWebPageText(processBlock().address(31), "/page.html", 5000, count));
    // None of the three failures may pass any text to the callback.
    EXPECT_EQ(calls, 0);
}

TEST_F(WebPageFetch, FollowsRedirectsOnlyOnTheDevicesOwnAddress)
{
    // Another host on loopback that would answer, were it asked.
    HttpServer elsewhere(processBlock().address(32));
    elsewhere.serve("/new.html", HttpServer::Page::html("<p>someone else</p>"));
    server_->serve("/new.html", HttpServer::Page::html("<p>moved here</p>"));
    // A relative location and an absolute one naming the same host are both followed; a URL naming
    // another host is not.
    const struct {
        std::string location;
        bool followed;
    } cases[] = {
        {"/new.html", true},
        {"http://" + server_->address() + "/new.html", true},
        {"http://" + elsewhere.address() + "/new.html", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        // Each case registers /old.html anew with its own redirect target.
        server_->serve("/old.html", HttpServer::Page::redirect(c.location));
        std::string body;
        EXPECT_EQ(FetchWebPage(server_->address(), "/old.html", 5000, body), c.followed);
        EXPECT_EQ(body, c.followed ? "<p>moved here</p>" : "");
    }
    // A redirect that is not followed never contacts the other host at all.
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(WebPageFetch, GivesUpOnASilentServerAtItsTimeOut)
{
    server_->serve("/silent.html", HttpServer::Page::neverAnswers());
    std::string body;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchWebPage(server_->address(), "/silent.html", 400, body));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The 400 ms time-out may end up to 50 ms early without failing the test.
    EXPECT_GE(waited, std::chrono::milliseconds(350));
    // Far below the 60 s default: the time-out given is the one applied.
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_TRUE(body.empty());
}

TEST_F(WebPageFetch, RefusesABodyThatDecodesPastTheLimit)
{
    // A few kilobytes on the wire, more than the limit once inflated.
    server_->serve("/bomb.html", HttpServer::Page::html(std::string(kWebPageMaxBytes + 1024, 'a'), HttpServer::Encoding::Gzip));
    std::string body;
    EXPECT_FALSE(FetchWebPage(server_->address(), "/bomb.html", 10000, body));
    EXPECT_TRUE(body.empty());
}

TEST(WebPageHost, OnlyAPlainHostReachesTheUrl)
{
    std::string body;
    // An empty host, user info, a port, a path and a space are all refused, with a short 200 ms
    // time-out.
    for (const char* host : {"", "a@b", "host:8080", "host/x", "a b"})
        EXPECT_FALSE(FetchWebPage(host, "/page.html", 200, body)) << host;
}
