/*
 * Keeps an INI file as a list of its lines plus an index rebuilt from them. read and setText fill
 * the lines; reindex maps each case-folded section name to its header line, its end and its keys'
 * lines, and the readers look values up through that index. setValue edits or inserts lines and
 * then reindexes, except when it only rewrites an existing key's line, whose position stays valid.
 * text joins the lines with the newline style found on input, and save writes that text.
 */
#include "IniFile.h"

#include "TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Blank covers comment lines too, so neither they nor empty lines are ever reported as malformed.
enum class LineKind { Blank, Header, BrokenHeader, Entry, Other };

// Judged on the trimmed line: "[a" is BrokenHeader, "[a] x" is still a Header, and "=x" is Other
// because the key before the '=' must not be empty.
LineKind kindOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return LineKind::Blank;
    if (t.startsWith(QLatin1Char('[')))
        return t.contains(QLatin1Char(']')) ? LineKind::Header : LineKind::BrokenHeader;
    return t.indexOf(QLatin1Char('=')) > 0 ? LineKind::Entry : LineKind::Other;
}

QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    // The text between the '[' and the first ']', trimmed: "[ Main ] ;x" gives "Main".
    return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
}

QString keyOf(const QString& line)
{
    // Only the first '=' splits, so "a=b=c" has key "a" and value "b=c".
    return line.left(line.indexOf(QLatin1Char('='))).trimmed();
}

} // namespace

FileResult IniFile::read(const QString& path)
{
    // Cleared first, so a failed read leaves an empty editor with no sections.
    lines_.clear();
    wideEncoding_.clear();
    reindex();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileResult::failure(
            QStringLiteral("Cannot open %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return FileResult::failure(
            QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));

    wideEncoding_ = WideTextEncoding(bytes);
    if (!wideEncoding_.isEmpty())
        return FileResult::failure(WideTextEncodingMessage(wideEncoding_, path));

    const QList<QByteArray> raw = SplitTextLines(bytes);
    // CR LF is chosen when any line ends with it or when there is no LF at all (a CR-only or
    // one-line file); "a\nb" keeps LF.
    newline_ = bytes.contains("\r\n") || !bytes.contains('\n') ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // An empty file counts as ending in a newline.
    finalNewline_ = bytes.isEmpty() || bytes.endsWith('\n') || bytes.endsWith('\r');
    lines_.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i)
        lines_.append(DecodeFileText(i == 0 ? WithoutByteOrderMark(raw[i]) : raw[i]));
    reindex();
    return FileResult::success();
}

bool IniFile::load(const QString& path)
{
    return read(path).ok;
}

void IniFile::setText(const QString& text)
{
    // The same newline rules as read, but every line is taken as UTF-8, with no per-line fallback.
    newline_ = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n'))
                   ? QStringLiteral("\r\n")
                   : QStringLiteral("\n");
    finalNewline_ = text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    lines_.clear();
    for (const QByteArray& line : SplitTextLines(text.toUtf8()))
        lines_.append(QString::fromUtf8(line));
    reindex();
}

QString IniFile::text() const
{
    QString out = lines_.join(newline_);
    // With no lines the text is empty, whatever finalNewline_ says.
    if (finalNewline_ && !lines_.isEmpty())
        out += newline_;
    return out;
}

