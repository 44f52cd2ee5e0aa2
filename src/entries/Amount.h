// The amount an entry's Cost text names, and amounts shown as text. An
// amount is kept in hundredths, so that sums are exact.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Cents = std::int64_t;
// Sums of many amounts: no table the program can hold overflows it.
__extension__ typedef __int128 CentsSum;  // NOLINT(modernize-use-using): needs __extension__

// The first number in the text: digits, optionally grouped in threes by
// ",", "." or a space, optionally followed by one or two decimals after "."
// or ","; a "-" just before it makes it negative. No number, or one too
// large to be a price (more than 15 digits before the decimals), is none.
std::optional<Cents> AmountOf(std::string_view cost);

// "1,580.00", "-12.50", "0.00": groups of three split by ",", two decimals.
std::string FormatAmount(CentsSum cents);
