/*
 * Reads the build's dotted version text into four numbers: a missing part stays 0, a non-numeric
 * part reads as 0, and parts past the fourth are ignored.
 */
#include "AppVersion.h"

#include <QStringList>

AppVersion ParseVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    int numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        numbers[i] = parts[i].toInt();
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

AppVersion ProgramVersion()
{
    return ParseVersion(QStringLiteral(QUILLON_VERSION));
}
