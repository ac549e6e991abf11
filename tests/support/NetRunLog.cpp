/*
 * Puts a `net` wrapper first on PATH that appends each run's arguments to a list, then counts
 * matching lines of that list.
 */
#include "NetRunLog.h"

#include <QFile>
#include <QStandardPaths>

NetRunLog::NetRunLog()
    : path_(qgetenv("PATH"))
{
    // The real `net` is looked up before PATH changes, so the wrapper never ends up calling
    // itself.
    const QString net = QStandardPaths::findExecutable(QStringLiteral("net"));
    if (net.isEmpty() || !dir_.isValid())
        return;
    list_ = dir_.filePath(QStringLiteral("runs"));
    // The list is created empty here, so runs() returns 0 rather than -1 before the first run.
    QFile list(list_);
    QFile wrapper(dir_.filePath(QStringLiteral("net")));
    // Arguments joined by blanks: a key name keeps its own blanks, and the
    // commands and options around it stand as words of their own.
    const QByteArray script = QStringLiteral("#!/bin/sh\nprintf ' %s \\n' \"$*\" >> '%1'\nexec '%2' \"$@\"\n").arg(list_, net).toUtf8();
    if (!list.open(QIODevice::WriteOnly) || !wrapper.open(QIODevice::WriteOnly) || wrapper.write(script) != script.size())
        return;
    wrapper.close();
    wrapper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The old PATH stays in path_, and the destructor restores it only when the wrapper was
    // installed.
    qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + path_);
    ready_ = true;
}

NetRunLog::~NetRunLog()
{
    if (ready_)
        qputenv("PATH", path_);
}

int NetRunLog::runs(const QString& command, const QString& key) const
{
    QFile list(list_);
    // -1 tells a caller that the list could not be read, for instance when the constructor stopped
    // early.
    if (!list.open(QIODevice::ReadOnly))
        return -1;
    int count = 0;
    for (const QByteArray& line : list.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QString text = QString::fromUtf8(line);
        if ((command.isEmpty() || text.contains(QLatin1Char(' ') + command + QLatin1Char(' '))) &&
            (key.isEmpty() || text.contains(key)))
            ++count;
    }
    return count;
}
