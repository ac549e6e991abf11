#include "RemoteRegistry.h"

#include <QProcess>
#include <QProcessEnvironment>

RemoteRegistry::RemoteRegistry(QString host, HostCredentials credentials)
    : host_(std::move(host)), credentials_(std::move(credentials))
{
}

std::optional<RegistryListing> RemoteRegistry::readKey(const QString& keyPath) const
{
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("/dev/null"),  // no local configuration needed
                          QStringLiteral("rpc"),
                          QStringLiteral("registry"),
                          QStringLiteral("enumerate"),
                          QStringLiteral("HKLM\\") + keyPath,
                          QStringLiteral("-S"),
                          host_,
                          QStringLiteral("-U"),
                          credentials_.accountName()};
    if (credentials_.hasDomain())
        arguments << QStringLiteral("-W") << credentials_.domain();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PASSWD"), credentials_.password);
    environment.remove(QStringLiteral("USER"));  // `net` would take a "user%password" from it
    QProcess net;
    net.setProcessEnvironment(environment);
    net.setStandardInputFile(QProcess::nullDevice());  // never wait at a password prompt
    net.setProcessChannelMode(QProcess::SeparateChannels);
    net.start(QStringLiteral("net"), arguments);
    if (!net.waitForStarted(kCallTimeoutMs))
        return std::nullopt;

    QByteArray output;
    while (net.state() != QProcess::NotRunning) {
        if (!net.waitForReadyRead(kCallTimeoutMs) && net.state() != QProcess::NotRunning) {
            net.kill();
            net.waitForFinished();
            return std::nullopt;
        }
        output += net.readAllStandardOutput();
        net.readAllStandardError();
        if (output.size() > kMaxOutputBytes) {
            net.kill();
            net.waitForFinished();
            return std::nullopt;
        }
    }
    output += net.readAllStandardOutput();
    if (net.exitStatus() != QProcess::NormalExit || net.exitCode() != 0 || output.size() > kMaxOutputBytes)
        return std::nullopt;
    return ParseRegistryListing(output);
}
