/*
 * Runs a loopback HTTP/1.1 server for tests. The constructor binds and listens, then starts one
 * acceptor thread, which spawns a handler thread for each accepted connection. A handler reads the
 * request head, logs it, looks its path up in the page map and answers once with a plain, gzip or
 * zlib body, or stays silent. The page map, the request log and the list of connection threads are
 * shared under one mutex. A pipe is the stop signal: every blocking wait also polls its read end,
 * so the destructor only closes the write end and joins the threads.
 */
#include "HttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace testsupport {

namespace {

// Reason phrase for the status line; any code not listed gets the word "Status", so 418 gives
// "HTTP/1.1 418 Status".
const char* ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Loops because send may accept only part of the buffer, and gives up quietly on an error or a
// zero return. MSG_NOSIGNAL stops a client that has already hung up from raising SIGPIPE in the
// test process.
void SendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace

HttpServer::HttpServer(const std::string& address, int port)
    : address_(address)
{
    // The stop pipe is created before the listener because waitReadable and the destructor both
    // rely on it.
    if (::pipe(stopPipe_) != 0)
        throw std::runtime_error("HttpServer: pipe failed");
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        throw std::runtime_error("HttpServer: socket failed");
    // SO_REUSEADDR lets a later server bind the same address and port while connections of an
    // earlier one still linger in TIME_WAIT.
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton returns 1 only for a valid dotted IPv4 text; both 0 and -1 count as failure here.
    if (::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1)
        throw std::runtime_error("HttpServer: bad address " + address);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(listener_, 16) != 0) {
        // errno is copied before close, which may overwrite it.
        const std::string reason = std::strerror(errno);
        ::close(listener_);
        throw std::runtime_error("HttpServer: cannot listen on " + address + ":" + std::to_string(port) + ": " +
                                 reason);
    }
    // The acceptor starts only once the listener is ready. It captures this, so the destructor
    // must join it before any member goes away.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

HttpServer::~HttpServer()
{
    // Closing the write end wakes every thread that polls the read end.
    ::close(stopPipe_[1]);
    // The acceptor is joined first, so no new connection thread can be added while the list is
    // being taken.
    acceptor_.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The list is swapped out under the lock and joined outside it, because handlers take the
        // same mutex to log requests; joining while holding the lock could deadlock.
        connections.swap(connections_);
    }
    for (std::thread& t : connections)
        t.join();
    ::close(listener_);
    ::close(stopPipe_[0]);
}

void HttpServer::serve(const std::string& path, const Page& page)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pages_[path] = page;
}

void HttpServer::remove(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pages_.erase(path);
}

std::vector<std::string> HttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::string HttpServer::encode(const std::string& body, Encoding encoding)
{
    if (encoding == Encoding::Plain)
        return body;
    z_stream z{};
    // 15 window bits give the zlib format of "deflate"; 16 more give gzip.
    const int windowBits = encoding == Encoding::Gzip ? 15 + 16 : 15;
    // deflateBound sizes the output for a single Z_FINISH call, so any result other than
    // Z_STREAM_END is treated as failure.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("HttpServer: deflateInit2 failed");
    std::string out(deflateBound(&z, body.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    // The buffer is cut down to the bytes deflate actually wrote.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("HttpServer: deflate failed");
    return out;
}

bool HttpServer::waitReadable(int fd) const
{
    // Blocks with no time-out until fd is readable or the stop pipe's write end is closed. It
    // returns false when stopping, even if fd is also ready, and on poll errors other than EINTR.
    // POLLHUP and POLLERR on fd count as readable, so the next recv or accept sees the end.
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && !(fds[1].revents & (POLLIN | POLLHUP)) && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
    }
}

void HttpServer::acceptLoop()
{
    while (waitReadable(listener_)) {
        // A failed accept is skipped and the wait resumes.
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // Each connection thread closes its own socket once handle returns.
        connections_.emplace_back([this, client] {
            handle(client);
            ::close(client);
        });
    }
}

void HttpServer::handle(int client)
{
    std::string head;
    char buffer[4096];
    // Reads until the blank line that ends the head, or until 64 KiB; a request body is never
    // read. Without a blank line, the find below gives npos and substr keeps the whole text.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        if (!waitReadable(client))
            return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, static_cast<size_t>(n));
    }
    head = head.substr(0, head.find("\r\n\r\n"));

    // "GET /path HTTP/1.1"
    const size_t firstBlank = head.find(' ');
    const size_t secondBlank = head.find(' ', firstBlank + 1);
    // Example: "GET /a.htm HTTP/1.1" has blanks at 3 and 10, so the path is substr(4, 6), giving
    // "/a.htm". A query string stays part of the path and must be registered exactly as sent.
    const std::string path = firstBlank == std::string::npos || secondBlank == std::string::npos
                                 ? std::string()
                                 : head.substr(firstBlank + 1, secondBlank - firstBlank - 1);
    Page page;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Every head is logged before the lookup, including requests that end in 404.
        requests_.push_back(head);
        const auto it = pages_.find(path);
        if (it != pages_.end()) {
            // The page is copied so that the reply is built and sent without holding the lock.
            page = it->second;
            found = true;
        }
    }
    if (!found) {
        page.status = 404;
        page.body = "<html><body>Not Found</body></html>";
    }
    if (page.silent) {
        // Hold the connection open without a word until the client gives up or the server stops.
        while (waitReadable(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        return;
    }

    const std::string body = encode(page.body, page.encoding);
    std::string reply = "HTTP/1.1 " + std::to_string(page.status) + " " + ReasonOf(page.status) + "\r\n";
    reply += "Content-Type: text/html\r\n";
    if (page.encoding == Encoding::Gzip)
        reply += "Content-Encoding: gzip\r\n";
    else if (page.encoding == Encoding::Deflate)
        reply += "Content-Encoding: deflate\r\n";
    if (!page.location.empty())
        reply += "Location: " + page.location + "\r\n";
    // Content-Length is the length of the encoded body. Connection: close matches the single reply
    // per connection.
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    SendAll(client, reply + body);
}

} // namespace testsupport
