/*
 * Runs python3 http.server in a forked child whose stdout and stderr go to a log file in a fresh
 * temporary folder. The constructor polls with TCP connects until the server accepts, and the
 * request counters scan that log for quoted GET request lines. The destructor stops and reaps the
 * child, then removes the folder.
 */
#include "StaticHttpServer.h"

#include "Paths.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

bool Accepts(const std::string& address, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    // The connection is closed at once; it only shows that something listens.
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    close(fd);
    return ok;
}

} // namespace

StaticHttpServer::StaticHttpServer(const std::string& address, int port, const std::string& folder)
    : address_(address)
    , port_(port)
    , log_(makeTempDir("httplog") + "/requests.log")
{
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The child gets SIGTERM when the test process dies, so no server outlives it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDERR_FILENO);
        dup2(fd, STDOUT_FILENO);
        const std::string portText = std::to_string(port);
        // The -u flag keeps the log unbuffered, so counts read right after a fetch are current.
        execl("/usr/bin/python3", "python3", "-u", "-m", "http.server", portText.c_str(), "--bind", address.c_str(),
              "--directory", folder.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the parent's exit handlers in the child.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Accepts(address_, port_)) {
        // The child having exited, for instance on a port already in use, ends the wait at once
        // instead of after twenty seconds.
        if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) == pid_)
            throw std::runtime_error("http.server did not start on " + address_);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

StaticHttpServer::~StaticHttpServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // log_ is the temporary folder plus "/requests.log", so cutting at the last slash gives the
    // folder.
    removeTree(log_.substr(0, log_.rfind('/')));
}

std::string StaticHttpServer::baseUrl() const
{
    return "http://" + address_ + ":" + std::to_string(port_) + "/";
}

int StaticHttpServer::requestsFor(const std::string& path) const
{
    std::ifstream in(log_);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
        if (line.find("\"GET " + path + " ") != std::string::npos)
            ++count;
    return count;
}

int StaticHttpServer::requests() const
{
    std::ifstream in(log_);
    std::string line;
    int count = 0;
    while (std::getline(in, line))
        if (line.find("\"GET ") != std::string::npos)
            ++count;
    return count;
}

} // namespace testsupport
