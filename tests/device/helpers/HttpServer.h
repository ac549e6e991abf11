#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A small HTTP/1.1 server on a loopback address (port 80 by default) that
// serves fixed pages for device web-page tests: each page plain, gzip or
// deflate (zlib) encoded, with any status, as a redirect, or never answered.
// One thread per connection; every connection is closed after one reply. The
// destructor stops the server and releases connections that are still waiting.
class HttpServer {
public:
    enum class Encoding { Plain, Gzip, Deflate };

    struct Page {
        std::string body;
        Encoding encoding = Encoding::Plain;
        int status = 200;
        std::string location;  // sent as Location when not empty
        bool silent = false;   // reads the request and never answers

        static Page html(const std::string& body, Encoding encoding = Encoding::Plain)
        {
            Page page;
            page.body = body;
            page.encoding = encoding;
            return page;
        }
        static Page error(int status)
        {
            Page page = html("<html><body>Error " + std::to_string(status) + "</body></html>");
            page.status = status;
            return page;
        }
        static Page redirect(const std::string& location)
        {
            Page page = error(302);
            page.location = location;
            return page;
        }
        static Page neverAnswers()
        {
            Page page;
            page.silent = true;
            return page;
        }
    };

    explicit HttpServer(const std::string& address, int port = 80);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves `page` at `path` from now on (replaces an earlier page). Unknown paths get 404.
    void serve(const std::string& path, const Page& page);
    void remove(const std::string& path);

    // The request heads received so far (request line and headers), oldest first.
    std::vector<std::string> requests() const;

    const std::string& address() const { return address_; }

    // The body as the server puts it on the wire.
    static std::string encode(const std::string& body, Encoding encoding);

private:
    void acceptLoop();
    void handle(int client);
    bool waitReadable(int fd) const;

    std::string address_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::map<std::string, Page> pages_;
    std::vector<std::string> requests_;
    std::vector<std::thread> connections_;
};

} // namespace testsupport
