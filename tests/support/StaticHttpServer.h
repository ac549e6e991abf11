#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

// Python's http.server serving one folder on a loopback address, for as long
// as the object lives. The constructor returns once the server accepts
// connections; the destructor stops it. Every request is logged, so a test
// can tell which files were fetched.
class StaticHttpServer {
public:
    StaticHttpServer(const std::string& address, int port, const std::string& folder);
    ~StaticHttpServer();
    StaticHttpServer(const StaticHttpServer&) = delete;
    StaticHttpServer& operator=(const StaticHttpServer&) = delete;

    // "http://address:port/"
    std::string baseUrl() const;
    // How many GET requests named `path` ("/AutoUpdate.INF").
    int requestsFor(const std::string& path) const;
    // Number of GET requests of any path.
    int requests() const;

private:
    std::string address_;
    int port_;
    std::string log_;
    pid_t pid_ = -1;
};

} // namespace testsupport
