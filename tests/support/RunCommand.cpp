#include "RunCommand.h"

#include <QProcess>

namespace testsupport {

CommandRun RunCommand(const QString& program, const QStringList& arguments, const QByteArray& input, int limitMs)
{
    CommandRun run;
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        run.error = program + QStringLiteral(" did not start");
        return run;
    }
    p.write(input);
    p.closeWriteChannel();
    // A process still running has no exit status yet: QProcess then reports
    // the last one's, a normal exit with status 0.
    if (!p.waitForFinished(limitMs)) {
        p.kill();
        p.waitForFinished(10000);
        run.error = program + QStringLiteral(" was still running after %1 ms: ").arg(limitMs) +
                    QString::fromUtf8(p.readAllStandardError());
        return run;
    }
    run.output = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        run.error = program + QStringLiteral(": ") + QString::fromUtf8(p.readAllStandardError() + run.output);
        return run;
    }
    run.ok = true;
    return run;
}

} // namespace testsupport
