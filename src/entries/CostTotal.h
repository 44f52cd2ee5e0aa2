// The running total of the entries' amounts: kept up to date one cost at a
// time as the entries change, so that no command adds them all up again.
#pragma once

#include <string>
#include <string_view>

#include "entries/Amount.h"
#include "entries/EntryList.h"
#include "entries/PackedEntry.h"

class CostTotal : public IEntryListObserver {
public:
    void Add(std::string_view cost);
    // Adds what another total holds: totals of parts of a list, made apart,
    // give the whole list's.
    void Add(const CostTotal& other) {
        m_sum += other.m_sum;
        m_priced += other.m_priced;
    }
    void Remove(std::string_view cost);
    void Replace(std::string_view before, std::string_view after) {
        Remove(before);
        Add(after);
    }

    CentsSum Sum() const { return m_sum; }
    int Priced() const { return m_priced; }  // the entries that have an amount

    // "1,580.00 (3 of 4)" for a table of the given number of entries.
    std::string Text(int entries) const;

    void OnEntryInserted(int, const FieldViews& entry) override { Add(Cost(entry)); }
    void OnEntryChanged(int, const FieldViews& before, const FieldViews& after) override {
        Replace(Cost(before), Cost(after));
    }
    void OnEntryRemoved(int, const FieldViews& removed) override { Remove(Cost(removed)); }
    void OnEntriesReordered(const std::vector<int>&) override {}

private:
    static std::string_view Cost(const FieldViews& entry) {
        return FieldText(entry, EntryColumn::Cost);
    }

    CentsSum m_sum = 0;
    int m_priced = 0;
};