void IniFile::reindex()
{
    sections_.clear();
    malformed_.clear();
    Section* current = nullptr;
    // Keys that land in orphan are dropped with it; entries above the first header, where current
    // is still null, are ignored as well.
    Section orphan;  // keys below a broken header belong to no section
    for (int i = 0; i < lines_.size(); ++i) {
        const LineKind kind = kindOf(lines_[i]);
        switch (kind) {
        case LineKind::Blank:
            break;
        case LineKind::Header: {
            // A header closes the section that is open above it.
            if (current)
                current->end = i;
            const QString name = sectionName(lines_[i]).toCaseFolded();
            if (sections_.contains(name)) {
                // The first section's range stops at this header, and the keys below the repeat go
                // into orphan, so they are never found.
                current = &orphan;  // a repeated section: the first one counts
                orphan = Section();
            } else {
                current = &sections_[name];
                current->header = i;
            }
            break;
        }
        case LineKind::BrokenHeader:
        case LineKind::Other:
            if (malformed_.isEmpty())
                malformed_ = QStringLiteral("line %1: %2").arg(i + 1).arg(lines_[i].trimmed().left(80));
            if (kind == LineKind::BrokenHeader) {
                if (current)
                    current->end = i;
                current = &orphan;
                orphan = Section();
            }
            break;
        case LineKind::Entry:
            if (current) {
                const QString key = keyOf(lines_[i]).toCaseFolded();
                // A repeated key keeps the line of its first appearance.
                if (!current->keys.contains(key))
                    current->keys.insert(key, i);
            }
            break;
        }
    }
    if (current)
        current->end = static_cast<int>(lines_.size());
}

const IniFile::Section* IniFile::section(const QString& name) const
{
    const auto it = sections_.constFind(name.trimmed().toCaseFolded());
    return it == sections_.cend() ? nullptr : &it.value();
}

std::optional<QString> IniFile::value(const QString& sectionName, const QString& key) const
{
    const Section* s = section(sectionName);
    if (!s)
        return std::nullopt;
    const auto it = s->keys.constFind(key.trimmed().toCaseFolded());
    if (it == s->keys.cend())
        return std::nullopt;
    const QString& line = lines_[it.value()];
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    return value(section, key).value_or(fallback);
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    const auto v = value(section, key);
    if (!v)
        return fallback;
    bool ok = false;
    int n = 0;
    // "$1F" reads as 31 through an unsigned parse; "0x1F" or "12abc" fail and give the fallback.
    if (v->startsWith(QLatin1Char('$')))
        n = static_cast<int>(v->mid(1).toUInt(&ok, 16));
    else
        n = v->toInt(&ok, 10);
    return ok ? n : fallback;
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    // Any nonzero number is true; text such as "yes" is no number and gives the fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

QStringList IniFile::sectionLines(const QString& sectionName) const
{
    QStringList out;
    const Section* s = section(sectionName);
    if (!s)
        return out;
    // Unlike the key index, every entry line counts here, repeated keys included.
    for (int i = s->header + 1; i < s->end; ++i)
        if (kindOf(lines_[i]) == LineKind::Entry)
            out << lines_[i].trimmed();
    return out;
}

void IniFile::setValue(const QString& sectionName, const QString& key, const QString& value)
{
    const Section* s = section(sectionName);
    if (s) {
        const auto it = s->keys.constFind(key.trimmed().toCaseFolded());
        if (it != s->keys.cend()) {
            // Keep the key as it was spelled.
            QString& line = lines_[it.value()];
            // Leading blanks and blanks around '=' are dropped, and the value is written
            // untrimmed. No line moves, so no reindex is needed.
            line = keyOf(line) + QLatin1Char('=') + value;
            return;
        }
    }
    const QString entry = key + QLatin1Char('=') + value;
    if (!s) {
        // A blank line separates the new section from a non-blank last line.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_ << QString();
        // The header uses the name as given, neither trimmed nor case-folded.
        lines_ << QLatin1Char('[') + sectionName + QLatin1Char(']') << entry;
    } else {
        // After the section's last non-blank line, so blank separators stay below it.
        int insertAt = s->end;
        // Only empty lines are stepped back over, not comments: with the header at 0 and the lines
        // "a=1" and "" below it (end 3), the entry goes in at 2.
        while (insertAt > s->header + 1 && lines_[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines_.insert(insertAt, entry);
    }
    // The lines below the insertion have moved, so the index is rebuilt.
    reindex();
}

FileResult IniFile::save(const QString& path) const
{
    return WriteFileAtomically(path, text().toUtf8());
}
