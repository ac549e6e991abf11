/*
 * Runs one `net rpc registry` process per request against a single host and hands its standard
 * output to the RegistryListing parsers. Every public reader goes through run, which looks at the
 * shared stop flag before starting the process and while it runs. Any failure gives nothing.
 */
#include "RemoteRegistry.h"

#include "RegistryListing.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

RemoteRegistry::RemoteRegistry(QString host, HostCredentials credentials, const std::atomic<bool>* stop)
    : host_(std::move(host)), credentials_(std::move(credentials)), stop_(stop)
{
}

std::optional<QStringList> RemoteRegistry::subKeys(const QString& keyPath) const
{
    const std::optional<QByteArray> output = run({QStringLiteral("enumerate"), QStringLiteral("HKLM\\") + keyPath});
    if (!output)
        return std::nullopt;
    return ParseSubKeyNames(*output);
}

QString RemoteRegistry::stringValue(const QString& keyPath, const QString& name) const
{
    return readValue(keyPath, name).value_or(QString());
}

std::optional<QString> RemoteRegistry::readValue(const QString& keyPath, const QString& name) const
{
    const std::optional<QByteArray> output =
        run({QStringLiteral("getvalue"), QStringLiteral("HKLM\\") + keyPath, name});
    // An unprinted string gives nothing. Output that ParseStringValue cannot read, such as a
    // DWORD, gives an empty string instead, so a value that is present but not a string is not
    // reported as missing.
    if (!output || IsUnprintedString(*output))
        return std::nullopt;
    return ParseStringValue(*output).value_or(QString());
}

std::optional<QList<ListedValue>> RemoteRegistry::listedValues(const QString& keyPath) const
{
    const std::optional<QByteArray> output = run({QStringLiteral("enumerate"), QStringLiteral("HKLM\\") + keyPath});
    if (!output)
        return std::nullopt;
    return ParsePlainValueListing(*output);
}

std::optional<QByteArray> RemoteRegistry::run(const QStringList& request) const
{
    if (stopped())
        return std::nullopt;
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("/dev/null"),  // no local configuration needed
                          QStringLiteral("rpc"), QStringLiteral("registry")};
    arguments << request << QStringLiteral("-S") << host_ << NetAccountArguments(credentials_);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PASSWD"), credentials_.password);
    environment.remove(QStringLiteral("USER"));  // `net` would take a "user%password" from it
    // The output is read by its English labels, which `net` translates.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QProcess net;
    net.setProcessEnvironment(environment);
    net.setStandardInputFile(QProcess::nullDevice());  // never wait at a password prompt
    net.setProcessChannelMode(QProcess::SeparateChannels);
    net.start(QStringLiteral("net"), arguments);
    if (!net.waitForStarted(kCallTimeoutMs))
        return std::nullopt;

    QByteArray output;
    QElapsedTimer silence;
    silence.start();
    // The time-out counts silence, not total time: each chunk of output restarts it, so a slow but
    // steady enumeration is not cut off.
    while (net.state() != QProcess::NotRunning) {
        // Short waits, so that a stop ends the call at once rather than after its time-out.
        if (net.waitForReadyRead(kStopPollMs))
            silence.restart();
        output += net.readAllStandardOutput();
        // Standard error is read and thrown away, so its buffer does not grow while the call runs.
        net.readAllStandardError();
        if (stopped() || output.size() > kMaxOutputBytes ||
            (silence.hasExpired(kCallTimeoutMs) && net.state() != QProcess::NotRunning)) {
            // A killed process is waited for before returning, so none is left running.
            net.kill();
            net.waitForFinished();
            return std::nullopt;
        }
    }
    // Output written just before the process exits is collected here, and the size cap is checked
    // again with it included.
    output += net.readAllStandardOutput();
    if (net.exitStatus() != QProcess::NormalExit || net.exitCode() != 0 || output.size() > kMaxOutputBytes)
        return std::nullopt;
    return output;
}
