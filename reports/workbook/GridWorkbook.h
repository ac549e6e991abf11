#pragma once

#include "BiffBytes.h"

#include <string>
#include <string_view>
#include <vector>

// A table of texts as a one-sheet workbook, every text in its sheet cell from
// A1 on, the way a spreadsheet takes typed values: a plain whole number
// becomes a number, everything else stays text.
namespace workbook {

// An optional leading "-", then 1 to 15 digits without a leading zero ("0" itself is one).
bool IsPlainWholeNumber(std::string_view text);

// Rows of UTF-8 texts; carriage returns are left out of the texts. Fails for
// a table larger than a sheet.
bool GridWorkbookBytes(const std::vector<std::vector<std::string>>& rows, Bytes& out, std::string& error);

} // namespace workbook
