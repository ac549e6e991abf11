#include "ManagedDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace guitest {

namespace {

constexpr int kStartLimitMs = 15000;

// Starts `argv` with its output thrown away, or its error output written to
// `errorFile` when one is named; `keepFd`, when set, stays open in the child as
// descriptor 3. -1 when it could not be started.
pid_t Spawn(std::vector<const char*> argv, int keepFd = -1, const QByteArray& errorFile = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.isEmpty() ? "/dev/null" : errorFile.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// How long one xprop may take; it answers in milliseconds while the display runs.
constexpr int kXpropLimitMs = 5000;

// Runs `argv` to its end and returns what it wrote on its output; nothing,
// with `failure` set, when it could not start or was still running after
// `limitMs` (it is killed then).
QByteArray Output(std::vector<const char*> argv, int limitMs, QString* failure = nullptr)
{
    const auto fail = [&](const QString& why) {
        if (failure)
            *failure = QString::fromLatin1(argv[0]) + QLatin1Char(' ') + why;
        return QByteArray();
    };
    int out[2];
    if (pipe(out) != 0)
        return fail(QStringLiteral("had no pipe"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
        close(out[0]);
        return fail(QStringLiteral("could not be started"));
    }
    QByteArray text;
    bool ended = false;
    QElapsedTimer clock;
    clock.start();
    char buffer[4096];
    while (!ended) {
        const qint64 left = limitMs - clock.elapsed();
        if (left <= 0)
            break;
        pollfd wait{out[0], POLLIN, 0};
        const int ready = poll(&wait, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ended = true;
        else
            text.append(buffer, n);
    }
    close(out[0]);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return fail(QStringLiteral("did not answer within %1 ms").arg(limitMs));
    }
    waitpid(pid, nullptr, 0);
    return text;
}

// The display number Xvfb writes on `fd` once it takes connections.
QByteArray ReadDisplayNumber(int fd)
{
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.endsWith('\n') && clock.elapsed() < kStartLimitMs) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 100) <= 0)
            continue;
        char c;
        if (read(fd, &c, 1) != 1)
            break;
        number.append(c);
    }
    return number.trimmed();
}

// How the child `pid` ended ("exit status 1", "signal 11"), reaped; empty while it runs.
QString ExitOf(pid_t& pid)
{
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, WNOHANG) != pid)
        return {};
    pid = -1;
    if (WIFEXITED(status))
        return QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("status %1").arg(status);
}

void Stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);  // a held process takes its SIGTERM only once it runs
    waitpid(pid, nullptr, 0);
    pid = -1;
}

QList<QByteArray> Fields(const QByteArray& xpropLine)
{
    // "NAME(TYPE) = a, b, c" or "NAME(TYPE): window id # 0x1, 0x2"
    const qsizetype at = xpropLine.indexOf(xpropLine.contains('#') ? '#' : '=');
    if (at < 0)
        return {};
    QList<QByteArray> fields = xpropLine.mid(at + 1).split(',');
    for (QByteArray& field : fields)
        field = field.trimmed();
    fields.removeAll(QByteArray());
    return fields;
}

// The display the queries below ask about: the latest one started.
ManagedDisplay* current = nullptr;

// Runs xprop on the current display. A display that is lost, or an xprop that
// does not answer, fails the test (fatally, so that a wait for a window's
// place ends at once) and gives nothing.
QByteArray Xprop(std::vector<const char*> argv)
{
    QString failure = current ? current->error() : QStringLiteral("no display is running");
    QByteArray text;
    if (failure.isEmpty()) {
        argv.insert(argv.begin(), "xprop");
        text = Output(argv, kXpropLimitMs, &failure);
    }
    if (!failure.isEmpty())
        [&] { FAIL() << "the test display: " << failure.toStdString(); }();
    return text;
}

} // namespace

