/*
 * Holds the address ranges edited by the range dialog. add appends "from - to" only when
 * CheckRangeEntry accepts the pair. save writes every line ending CR LF through
 * WriteFileAtomically. load gathers the file's lines into a local list that replaces lines_ only
 * after every line has passed.
 */
#include "RangeList.h"

#include "AddressRange.h"
#include "TextFiles.h"

#include <QDir>
#include <QFile>

namespace {
// Two dotted addresses with blanks around the dash fit well within this.
constexpr qsizetype kLongestRangeLine = 200;
} // namespace

int RangeList::add(const QString& from, const QString& to)
{
    const int refusal = CheckRangeEntry(from, to);
    if (refusal == 0)
        lines_.append(from + QStringLiteral(" - ") + to);
    return refusal;
}

void RangeList::removeAt(int index)
{
    // An index that is negative or past the end is ignored rather than passed to QStringList.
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
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::failure(QStringLiteral("Cannot open %1: %2").arg(name, file.errorString()));
    // A UTF-16 or UTF-32 file is spotted from its first bytes before any line is decoded.
    if (const QString wide = WideTextEncoding(file.peek(kWideTextLookAhead)); !wide.isEmpty())
        return FileResult::failure(WideTextEncodingMessage(wide, path));
    QStringList lines;
    TextLineReader reader(file);
    QByteArray raw;
    for (int number = 1; reader.readLine(raw); ++number) {
        // Only the first line can carry a byte order mark, so only it is stripped.
        const QString line = DecodeFileText(number == 1 ? WithoutByteOrderMark(raw) : raw);
        if (line.trimmed().isEmpty())
            continue;
        // Each line as the range dialog would take it; the first bad one is told.
        const auto [from, to] = SeparateIntoFromAndTo(line);
        // A line of over 200 characters, one without a dash, or one CheckRangeEntry refuses fails
        // the whole load. The message quotes at most its first 80 characters.
        if (line.size() > kLongestRangeLine || !line.contains(QLatin1Char('-')) || CheckRangeEntry(from, to) != 0)
            return FileResult::failure(
                QStringLiteral("Line %1 of %2 is not an address range (from - to): %3")
                    .arg(number)
                    .arg(name, line.left(80)));
        lines.append(line);
    }
    // A read error after some good lines still fails the load, and lines_ stays untouched.
    if (reader.failed())
        return FileResult::failure(QStringLiteral("Cannot read %1: %2").arg(name, file.errorString()));
    lines_ = lines;
    return FileResult::success();
}
