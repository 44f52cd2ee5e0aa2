// The running total of the entries' amounts: kept up to date one cost at a
// time, so that no command has to add up the whole table again.
#pragma once

#include <string>
#include <string_view>

#include "entries/Amount.h"

class CostTotal {
public:
    void Add(std::string_view cost);
    void Remove(std::string_view cost);
    void Replace(std::string_view before, std::string_view after) {
        Remove(before);
        Add(after);
    }

    CentsSum Sum() const { return m_sum; }
    int Priced() const { return m_priced; }  // the entries that have an amount

    // "1,580.00 (3 of 4)" for a table of the given number of entries.
    std::string Text(int entries) const;

private:
    CentsSum m_sum = 0;
    int m_priced = 0;
};
