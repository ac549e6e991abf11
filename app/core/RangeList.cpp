#include "RangeList.h"

#include "AddressRange.h"
#include "TextFiles.h"

#include <QFile>
#include <QSaveFile>

int RangeList::add(const QString& from, const QString& to)
{
    const int refusal = CheckRangeEntry(from, to);
    if (refusal == 0)
        lines_.append(from + QStringLiteral(" - ") + to);
    return refusal;
}

void RangeList::removeAt(int index)
{
    if (index >= 0 && index < lines_.size())
        lines_.removeAt(index);
}

FileResult RangeList::save(const QString& path) const
{
    QByteArray bytes;
    for (const QString& line : lines_)
        bytes += line.toUtf8() + "\r\n";
    return WriteFileAtomically(path, bytes);
}

FileResult RangeList::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::failure(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    QStringList lines;
    while (!file.atEnd()) {
        const QString line = DecodeFileText(StripLineEnd(file.readLine()));
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    if (file.error() != QFileDevice::NoError)
        return FileResult::failure(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    lines_ = lines;
    return FileResult::success();
}
