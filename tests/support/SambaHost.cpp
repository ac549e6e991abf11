/*
 * Runs a private Samba host on loopback with its own configuration, folders and one user, and
 * drives it through the Samba command-line tools. The constructor writes smb.conf and an auth
 * file, adds the user, starts smbd and samba-dcerpcd, then waits step by step until the registry,
 * a share, the spooler and each printer's key answer; running_ holds the outcome. Every tool call
 * goes through run(), which records the last failure in error_, while runUntilDone() retries one
 * until a time limit. Processes of this host are found through /proc by the configuration path on
 * their command line, which is how the destructor and the registry controls reach them.
 */
#include "SambaHost.h"

#include "RunCommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every Samba process of one host names its configuration file on its command
// line; the RPC helpers outlive smbd, so they are found this way.
QList<pid_t> ProcessesNaming(const QString& text)
{
    // The test process's own entry is skipped; the result may include any process whose command
    // line holds the text.
    QList<pid_t> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok || pid == getpid())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // The file's bytes include the zero bytes between arguments, so the text may match within
        // any single argument.
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text.toUtf8()))
            pids.append(pid);
    }
    return pids;
}

}  // namespace

SambaHost::SambaHost(const QStringList& printers)
{
    const QString d = dir_.path();
    for (const char* sub : {"private", "lock", "state", "cache", "pid", "ncalrpc", "log", "c", "spool"})
        QDir(d).mkpath(QString::fromLatin1(sub));
    ::chmod(QFile::encodeName(d + QStringLiteral("/spool")).constData(), 01777);

    QString conf = QStringLiteral(
                       "[global]\n workgroup = WORKGROUP\n netbios name = TESTHOST\n server role = standalone server\n"
                       " interfaces = 127.0.0.1/8\n bind interfaces only = yes\n smb ports = 445\n"
                       " private dir = D/private\n lock directory = D/lock\n state directory = D/state\n"
                       " cache directory = D/cache\n pid directory = D/pid\n ncalrpc dir = D/ncalrpc\n"
                       " log file = D/log/%m.log\n passdb backend = tdbsam\n rpc start on demand helpers = no\n"
                       " disable spoolss = no\n load printers = no\n printing = bsd\n printcap name = /dev/null\n"
                       "[c$]\n path = D/c\n read only = no\n")
                       .replace(QStringLiteral("D/"), d + QLatin1Char('/'));
    for (const QString& printer : printers)
        conf += QStringLiteral("[%1]\n path = %2/spool\n printable = yes\n").arg(printer, d);
    conf_ = d + QStringLiteral("/smb.conf");
    authFile_ = d + QStringLiteral("/auth");
    {
        QFile f(conf_);
        f.open(QIODevice::WriteOnly);
        f.write(conf.toUtf8());
        QFile a(authFile_);
        a.open(QIODevice::WriteOnly);
        a.write(QStringLiteral("username = %1\npassword = %2\n").arg(kUser, kPassword).toUtf8());
        // Owner-only access on the credentials file; the open and write results are not checked.
        a.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // smbpasswd -s reads the new password twice from standard input, once per line.
    const QByteArray passwords = QByteArray(kPassword) + '\n' + kPassword + '\n';
    if (!run(QStringLiteral("smbpasswd"), {"-c", conf_, "-a", "-s", kUser}, passwords) ||
        !run(QStringLiteral("smbd"), {"-s", conf_, "-D"}) ||
        !run(QStringLiteral("/usr/libexec/samba/samba-dcerpcd"), {"-s", conf_, "--libexec-rpcds", "-D"}))
        return;

    // The daemons answer piece by piece (on a loaded machine the registry may
    // answer before the shares and the spooler): each step is tried until it
    // succeeds or its time is up. Touching each printer over the spooler makes
    // its registry key appear.
    running_ = waitForRegistry() &&
               run(QStringLiteral("pdbedit"), {"-s", conf_, "-P", "bad lockout attempt", "-C", "1000"}) &&
               runUntilDone(QStringLiteral("smbclient"), {"-s", "/dev/null", QStringLiteral("//%1/c$").arg(kAddress),
                                                          "-A", authFile_, "-c", "ls"});
    for (const QString& printer : printers)
        running_ = running_ && runUntilDone(QStringLiteral("rpcclient"),
                                            {"-s", conf_, kAddress, "-A", authFile_, "-c",
                                             QStringLiteral("setprinter \"%1\" \"%1 comment\"").arg(printer)});
    // A printer's key may appear a little after its setprinter has returned.
    for (const QString& printer : printers)
        running_ = running_ &&
                   runUntilDone(QStringLiteral("net"),
                                {"-s", "/dev/null", "rpc", "registry", "enumerate",
                                 QStringLiteral("HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + printer,
                                 "-S", kAddress, "-A", authFile_});
}

SambaHost::~SambaHost() { stopAll(); }

bool SambaHost::createKey(const QString& key)
{
    return run(QStringLiteral("net"), {"-s", "/dev/null", "rpc", "registry", "createkey", QStringLiteral("HKLM\\") + key,
                                       "-S", kAddress, "-A", authFile_});
}

bool SambaHost::setValue(const QString& key, const QString& name, const QString& value)
{
    return run(QStringLiteral("net"), {"-s", "/dev/null", "rpc", "registry", "setvalue", QStringLiteral("HKLM\\") + key,
                                       name, "sz", value, "-S", kAddress, "-A", authFile_});
}

bool SambaHost::setPrinterValueBytes(const QString& printer, const QString& name, const QByteArray& utf16)
{
    // The printers' keys under Control\Print are kept under this key.
    QByteArray reg = "Windows Registry Editor Version 5.00\n\n"
                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Print\\Printers\\" +
                     printer.toUtf8() + "]\n\"" + name.toUtf8() + "\"=hex(1):";
    for (qsizetype i = 0; i < utf16.size(); ++i)
        reg += (i ? "," : "") + QByteArray::number(uchar(utf16[i]), 16).rightJustified(2, '0');
    const QString file = dir_.path() + QStringLiteral("/value.reg");
    {
        QFile f(file);
        // `net registry import` takes a value's line only once a line follows it.
        if (!f.open(QIODevice::WriteOnly) || f.write(reg + "\n\n") != reg.size() + 2) {
            error_ = QStringLiteral("cannot write ") + file;
            return false;
        }
    }
    // Imports through the host's configuration with no -S, so the value is written to the registry
    // files directly rather than over RPC.
    return run(QStringLiteral("net"), {"-s", conf_, "registry", "import", file});
}

QList<pid_t> SambaHost::rpcProcesses() const
{
    QList<pid_t> pids;
    for (pid_t pid : ProcessesNaming(conf_)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray command = cmdline.readAll();
        // Only the RPC daemon and its helpers are kept; smbd, which also names the configuration,
        // is left out.
        if (command.contains("dcerpcd") || command.contains("rpcd_"))
            pids.append(pid);
    }
    return pids;
}

bool SambaHost::holdRegistry(bool hold)
{
    bool any = false;
    for (pid_t pid : rpcProcesses())
        any = ::kill(pid, hold ? SIGSTOP : SIGCONT) == 0 || any;
    return any;
}

bool SambaHost::stopRegistry()
{
    for (int round = 0; round < 50; ++round) {
        const QList<pid_t> pids = rpcProcesses();
        if (pids.isEmpty())
            return round > 0;
        for (pid_t pid : pids) {
            ::kill(pid, round < 30 ? SIGTERM : SIGKILL);
            ::kill(pid, SIGCONT);
        }
        QThread::msleep(100);
    }
    error_ = QStringLiteral("the RPC services did not stop");
    return false;
}

bool SambaHost::startRegistry()
{
    // Starts the daemon again and returns true only once the registry answers an enumerate.
    return run(QStringLiteral("/usr/libexec/samba/samba-dcerpcd"), {"-s", conf_, "--libexec-rpcds", "-D"}) &&
           waitForRegistry();
}

bool SambaHost::waitForRegistry()
{
    return runUntilDone(QStringLiteral("net"), {"-s", "/dev/null", "rpc", "registry", "enumerate",
                                                "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Print", "-S", kAddress,
                                                "-A", authFile_});
}

bool SambaHost::runUntilDone(const QString& program, const QStringList& arguments)
{
    // Retries every 200 ms until kStartLimitMs has passed, and on giving up prefixes the last
    // failure with the limit in seconds.
    const QDeadlineTimer deadline(kStartLimitMs);
    while (!run(program, arguments)) {
        if (deadline.hasExpired()) {
            error_ = QStringLiteral("within %1 s: ").arg(kStartLimitMs / 1000) + error_;
            return false;
        }
        QThread::msleep(200);
    }
    // After a success, error_ is cleared, so failures of earlier tries do not linger.
    error_.clear();
    return true;
}

int SambaHost::badPasswordCount()
{
    const testsupport::CommandRun account =
        testsupport::RunCommand(QStringLiteral("pdbedit"), {"-s", conf_, "-L", "-v", kUser});
    for (const QByteArray& line : account.output.split('\n'))
        if (line.startsWith("Bad password count"))
            return line.mid(line.indexOf(':') + 1).trimmed().toInt();
    return -1;
}

bool SambaHost::run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    const testsupport::CommandRun done = testsupport::RunCommand(program, arguments, input);
    if (!done.ok)
        error_ = done.error;
    return done.ok;
}

void SambaHost::stopAll()
{
    // At most 20 rounds of 100 ms: SIGTERM for the first 10, then SIGKILL, returning as soon as no
    // process names the configuration.
    for (int round = 0; round < 20; ++round) {
        const QList<pid_t> pids = ProcessesNaming(conf_);
        if (pids.isEmpty())
            return;
        for (pid_t pid : pids) {
            ::kill(pid, round < 10 ? SIGTERM : SIGKILL);
            ::kill(pid, SIGCONT);  // a held process takes its SIGTERM only once it runs
        }
        QThread::msleep(100);
    }
}
