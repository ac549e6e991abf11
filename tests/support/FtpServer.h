#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

// A real FTP server (pyftpdlib) on 127.0.0.1 and a port of its own, serving a
// fresh folder to the user "audit" with the password "secret", with write
// access. It runs as nobody, for as long as the object lives, and goes with
// the test process should that die.
class FtpServer {
public:
    enum class Security {
        Plain,        // offers no TLS
        TlsRequired,  // refuses the login and every transfer outside TLS (a throw-away certificate)
    };

    explicit FtpServer(Security security = Security::Plain);
    ~FtpServer();

    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    static constexpr const char* kUser = "audit";
    static constexpr const char* kPassword = "secret";

    int port() const { return port_; }
    // "127.0.0.1:<port>"
    std::string address() const;
    // The served folder: the root "/" of the server.
    const std::string& root() const { return served_; }

    // Puts `bytes` at `relativePath` below the root (folders made as needed).
    void put(const std::string& relativePath, const std::string& bytes) const;
    // Makes a folder below the root that the server may write to.
    void makeFolder(const std::string& relativePath) const;
    // The bytes at `relativePath` below the root; empty when there is no file.
    std::string read(const std::string& relativePath) const;
    bool exists(const std::string& relativePath) const;
    // The server's log so far: every command and reply, and one line per transfer.
    std::string log() const;
    // How many sessions the server has opened so far.
    size_t sessionsOpened() const;
    // With TLS: the server's certificate, its own authority.
    const std::string& certificate() const { return certificate_; }

private:
    void start();
    bool answering() const;

    std::string dir_;
    std::string served_;
    std::string logFile_;
    Security security_;
    std::string certificate_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace testsupport
