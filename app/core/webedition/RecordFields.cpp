/*
 * Splits the record text into fields and joins fields back into record text. SplitRecordFields
 * walks the text once with a single index: it reads a quoted or a bare field, then skips blanks
 * and at most one delimiter. JoinRecordFields quotes every field, so splitting its output gives
 * the same list.
 */
#include "webedition/RecordFields.h"

namespace {

constexpr char kDelimiter = ':';
constexpr char kQuote = '|';

// Blanks and control characters (NUL included) separate fields outside quotes.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace

std::vector<std::string> SplitRecordFields(std::string_view text)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        while (at < n && IsBlank(text[at]))
            ++at;
    };

    skipBlanks();
    while (at < n) {
        std::string field;
        if (text[at] == kQuote) {
            // Up to the closing quote; a quote that is never closed takes the rest.
            ++at;
            while (at < n) {
                if (text[at] == kQuote) {
                    // A doubled quote inside quotes is one literal quote, so "|a||b|" gives "a|b".
                    if (at + 1 < n && text[at + 1] == kQuote) {
                        field += kQuote;
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += text[at++];
            }
        } else {
            const std::size_t begin = at;
            // A bare field stops at a blank or ":", so "a b" gives two fields. A ":" met at once
            // gives an empty field, so "a::b" gives "a", "", "b".
            while (at < n && !IsBlank(text[at]) && text[at] != kDelimiter)
                ++at;
            field.assign(text.substr(begin, at - begin));
        }
        fields.push_back(std::move(field));

        skipBlanks();
        if (at < n && text[at] == kDelimiter) {
            ++at;
            // Only a ":" that is the very last character adds the trailing empty field. "a: " ends
            // after the blanks with just "a".
            if (at == n)
                fields.emplace_back();
            skipBlanks();
        }
    }
    return fields;
}

std::string JoinRecordFields(const std::vector<std::string>& fields)
{
    std::string out;
    // An empty list gives an empty text, and an empty field is written as "||".
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += kDelimiter;
        out += kQuote;
        for (const char c : fields[i]) {
            if (c == kQuote)
                out += kQuote;
            out += c;
        }
        out += kQuote;
    }
    return out;
}
