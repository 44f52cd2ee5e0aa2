// The check of the written form in two halves at once: wherever the split
// lands, it finds what the check of the whole text finds, and a text that
// is not in the written form fails whole, so that the line reader reads it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "entries/EntryList.h"
#include "storage/DataFile.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// The bytes the program writes for count entries: a long value, a
// non-ASCII one and short ones, in turn.
std::string Written(int count) {
    EntryList list;
    for (int i = 0; i < count; ++i) {
        Entry entry;
        entry[0] = "Item " + std::to_string(i);
        entry[1] = i % 3 == 0   ? std::string(300, 'L')
                   : i % 3 == 1 ? "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\x89"
                                : "Due";
        entry[2] = std::to_string(i * 7);
        entry[7] = i % 2 == 0 ? "" : "ITEM=not a key";
        list.Insert(0, entry);
    }
    return DataFileText(list);
}

struct Found {
    bool written = false;
    std::vector<data_file_detail::WrittenBlock> blocks;
    bool operator==(const Found&) const = default;
};

Found InHalves(std::string_view text, std::size_t splitNear) {
    Found found;
    data_file_detail::WrittenBlocks blocks;
    found.written = data_file_detail::ReadWrittenFormInHalves(text, splitNear, blocks);
    // What is left of a failed check is not used.
    for (std::size_t i = 0; found.written && i < blocks.size(); ++i)
        found.blocks.push_back(blocks[i]);
    return found;
}

// A split past the end finds no block to start the second half: the whole
// text is checked in one pass.
Found Whole(std::string_view text) { return InHalves(text, text.size() + 1); }

// The first `what` in text, or the last, replaced.
std::string Replaced(std::string text, std::string_view what, std::string_view with,
                     bool last = false) {
    const std::size_t at = last ? text.rfind(what) : text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return text.replace(at, what.size(), with);
}

struct Case {
    std::string name;
    std::string text;
    bool written;  // in the written form
    int entries;   // when it is
};

std::vector<Case> Cases() {
    const std::string three = Written(3);
    const std::string many = Written(20);
    std::vector<Case> cases{
        {"no entry", "", false, 0},
        {"the header alone", std::string(data_file_detail::kHeader), false, 0},
        {"one entry", Written(1), true, 1},
        {"two entries", Written(2), true, 2},
        {"three entries", three, true, 3},
        {"many entries", many, true, 20},
        {"an empty line after the header", Replaced(three, "CREATOR=HV 1.0", "CREATOR=HV 1.0\r\n"),
         false, 0},
        {"a block without its empty line",
         Replaced(many, "\r\n\r\nITEM=Item 10\r\n", "\r\nITEM=Item 10\r\n"), false, 0},
        {"two empty lines between blocks",
         Replaced(many, "\r\n\r\nITEM=Item 10\r\n", "\r\n\r\n\r\nITEM=Item 10\r\n"), false, 0},
        {"cut short in the last block", many.substr(0, many.size() - 5), false, 0},
        {"the last line end missing", many.substr(0, many.size() - 2), false, 0},
    };
    // Each fault in the first block (Item 0, Cost 0) and in the last one
    // (Item 19, Cost 133), so that either half holds it.
    for (const auto& [block, item, cost] :
         {std::tuple{"first", "Item 0", "0"}, std::tuple{"last", "Item 19", "133"}}) {
        const std::string costLine = "\r\nCOST="s + cost + "\r\n";
        const std::string costAt = "\r\nCOST="s + cost;
        const std::string itemLine = "ITEM="s + item + "\r\n";
        const std::string in = " in the "s + block + " block";
        cases.push_back(
            {"a trailing blank" + in, Replaced(many, costLine, costAt + " \r\n"), false, 0});
        cases.push_back(
            {"a line feed alone" + in, Replaced(many, costLine, costAt + "\n"), false, 0});
        cases.push_back({"a byte that is not UTF-8" + in,
                         Replaced(many, costLine, costAt + "\xE9\r\n"), false, 0});
        cases.push_back({"an empty Item" + in, Replaced(many, itemLine, "ITEM=\r\n"), false, 0});
        cases.push_back({"a carriage return alone" + in,
                         Replaced(many, costLine, "\r\nCOST=\r" + std::string(cost) + "\r\n"),
                         false, 0});
    }
    // Faults in a value too long to be looked at whole (the first block's
    // Status, and the one of the last block but one) and in the text's last
    // value, which is too near its end.
    const std::string longValue = "STATUS=" + std::string(300, 'L');
    for (const bool last : {false, true}) {
        const std::string in = last ? " near the end" : " at the start";
        cases.push_back({"a trailing blank on a long value" + in,
                         Replaced(many, longValue + "\r\n", longValue + " \r\n", last), false, 0});
        cases.push_back({"a line feed inside a long value" + in,
                         Replaced(many, "STATUS=LLLL", "STATUS=LL\nL", last), false, 0});
        cases.push_back({"a carriage return inside a long value" + in,
                         Replaced(many, "STATUS=LLLL", "STATUS=LL\rL", last), false, 0});
    }
    const std::string lastNotes = "NOTES=ITEM=not a key\r\n";
    cases.push_back({"a trailing blank on the last value",
                     Replaced(many, lastNotes, "NOTES=ITEM=not a key \r\n", true), false, 0});
    cases.push_back({"a line feed inside the last value",
                     Replaced(many, lastNotes, "NOTES=ITEM=not\na key\r\n", true), false, 0});
    return cases;
}

TEST(WrittenFormHalvesTest, WhereverTheSplitLandsTheHalvesFindWhatTheWholeFinds) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Found whole = Whole(c.text);
        ASSERT_EQ(whole.written, c.written);
        if (c.written) {
            ASSERT_EQ(whole.blocks.size(), static_cast<std::size_t>(c.entries));
            for (const data_file_detail::WrittenBlock& block : whole.blocks) {
                ASSERT_EQ(c.text.substr(block.itemStart - 5, 5), "ITEM="sv);
                // The Item's length reaches to its line end.
                ASSERT_EQ(c.text.substr(block.itemStart + block.lengths[0], 2), "\r\n"sv);
            }
        }
        // Every byte as the place to look for the split from: next to the
        // long values, inside the non-ASCII ones, on each line end.
        for (std::size_t near = 0; near <= c.text.size(); ++near) {
            const Found halves = InHalves(c.text, near);
            ASSERT_TRUE(halves == whole) << "split looked for from byte " << near;
        }
    }
}

}  // namespace
