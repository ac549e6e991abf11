#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A small INI file editor that keeps every line as it was: reading finds keys
// in sections (names compared without regard to case), writing changes only the
// line of the key it sets, so comments, order and unknown keys survive.
class IniFile {
public:
    // Reads the file; false when it does not exist or cannot be read (the
    // editor then starts empty).
    bool load(const QString& path);
    void setText(const QString& text);
    QString text() const;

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

    // Writes the lines through a temporary file and renames it over `path`, so a
    // failed write leaves the old file whole. False with `error` set on failure.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    // Index of the section's header line, -1 when absent.
    int sectionHeader(const QString& section) const;
    // One past the section's last line.
    int sectionEnd(int header) const;
    // Index of the key's line inside the section, -1 when absent.
    int keyLine(const QString& section, const QString& key) const;

    QStringList lines_;
    QString newline_ = QStringLiteral("\r\n");
    bool finalNewline_ = true;
};
