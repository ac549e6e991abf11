/*
 * Turns rows of UTF-8 texts into a one-sheet workbook. Sizes are checked against the sheet limits,
 * each cell's text loses its carriage returns, a plain whole number is stored as a number, and any
 * other non-empty text becomes a text cell.
 */
#include "GridWorkbook.h"

#include "Workbook.h"

#include <algorithm>
#include <charconv>

namespace workbook {

bool IsPlainWholeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    // Fifteen digits at most keeps the value exact in a double; a leading zero, as in "007", keeps
    // the text, so its zeros are not lost.
    if (text.empty() || text.size() > 15)
        return false;
    if (text.front() == '0' && text.size() > 1)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool GridWorkbookBytes(const std::vector<std::vector<std::string>>& rows, Bytes& out, std::string& error)
{
    if (rows.size() > static_cast<std::size_t>(kMaxRows)) {
        error = "the table has more rows than a sheet";
        return false;
    }
    Workbook wb = Workbook::blank();
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() > static_cast<std::size_t>(kMaxColumns)) {
            error = "the table has more columns than a sheet";
            return false;
        }
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            text = rows[r][c];
            // Removing carriage returns turns CRLF line breaks into plain LF ones.
            text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
            const int row = static_cast<int>(r), col = static_cast<int>(c);
            long long number = 0;
            // An empty text leaves the cell empty; "-0" stays text, a spreadsheet would drop its sign.
            if (text.empty())
                continue;
            if (IsPlainWholeNumber(text) && text != "-0" &&
                std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc())
                wb.setNumber(row, col, static_cast<double>(number));
            else
                wb.setText(row, col, text);
        }
    }
    return wb.toBytes(out, error);
}

} // namespace workbook
