#include "DebugLog.h"

#include "RunSettings.h"

#include <QFile>

#include <stdexcept>

void Log(const QString& message)
{
    const RunSettings& settings = AppSettings();
    if (!settings.debug)
        return;
    QFile f(settings.programFolder + QLatin1String(kDebugLogName));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw std::runtime_error("cannot open the debug log: " + f.errorString().toStdString());
    const QByteArray line = message.toUtf8() + '\n';
    if (f.write(line) != line.size())
        throw std::runtime_error("cannot write the debug log: " + f.errorString().toStdString());
}
