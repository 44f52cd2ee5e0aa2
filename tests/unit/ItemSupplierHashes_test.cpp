// Whether an entry with an Item and Supplier is in the list, as the list
// changes: over random inserts, changes, removals and reorders of texts
// chosen to share hashes rarely and values often, the hashes always answer
// as reading every entry would.
#include "entries/ItemSupplierHashes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// Notes is filled from the pair, so every entry also carries text outside the two columns; Holds
// must still answer from Item and Supplier alone, as HeldByReading does.
Entry ItemAndSupplier(const std::string& item, const std::string& supplier) {
    Entry entry;
    entry[static_cast<std::size_t>(EntryColumn::Item)] = item;
    entry[static_cast<std::size_t>(EntryColumn::Supplier)] = supplier;
    entry[static_cast<std::size_t>(EntryColumn::Notes)] = item + supplier;  // not part of the pair
    return entry;
}

// The reference answer: a plain scan of every entry comparing both field texts exactly, so "Cake"
// and "cake" are different items, and an empty list gives false.
bool HeldByReading(const EntryList& entries, const std::string& item, const std::string& supplier) {
    for (int i = 0; i < entries.Count(); ++i)
        if (FieldText(entries.At(i), EntryColumn::Item) == item &&
            FieldText(entries.At(i), EntryColumn::Supplier) == supplier)
            return true;
    return false;
}

TEST(ItemSupplierHashesTest, AnswerAsReadingEveryEntryWouldAsTheListChanges) {
    const std::vector<std::string> items{"Cake", "cake", "Chairs", "", " "};
    const std::vector<std::string> suppliers{"Town Bakery", "Hall Hire", "", "town bakery"};
    EntryList entries;
    ItemSupplierHashes hashes;
    entries.AddObserver(&hashes);
    // A fixed seed repeats the same 400 steps on every run, so the step number in a failure
    // message leads back to the same list.
    std::mt19937 random(20261213);
    // anyIndex divides by Count(), so it is only called once kind has ruled out an empty list.
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    auto anyIndex = [&] {
        return static_cast<int>(random() % static_cast<unsigned>(entries.Count()));
    };
    for (int step = 0; step < 400; ++step) {
        // On an empty list only an insert is drawn, because change, remove and reorder each need
        // an existing index.
        const unsigned kind = entries.Count() == 0 ? 0 : random() % 4;
        if (kind == 0) {
            // The position is drawn from 0 to Count() inclusive, so appending after the last entry
            // is also exercised.
            entries.Insert(static_cast<int>(random() % static_cast<unsigned>(entries.Count() + 1)),
                           ItemAndSupplier(pick(items), pick(suppliers)));
        } else if (kind == 1) {
            entries.Change(anyIndex(), ItemAndSupplier(pick(items), pick(suppliers)));
        } else if (kind == 2) {
            entries.Remove(anyIndex());
        } else {
            // A shuffled permutation of every index, drawn from the same generator as the other
            // steps.
            std::vector<int> order(static_cast<std::size_t>(entries.Count()));
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), random);
            entries.Reorder(order);
        }
        // After each step all 5 × 4 = 20 pairs are asked, including empty and blank texts and case
        // variants, so both hits and misses are compared against the scan.
        for (const std::string& item : items)
            for (const std::string& supplier : suppliers)
                ASSERT_EQ(hashes.Holds(entries, item, supplier),
                          HeldByReading(entries, item, supplier))
                    << "step " << step << ": \"" << item << "\", \"" << supplier << '"';
    }
    // hashes is destroyed before entries, so detaching it here keeps the list from holding the
    // observer past its lifetime.
    entries.RemoveObserver(&hashes);
}

}  // namespace
