#pragma once

#include <string>
#include <string_view>
#include <vector>

// Fields of the connection record's text: separated by ":", with "|" as the
// quote character. A field enclosed in "|" may hold ":" and blanks, and a
// doubled "|" inside stands for one. Outside quotes a blank or a control
// character also ends a field; blanks before a field are skipped.

// Splits `text` into its fields ("a b:c" gives "a", "b", "c"; "|a b|:c" gives
// "a b", "c"; a text ending with ":" ends with an empty field).
std::vector<std::string> SplitRecordFields(std::string_view text);

// Joins fields so that SplitRecordFields gives them back unchanged: each one
// quoted, its "|" doubled.
std::string JoinRecordFields(const std::vector<std::string>& fields);
