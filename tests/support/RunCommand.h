#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a command run to its end left.
struct CommandRun {
    // It started, ended on its own within its time and exited with status 0.
    bool ok = false;
    // Why not, naming the program; empty when it was ok.
    QString error;
    // Its standard output.
    QByteArray output;
};

// Runs `program` with `arguments`, `input` on its standard input, for at most
// `limitMs`: a command still running then is killed and counts as failed.
CommandRun RunCommand(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                      int limitMs = 30000);

} // namespace testsupport
