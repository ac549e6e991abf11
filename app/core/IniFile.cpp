#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool isSectionHeader(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'));
}

QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

} // namespace

bool IniFile::load(const QString& path)
{
    lines_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    setText(text);
    return true;
}

void IniFile::setText(const QString& text)
{
    newline_ = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n'))
                   ? QStringLiteral("\r\n")
                   : QStringLiteral("\n");
    QString body = text;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    finalNewline_ = body.isEmpty() || body.endsWith(QLatin1Char('\n'));
    if (body.endsWith(QLatin1Char('\n')))
        body.chop(1);
    lines_ = body.isEmpty() ? QStringList() : body.split(QLatin1Char('\n'));
}

QString IniFile::text() const
{
    QString out = lines_.join(newline_);
    if (finalNewline_ && !lines_.isEmpty())
        out += newline_;
    return out;
}

int IniFile::sectionHeader(const QString& section) const
{
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionHeader(lines_[i]) && sectionName(lines_[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines_.size() && !isSectionHeader(lines_[i]))
        ++i;
    return i;
}

int IniFile::keyLine(const QString& section, const QString& key) const
{
    const int header = sectionHeader(section);
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (isComment(lines_[i]))
            continue;
        const int eq = lines_[i].indexOf(QLatin1Char('='));
        if (eq > 0 && lines_[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const int line = keyLine(section, key);
    if (line < 0)
        return std::nullopt;
    return lines_[line].mid(lines_[line].indexOf(QLatin1Char('=')) + 1).trimmed();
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
    if (v->startsWith(QLatin1Char('$')))
        n = static_cast<int>(v->mid(1).toUInt(&ok, 16));
    else
        n = v->toInt(&ok, 10);
    return ok ? n : fallback;
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

QStringList IniFile::sectionLines(const QString& section) const
{
    QStringList out;
    const int header = sectionHeader(section);
    if (header < 0)
        return out;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (!isComment(lines_[i]))
            out << lines_[i].trimmed();
    return out;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const int line = keyLine(section, key);
    if (line >= 0) {
        // Keep the key as it was spelled.
        const QString& old = lines_[line];
        lines_[line] = old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
        return;
    }
    const QString entry = key + QLatin1Char('=') + value;
    int header = sectionHeader(section);
    if (header < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_ << QString();
        lines_ << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        return;
    }
    // After the section's last non-blank line, so blank separators stay below it.
    int insertAt = sectionEnd(header);
    while (insertAt > header + 1 && lines_[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines_.insert(insertAt, entry);
}

bool IniFile::save(const QString& path, QString* error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.write(text().toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
