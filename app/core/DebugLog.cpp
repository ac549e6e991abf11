/*
 * Appends each message as a UTF-8 line to the debug log in the writable data folder when debug is
 * on; a failed append throws.
 */
#include "DebugLog.h"

#include "RunSettings.h"
#include "TextFiles.h"

#include <stdexcept>

void Log(const QString& message)
{
    const RunSettings& settings = AppSettings();
    if (!settings.debug)
        return;
    const FileResult written =
        AppendToFile(WritableFolder(settings) + QLatin1String(kDebugLogName), message.toUtf8() + '\n');
    if (!written)
        throw std::runtime_error(written.error.toStdString());
}
