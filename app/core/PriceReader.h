#pragma once

#include <QString>

#include <optional>

// The amount of a price cell, read the same way whatever the session's
// locale. A scan file carries its price cells in the currency format of the
// locale it was priced under ("$0.01200", "0,01200 €", "(€ 0,30000)",
// "−0,30000 kr", "1,5E2") and is opened on machines set up otherwise, so the
// text itself has to tell the amount:
//  - a currency symbol of any locale may stand before or after the number,
//    with blanks, and a sign before or after the symbol; an amount between
//    parentheses is negative;
//  - a lone "." or "," is the decimal mark ("0,125" is 0.125 under every
//    locale), unless exactly three digits follow it and one to three digits
//    not led by a 0 stand before it: "1,234", "$1,000" and "1.000" may as well
//    be a grouped thousand, so their amount is not known for sure. The
//    program writes five decimals, or the scientific form, which is never
//    grouped. Where both marks occur, the last one is the decimal mark and
//    the other groups thousands; one of them repeated groups a whole number.
//    Blanks and apostrophes only ever group;
//  - an exponent may follow ("1,5E2" is 150, "1,234E3" is 1234).
// An empty text is no price and reads as 0. Anything else that is no such
// amount (a word, two symbols, groups of the wrong size as in "1,234,5", a
// possible thousand) gives nothing: its amount is not known for sure.
std::optional<double> ReadPriceText(const QString& text);
