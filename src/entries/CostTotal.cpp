/*
 * Adds and takes back one cost at a time. Texts without an amount change neither the sum nor the
 * priced count, so Remove undoes Add exactly.
 */
#include "entries/CostTotal.h"

void CostTotal::Add(std::string_view cost) {
    if (const auto amount = AmountOf(cost)) {
        m_sum += *amount;
        ++m_priced;
    }
}

void CostTotal::Remove(std::string_view cost) {
    if (const auto amount = AmountOf(cost)) {
        m_sum -= *amount;
        --m_priced;
    }
}

std::string CostTotal::Text(int entries) const {
    return FormatAmount(m_sum) + " (" + std::to_string(m_priced) + " of " +
           std::to_string(entries) + ")";
}
