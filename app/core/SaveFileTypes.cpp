/*
 * Derives save names from dialog filters: the first "(*.ext)" pattern gives the extension that
 * SavePathOfType adds and ChangeFileExtension swaps. Client file names join the name, the time
 * format and a suffix.
 */
#include "SaveFileTypes.h"

#include "TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

QString FilterExtension(const QString& filter)
{
    // Captures from "(*" up to a blank, semicolon or closing bracket, so "All Files (*.*)" gives
    // ".*", which SavePathOfType then skips.
    static const QRegularExpression pattern(QStringLiteral(R"(\(\*(\.[^ ;)]+))"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString ChangeFileExtension(const QString& name, const QString& extension)
{
    // A dot counts only after the last slash or backslash, so "dir.v2/client" with ".csv" becomes
    // "dir.v2/client.csv".
    const qsizetype separator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > separator ? name.left(dot) : name;
    return stem + extension;
}

QString SavePathOfType(const QString& chosen, const QString& filter)
{
    const QString extension = FilterExtension(filter);
    if (extension.isEmpty() || extension.contains(QLatin1Char('*')) || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + extension;
}

QString ProposedSaveName(const QString& clientName, const QDateTime& when, const QString& suffix)
{
    return clientName + when.toString(kSaveTimeFormat) + suffix;
}

int ClientFileNameTailBytes()
{
    qsizetype longestSuffix = 0;
    for (const QString& suffix : kClientFileSuffixes)
        longestSuffix = std::max(longestSuffix, QFile::encodeName(suffix).size());
    // The time is written in ASCII digits, one for each letter of the format.
    return static_cast<int>(kSaveTimeFormat.size() + longestSuffix) + kTemporaryNameExtraBytes;
}

QStringList FilterNames(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList names;
    // Even parts are names and odd parts their patterns: "A (*.a)|*.a|B (*.b)|*.b" gives "A (*.a)"
    // and "B (*.b)".
    for (int i = 0; i < parts.size(); i += 2)
        names << parts.at(i).trimmed();
    return names;
}
