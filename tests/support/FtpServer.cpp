/*
 * Starts a real FTP server for a test as a child process running as nobody, and shapes the folder
 * it serves. The constructor prepares a temporary folder and a served root owned by nobody, then
 * picks a free loopback port and calls start(), retrying with a new port up to five times. start()
 * forks, drops to nobody, runs pyftpdlib or the TLS script under python3, and polls answering()
 * until the server sends its 220 greeting. The put, read, exists and log helpers work on the files
 * directly, and the destructor stops the child and removes the whole folder.
 */
#include "FtpServer.h"

#include "Paths.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now: the kernel's choice for a socket bound to port 0.
int freePort()
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s >= 0)
            close(s);
        throw std::runtime_error("cannot find a free port for the FTP server");
    }
    // The socket is closed so the server can bind the port itself, which leaves a window in which
    // another process may take it.
    close(s);
    return ntohs(address.sin_port);
}

// Gives the path to user nobody and group nogroup, so the server, which runs as that user, may
// write there; it throws when either name is unknown or chown fails.
void handToNobody(const std::string& path)
{
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    if (!nobody || !nogroup || chown(path.c_str(), nobody->pw_uid, nogroup->gr_gid) != 0)
        throw std::runtime_error("cannot hand " + path + " to nobody");
}

} // namespace

FtpServer::FtpServer(Security security) : security_(security)
{
    dir_ = makeTempDir("ftp");
    served_ = (fs::path(dir_) / "root").string();
    logFile_ = (fs::path(dir_) / "server.log").string();
    fs::create_directories(served_);
    // 0755 lets nobody pass through the temporary folder and the root, which stay readable to the
    // test process.
    chmod(dir_.c_str(), 0755);
    chmod(served_.c_str(), 0755);
    handToNobody(served_);
    if (security_ == Security::TlsRequired) {
        const fs::path tls = fs::path(dir_) / "tls";
        fs::create_directories(tls);
        chmod(tls.c_str(), 0755);
        handToNobody(tls.string());
        // Only the path is set here; nothing in this constructor writes the certificate file.
        certificate_ = (tls / "cert.pem").string();
    }
    // The port may be taken between the choice and the start: then another is tried.
    for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
        port_ = freePort();
        start();
    }
    // pid_ is still -1 only when all five attempts failed, and the log then holds what the child
    // printed.
    if (pid_ < 0) {
        removeTree(dir_);
        throw std::runtime_error("the FTP server did not start:\n" + log());
    }
}

FtpServer::~FtpServer()
{
    // pid_ is positive only after a successful start, so a server that never came up is not
    // signalled.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    removeTree(dir_);
}

void FtpServer::start()
{
    // Looked up before fork, so a missing user is reported in the parent as an exception rather
    // than as a silent child exit.
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    if (!nobody || !nogroup)
        throw std::runtime_error("user nobody or group nogroup missing");
    const std::string port = std::to_string(port_);
    // Kept to compare with getppid() in the child: a different value means the test process died
    // before the death signal was armed.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot start the FTP server");
    if (pid == 0) {
        // The child's output is appended to server.log, which log() and sessionsOpened() read
        // later; when the open fails, the output stays on the inherited streams.
        const int log = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        // Groups are cleared and the group is set before the user, because after setuid the
        // process may no longer change its groups; exit code 126 marks a failed drop.
        if (setgroups(0, nullptr) != 0 || setgid(nogroup->gr_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(126);
        // Set after the change of user, which clears it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        if (security_ == Security::TlsRequired) {
            const std::string script = QUILLON_SOURCE_DIR "/tests/support/ftps_server.py";
            const std::string tls = fs::path(certificate_).parent_path().string();
            execl("/usr/bin/python3", "python3", script.c_str(), port.c_str(), served_.c_str(), kUser, kPassword,
                  tls.c_str(), static_cast<char*>(nullptr));
        } else {
            execl("/usr/bin/python3", "python3", "-m", "pyftpdlib", "-D", "-i", "127.0.0.1", "-p", port.c_str(), "-w",
                  "-d", served_.c_str(), "-u", kUser, "-P", kPassword, static_cast<char*>(nullptr));
        }
        // Reached only when execl fails; exit code 127 marks that.
        _exit(127);
    }
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 50 ms for up to 30 s; for example, a server that greets after 400 ms is seen on
    // about the ninth try.
    while (!answering()) {
        int status = 0;
        // WNOHANG returning the pid means the child has already exited, for instance because the
        // port was taken, so waiting longer is pointless.
        if (waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            // Resetting pid_ to -1 makes the constructor's loop try again with a fresh port.
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool FtpServer::answering() const
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    const sockaddr_in address = loopback(port_);
    bool ok = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (ok) {
        char greeting[4] = {};
        // MSG_WAITALL waits for all three bytes; greeting has a fourth, zero byte, so the
        // comparison sees a terminated string.
        ok = recv(s, greeting, 3, MSG_WAITALL) == 3 && std::string(greeting) == "220";
    }
    close(s);
    return ok;
}

std::string FtpServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

void FtpServer::makeFolder(const std::string& relativePath) const
{
    fs::path path = fs::path(served_) / relativePath;
    fs::create_directories(path);
    // Walks from the deepest new folder up to the root, giving each level to nobody; for "a/b"
    // that is root/a/b and then root/a.
    for (; path != fs::path(served_); path = path.parent_path()) {
        chmod(path.c_str(), 0755);
        handToNobody(path.string());
    }
}

void FtpServer::put(const std::string& relativePath, const std::string& bytes) const
{
    const fs::path path = fs::path(served_) / relativePath;
    // A file straight under the root needs no new folders; for "x/y.txt" the relative parent "x"
    // is passed to makeFolder.
    if (path.parent_path() != fs::path(served_))
        makeFolder(fs::relative(path.parent_path(), served_).string());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    out.close();
    // 0644 lets the server, running as nobody, read a file owned by the test process.
    chmod(path.c_str(), 0644);
}

std::string FtpServer::read(const std::string& relativePath) const
{
    // A missing file leaves the stream failed, and the result is then empty.
    std::ifstream in(fs::path(served_) / relativePath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool FtpServer::exists(const std::string& relativePath) const
{
    return fs::is_regular_file(fs::path(served_) / relativePath);
}

std::string FtpServer::log() const
{
    std::ifstream in(logFile_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t FtpServer::sessionsOpened() const
{
    const std::string text = log();
    size_t count = 0;
    // Each search starts one character after the last match, so every occurrence of "session
    // opened" in the log is counted once.
    for (size_t at = text.find("session opened"); at != std::string::npos; at = text.find("session opened", at + 1))
        ++count;
    return count;
}

} // namespace testsupport