ManagedDisplay::ManagedDisplay()
    : previous_(current), hadDisplay_(qEnvironmentVariableIsSet("DISPLAY")), previousDisplay_(qgetenv("DISPLAY"))
{
    // On a loaded machine a start can fail by chance (openbox has been seen to
    // exit while it takes over a fresh display): a few more starts are made
    // before the test is told.
    constexpr int kStarts = 4;
    QStringList failures;
    for (int attempt = 0; attempt < kStarts; ++attempt) {
        const QString failure = start();
        if (failure.isEmpty()) {
            if (!failures.isEmpty())
                qWarning("The display started at try %d, after: %s", attempt + 1,
                         qPrintable(failures.join(QStringLiteral("; "))));
            current = this;
            return;
        }
        failures << failure;
    }
    error_ = QStringLiteral("the display did not start in %1 tries: %2").arg(kStarts).arg(failures.join(QStringLiteral("; ")));
}

QString ManagedDisplay::error()
{
    // Both were running when the display was taken as ready.
    if (error_.isEmpty()) {
        if (const QString ended = ExitOf(manager_); !ended.isEmpty())
            error_ = QStringLiteral("openbox ended (%1) after the display was ready").arg(ended);
        else if (const QString ended = ExitOf(server_); !ended.isEmpty())
            error_ = QStringLiteral("Xvfb ended (%1) after the display was ready").arg(ended);
    }
    return error_;
}

QString ManagedDisplay::start()
{
    const auto failed = [this](const QString& why) {
        stop();
        return why;
    };
    int number[2];
    if (pipe(number) != 0)
        return QStringLiteral("no pipe for the display number");
    server_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, number[1]);
    close(number[1]);
    if (server_ <= 0) {
        close(number[0]);
        return failed(QStringLiteral("Xvfb could not be started (scripts/install-deps installs it)"));
    }
    const QByteArray display = ReadDisplayNumber(number[0]);
    close(number[0]);
    if (display.isEmpty()) {
        const QString ended = ExitOf(server_);
        return failed(QStringLiteral("Xvfb named no display (%1)").arg(ended.isEmpty() ? QStringLiteral("still running") : ended));
    }
    setenv("DISPLAY", (":" + display).constData(), 1);

    // What openbox says before it ends is kept for the report of a failed start.
    QTemporaryFile managerLog;
    managerLog.open();
    const auto said = [&managerLog] {
        managerLog.seek(0);
        const QByteArray text = managerLog.readAll().trimmed();
        return text.isEmpty() ? QString() : QStringLiteral(", saying \"%1\"").arg(QString::fromLocal8Bit(text.right(300)));
    };
    manager_ = Spawn({"openbox", "--sm-disable"}, -1, QFile::encodeName(managerLog.fileName()));
    if (manager_ <= 0)
        return failed(QStringLiteral("openbox could not be started (scripts/install-deps installs it)"));
    // openbox names itself on the root window once it manages the display.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStartLimitMs) {
        if (Output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, kXpropLimitMs).contains("window id"))
            return {};
        const QString ended = ExitOf(manager_);
        if (!ended.isEmpty())
            return failed(QStringLiteral("openbox ended after %1 ms (%2%3)").arg(clock.elapsed()).arg(ended, said()));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return failed(QStringLiteral("openbox did not manage display :%1 within %2 ms")
                      .arg(QString::fromLatin1(display))
                      .arg(kStartLimitMs));
}

ManagedDisplay::~ManagedDisplay()
{
    stop();
    if (current == this)
        current = previous_;
    if (!hadDisplay_)
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", previousDisplay_.constData(), 1);
}

void ManagedDisplay::stop()
{
    Stop(manager_);
    Stop(server_);
}

QList<WId> StackingOrder()
{
    QList<WId> windows;
    for (const QByteArray& field : Fields(Xprop({"-root", "_NET_CLIENT_LIST_STACKING"})))
        windows << field.toULongLong(nullptr, 16);
    return windows;
}

QStringList WindowStates(WId window)
{
    const QByteArray id = "0x" + QByteArray::number(qulonglong(window), 16);
    QStringList states;
    for (const QByteArray& field : Fields(Xprop({"-id", id.constData(), "_NET_WM_STATE"})))
        states << QString::fromLatin1(field);
    return states;
}

} // namespace guitest
