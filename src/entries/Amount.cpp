/*
 * Reads the first number in a cost text into hundredths, and writes sums back as text. AmountOf
 * walks the digits once: a lead, then groups of three split by one mark, then up to two decimals
 * after the other mark. FormatAmount builds the digits from the lowest up and then puts in the
 * commas.
 */
#include "entries/Amount.h"

#include <algorithm>

namespace {

constexpr int kMaxWholeDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of digits from at on.
std::size_t DigitsAt(std::string_view text, std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && IsDigit(text[at + n])) ++n;
    return n;
}

bool IsGroupMark(char c) { return c == ',' || c == '.' || c == ' '; }
bool IsDecimalMark(char c) { return c == ',' || c == '.'; }

}  // namespace

std::optional<Cents> AmountOf(std::string_view cost) {
    const auto first = std::find_if(cost.begin(), cost.end(), IsDigit);
    if (first == cost.end()) return std::nullopt;
    std::size_t at = static_cast<std::size_t>(first - cost.begin());
    // Only a "-" right before the first digit counts: "- 5" is 500, while "-5" is -500.
    const bool negative = at > 0 && cost[at - 1] == '-';

    // The whole part's digits, its leading zeros left out, as they are
    // taken: a lead, then any groups.
    Cents whole = 0;
    std::size_t significant = 0;
    auto take = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i) {
            const int digit = cost[i] - '0';
            // Leading zeros are skipped, so they do not count toward the 15 digits. Digits past
            // the 15th are counted but not added, which keeps whole below 10^15 and whole * 100
            // inside Cents.
            if (significant == 0 && digit == 0) continue;
            if (++significant <= kMaxWholeDigits) whole = whole * 10 + digit;
        }
    };
    const std::size_t lead = DigitsAt(cost, at);
    take(at, lead);
    at += lead;
    // Groups of three follow a lead of one to three digits, all split by
    // the same mark.
    char groupMark = 0;
    if (lead <= 3) {
        while (at + 4 <= cost.size() && IsGroupMark(cost[at]) &&
               (groupMark == 0 || cost[at] == groupMark) && DigitsAt(cost, at + 1) == 3) {
            groupMark = cost[at];
            take(at + 1, 3);
            at += 4;
        }
    }
    Cents fraction = 0;
    // The decimal mark must differ from the group mark. "1.234,56" takes "." as its group and then
    // ",56", giving 123456; "1.234" alone is 123400, because its "." is taken as a group.
    if (at < cost.size() && IsDecimalMark(cost[at]) && cost[at] != groupMark) {
        const std::size_t decimals = DigitsAt(cost, at + 1);
        // One decimal counts as tenths, so ",5" is 50. More than two decimals leave the fraction
        // at 0.
        if (decimals == 1 || decimals == 2) fraction = Cents{10} * (cost[at + 1] - '0');
        if (decimals == 2) fraction += cost[at + 2] - '0';
    }
    if (significant > kMaxWholeDigits) return std::nullopt;
    const Cents cents = whole * 100 + fraction;
    return negative ? -cents : cents;
}

std::string FormatAmount(CentsSum cents) {
    const bool negative = cents < 0;
    if (negative) cents = -cents;
    const auto hundredths = static_cast<int>(cents % 100);
    CentsSum whole = cents / 100;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    std::string text = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: 158000
        // cents gives "1580", then "1,580.00".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    text += '.';
    text += static_cast<char>('0' + hundredths / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}
