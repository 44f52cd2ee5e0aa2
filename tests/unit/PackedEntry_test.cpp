// An entry packed into one block gives back each of its eight texts exactly:
// empty ones, long ones, ones with NUL bytes and line breaks, in every
// column.
#include "entries/PackedEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<Entry> Entries() {
    Entry empty;
    Entry full;
    for (std::size_t c = 0; c < full.size(); ++c) full[c] = "text " + std::to_string(c);
    Entry onlyLast;
    onlyLast[kEntryColumnCount - 1] = "the last";
    Entry onlyFirst;
    onlyFirst[0] = "the first";
    Entry odd;
    odd[1] = std::string("a\0b", 3);
    odd[3] = "caf\xC3\xA9\r\nnext line";
    odd[5] = std::string(100000, 'x');
    return {empty, full, onlyLast, onlyFirst, odd};
}

TEST(PackedEntryTest, GivesBackEachTextAsItWas) {
    for (const Entry& entry : Entries()) {
        const PackedEntry packed(entry);
        EXPECT_EQ(packed.Unpacked(), entry);
        EXPECT_TRUE(packed.Holds(entry));
        const FieldViews views = packed.Views();
        for (std::size_t c = 0; c < kEntryColumnCount; ++c) {
            EXPECT_EQ(views[c], entry[c]) << c;
            EXPECT_EQ(packed.Field(c), entry[c]) << c;
        }
    }
}

TEST(PackedEntryTest, HoldsOnlyTheSameTextsInTheSameColumns) {
    Entry entry;
    entry[kItemColumn] = "ab";
    const PackedEntry packed(entry);
    Entry moved;  // the same bytes, split otherwise
    moved[0] = "a";
    moved[1] = "b";
    EXPECT_FALSE(packed.Holds(moved));
    Entry longer = entry;
    longer[7] = " ";
    EXPECT_FALSE(packed.Holds(longer));
}

}  // namespace
