#pragma once

#include "FileResult.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A small INI file editor that keeps every line as it was: the file is parsed
// once into an index of sections and keys (names compared without regard to
// case; the first of a name wins), and writing changes only the line of the
// key it sets, so comments, order and unknown keys survive.
class IniFile {
public:
    // Reads the file; false when it does not exist or cannot be read (the
    // editor then starts empty). Lines end with CR LF, LF or CR; each line is
    // UTF-8, or else Windows-1252. A file in UTF-16 or UTF-32 is not read.
    bool load(const QString& path);
    // The same, telling why a file that is there could not be read.
    FileResult read(const QString& path);
    // The encoding of a file that the last read refused for it ("UTF-16LE");
    // empty otherwise.
    const QString& wideEncoding() const { return wideEncoding_; }
    void setText(const QString& text);
    QString text() const;

    // The first line that is neither blank, a comment, a "[section]" header
    // nor "name=value", as "line N: text"; empty for a well-formed file. A
    // header without its "]" is such a line, and the keys below it belong to
    // no section until the next header.
    const QString& malformed() const { return malformed_; }

    // Value of `key` in `section`, blanks around it removed; nullopt when absent.
    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    // Decimal (or "$" hexadecimal) integer; `fallback` when absent or no number.
    int readInteger(const QString& section, const QString& key, int fallback) const;
    bool readBool(const QString& section, const QString& key, bool fallback) const;
    // The section's lines "name=value" in file order, without blank and comment lines.
    QStringList sectionLines(const QString& section) const;

    // Replaces the key's line, or adds the key at the end of its section (the
    // section is added at the end of the file when missing).
    void setValue(const QString& section, const QString& key, const QString& value);

    // Writes the lines through a temporary file renamed over `path`, so a
    // failed write leaves the old file whole.
    FileResult save(const QString& path) const;

private:
    struct Section {
        int header = -1;  // line of the header
        int end = 0;      // one past the section's last line
        QHash<QString, int> keys;  // case-folded key -> its line
    };
    void reindex();
    const Section* section(const QString& name) const;

    QStringList lines_;
    QHash<QString, Section> sections_;  // case-folded name -> first section of that name
    QString malformed_;
    QString wideEncoding_;
    QString newline_ = QStringLiteral("\r\n");
    bool finalNewline_ = true;
};
