/*
 * Runs snmpsimd on port 161 of one or more addresses, under a forked guard process that outlives
 * privilege dropping. start() writes each recording into a fresh folder, opens it to user nobody,
 * builds snmpsimd's arguments and forks the guard. It then blocks in waitUntilAnswering() until
 * every address answers. stop() sends SIGTERM to the guard, which takes snmpsimd down and exits.
 * guard_ is -1 once the guard has been reaped, so repeated stops do nothing.
 */
#include "SnmpAgent.h"

#include "Paths.h"
#include "SnmpClient.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// Throws when the stream fails, for example on a full disk.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Runs in the forked guard process: starts snmpsimd, then waits for either its
// end or a signal (the fixture's stop, or the test process dying) and takes the
// agent down with it. snmpsimd drops to an unprivileged user, which clears any
// parent-death signal of its own, hence this root-owned guard in between.
[[noreturn]] void runGuard(pid_t testProcess, char* const* argv, const char* logFile)
{
    // The parent-death signal turns the test process's death into SIGTERM for this guard. If the
    // parent already died before prctl, the parent id no longer matches, and the guard leaves.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != testProcess)
        _exit(1);

    // The signals are blocked before forking, so any that arrive early stay pending for
    // sigwaitinfo instead of killing the guard. The child unblocks them so that snmpsimd gets
    // default handling.
    sigset_t waitFor;
    sigemptyset(&waitFor);
    sigaddset(&waitFor, SIGTERM);
    sigaddset(&waitFor, SIGINT);
    sigaddset(&waitFor, SIGHUP);
    sigaddset(&waitFor, SIGCHLD);
    sigprocmask(SIG_BLOCK, &waitFor, nullptr);

    const pid_t agent = fork();
    if (agent == 0) {
        sigprocmask(SIG_UNBLOCK, &waitFor, nullptr);
        const int log = open(logFile, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execvp(argv[0], argv);
        // Exit code 127 means exec failed, for example snmpsimd not on PATH. The guard then passes
        // the code on through its SIGCHLD branch.
        _exit(127);
    }
    if (agent < 0)
        _exit(1);

    for (;;) {
        siginfo_t info;
        if (sigwaitinfo(&waitFor, &info) < 0)
            continue;
        // The agent ended by itself: the guard exits with its status (1 when it died by signal),
        // which waitUntilAnswering() detects through waitpid.
        if (info.si_signo == SIGCHLD) {
            int status = 0;
            if (waitpid(agent, &status, WNOHANG) == agent)
                _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
            continue;
        }
        // Any other signal is a stop request: SIGTERM first, then up to 40 checks 50 ms apart (2
        // s), then SIGKILL.
        kill(agent, SIGTERM);
        for (int i = 0; i < 40; ++i) {
            if (waitpid(agent, nullptr, WNOHANG) == agent)
                _exit(0);
            const timespec pause{0, 50 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        kill(agent, SIGKILL);
        waitpid(agent, nullptr, 0);
        _exit(0);
    }
}

} // namespace

SnmpAgent::SnmpAgent(const std::string& address, const Snmprec& recording, const std::string& community)
    : community_(community)
{
    start({Endpoint{address, recording}});
}

SnmpAgent::SnmpAgent(const std::vector<Endpoint>& endpoints, const std::string& community)
    : community_(community)
{
    start(endpoints);
}

SnmpAgent::~SnmpAgent()
{
    stop();
    removeTree(root_);
}

void SnmpAgent::start(const std::vector<Endpoint>& endpoints)
{
    if (endpoints.empty())
        throw std::invalid_argument("an agent needs at least one address");

    root_ = makeTempDir("snmpsim");
    const fs::path data = fs::path(root_) / "data";
    const fs::path cache = fs::path(root_) / "cache";
    logFile_ = (fs::path(root_) / "agent.log").string();
    fs::create_directories(data);
    fs::create_directories(cache);

    // One recording: <community>.snmprec. Several: the v2c layout, where the
    // n-th endpoint serves <community>/1.3.6.1.6.1.1.<n>.snmprec.
    const bool fleet = endpoints.size() > 1;
    for (size_t i = 0; i < endpoints.size(); ++i) {
        addresses_.push_back(endpoints[i].address);
        const fs::path file = fleet ? data / community_ / ("1.3.6.1.6.1.1." + std::to_string(i) + ".snmprec")
                                    : data / (community_ + ".snmprec");
        writeFile(file, endpoints[i].recording.text());
    }

    // The agent runs as nobody: it must read the data and write its index cache.
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    if (!nobody || !nogroup)
        throw std::runtime_error("user nobody or group nogroup missing");
    // The iterator skips the root itself, so the root gets its own chmod. Cache ownership goes to
    // nobody so that the agent can write its index there.
    for (const auto& entry : fs::recursive_directory_iterator(root_))
        chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    chmod(root_.c_str(), 0755);
    if (chown(cache.c_str(), nobody->pw_uid, nogroup->gr_gid) != 0)
        throw std::runtime_error("cannot hand the agent's cache folder to nobody");

    std::vector<std::string> args = {"snmpsimd", "--data-dir=" + data.string(), "--cache-dir=" + cache.string(),
                                     "--process-user=nobody", "--process-group=nogroup",
                                     "--logging-method=file:" + (fs::path(root_) / "snmpsim.log").string()};
    if (fleet)
        args.push_back("--v2c-arch");
    for (const auto& address : addresses_)
        args.push_back("--agent-udpv4-endpoint=" + address + ":161");
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The pid is taken before forking so that the guard can tell whether its parent is still this
    // process.
    const pid_t self = getpid();
    guard_ = fork();
    if (guard_ < 0)
        throw std::runtime_error("cannot start the SNMP agent");
    if (guard_ == 0)
        runGuard(self, argv.data(), logFile_.c_str());

    // A throwing constructor runs no destructor, so the guard and folder are cleaned up here
    // before rethrowing.
    try {
        waitUntilAnswering();
    } catch (...) {
        stop();
        removeTree(root_);
        throw;
    }
}

void SnmpAgent::waitUntilAnswering()
{
    // A large recording is indexed before the first answer; allow for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (const auto& address : addresses_) {
        for (;;) {
            // A GETNEXT from the root with a 200 ms timeout and no retries. Any answer counts as
            // ready.
            if (snmpRequest(address, community_, ".1.3.6.1", true, 200, 0).answered)
                break;
            int status = 0;
            // Once the guard has been reaped, guard_ is cleared so that the later stop() does not
            // signal a pid that may be reused.
            if (waitpid(guard_, &status, WNOHANG) == guard_) {
                guard_ = -1;
                throw std::runtime_error("snmpsimd ended before answering on " + address + ":\n" + logTail());
            }
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("snmpsimd did not answer on " + address + ":\n" + logTail());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

void SnmpAgent::stop()
{
    // Non-positive means never forked or already reaped.
    if (guard_ <= 0)
        return;
    kill(guard_, SIGTERM);
    waitpid(guard_, nullptr, 0);
    guard_ = -1;
}

std::string SnmpAgent::logTail() const
{
    std::string text;
    // Joins the last 3000 characters of agent.log (snmpsimd's stdout and stderr) and snmpsim.log
    // (its own log). A missing file adds nothing.
    for (const auto& file : {logFile_, (fs::path(root_) / "snmpsim.log").string()}) {
        std::ifstream in(file);
        std::ostringstream all;
        all << in.rdbuf();
        const std::string s = all.str();
        text += s.size() > 3000 ? s.substr(s.size() - 3000) : s;
    }
    return text;
}

} // namespace testsupport
