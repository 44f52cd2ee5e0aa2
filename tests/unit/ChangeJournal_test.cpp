// The journal's bytes: what a journal cut at any byte, or with any byte
// changed, reads as and replays to.
#include "storage/ChangeJournal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneratedTable.h"

namespace {

using halvenor_support::RowsOf;

void Fill(EntryList& entries, const std::vector<Entry>& rows) {
    for (const Entry& row : rows) entries.Insert(entries.Count(), row);
}

Entry Odd(const char* item) {
    Entry entry;
    entry[kItemColumn] = item;
    entry[kDateColumn] = std::string("a\0b", 3);  // a NUL, which no data file line holds
    entry[kNotesColumn] = std::string(300, 'x') + "\xC3\xA9";
    return entry;
}

// A list of five entries, each kind of change made to it, and the journal
// of them with the list after each change.
struct Journaled {
    std::vector<Entry> start = halvenor_support::GenerateRows(5, 3);
    JournalBase base{1234, 0xFEEDFACECAFEBEEFULL};
    std::string bytes;
    std::vector<std::vector<Entry>> after;  // after[k]: the list after k changes

    Journaled() {
        EntryList entries;
        Fill(entries, start);
        JournalRecorder recorder;
        recorder.bytes = JournalStart(base);
        entries.AddObserver(&recorder);
        after.push_back(RowsOf(entries));
        const auto step = [&](auto change) {
            change();
            after.push_back(RowsOf(entries));
        };
        step([&] { entries.Insert(0, Odd("Lanterns")); });
        step([&] { entries.Insert(entries.Count(), Entry{"Last"}); });
        step([&] { entries.Change(2, Odd("Changed")); });
        step([&] { entries.Remove(4); });
        step([&] { entries.Reorder({5, 4, 3, 2, 1, 0}); });
        step([&] { entries.Insert(3, Entry{}); });
        step([&] { entries.Reorder({1, 0, 2, 3, 4, 5, 6}); });
        step([&] { entries.Remove(0); });
        entries.RemoveObserver(&recorder);
        bytes = recorder.bytes;
    }
};

TEST(ChangeJournalTest, ReadWholeItReplaysEveryChange) {
    const Journaled journal;
    const JournalContents contents = ReadJournal(journal.bytes);
    ASSERT_EQ(contents.base, journal.base);
    EXPECT_EQ(contents.changes.size(), journal.after.size() - 1);
    EXPECT_EQ(contents.wholeBytes, journal.bytes.size());
    EXPECT_FALSE(contents.notUnderstood);
    EntryList entries;
    Fill(entries, journal.start);
    EXPECT_EQ(ApplyJournal(entries, contents.changes), contents.changes.size());
    EXPECT_EQ(RowsOf(entries), journal.after.back());
}

TEST(ChangeJournalTest, CutAtAnyByteItReplaysThePrefixOfTheChangesItHoldsWhole) {
    const Journaled journal;
    const std::vector<JournalChange> all = ReadJournal(journal.bytes).changes;
    const std::size_t startBytes = JournalStart(journal.base).size();
    for (std::size_t cut = 0; cut <= journal.bytes.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        const JournalContents contents = ReadJournal(journal.bytes.substr(0, cut));
        if (cut < startBytes) {
            EXPECT_FALSE(contents.base.has_value());
            continue;
        }
        ASSERT_EQ(contents.base, journal.base);
        std::size_t whole = 0;
        while (whole < all.size() && all[whole].end <= cut) ++whole;
        ASSERT_EQ(contents.changes.size(), whole);
        EXPECT_EQ(contents.wholeBytes, whole > 0 ? all[whole - 1].end : startBytes);
        EXPECT_FALSE(contents.notUnderstood);
        EntryList entries;
        Fill(entries, journal.start);
        EXPECT_EQ(ApplyJournal(entries, contents.changes), whole);
        EXPECT_EQ(RowsOf(entries), journal.after[whole]);
    }
}

TEST(ChangeJournalTest, AChangedByteEndsTheJournalBeforeTheRecordThatHoldsIt) {
    const Journaled journal;
    const std::vector<JournalChange> all = ReadJournal(journal.bytes).changes;
    const std::size_t startBytes = JournalStart(journal.base).size();
    for (std::size_t at = 0; at < journal.bytes.size(); ++at) {
        for (const char flip : {'\x01', '\x80', '\xFF'}) {
            std::string bytes = journal.bytes;
            bytes[at] = static_cast<char>(bytes[at] ^ flip);
            const JournalContents contents = ReadJournal(bytes);
            if (at < startBytes) {
                EXPECT_FALSE(contents.base.has_value()) << "byte " << at;
                continue;
            }
            std::size_t before = 0;
            while (before < all.size() && all[before].end <= at) ++before;
            ASSERT_EQ(contents.changes.size(), before) << "byte " << at;
            EntryList entries;
            Fill(entries, journal.start);
            ApplyJournal(entries, contents.changes);
            EXPECT_EQ(RowsOf(entries), journal.after[before]) << "byte " << at;
        }
    }
}

// A change that names no place in the list it is applied to stops the
// replay there. Only the place is checked: over other entries of the same
// count every change applies, which is why a journal names its hv.dat.
struct MisplacedCase {
    const char* name;
    std::vector<Entry> rows;  // the list the journal is applied to
    std::size_t applied;
};

void PrintTo(const MisplacedCase& c, std::ostream* os) { *os << c.name; }

class MisplacedChangeTest : public ::testing::TestWithParam<MisplacedCase> {};

TEST_P(MisplacedChangeTest, StopsTheReplayWhereAChangeDoesNotFit) {
    const Journaled journal;
    const std::vector<JournalChange> all = ReadJournal(journal.bytes).changes;
    EntryList entries;
    Fill(entries, GetParam().rows);
    EXPECT_EQ(ApplyJournal(entries, all), GetParam().applied);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MisplacedChangeTest,
    ::testing::Values(
        // The insert at index 6 is beyond the one entry the first made.
        MisplacedCase{"Empty", {}, 1},
        // The reorder of six is no permutation of seven.
        MisplacedCase{"SixEntries", halvenor_support::GenerateRows(6, 3), 4},
        MisplacedCase{"FiveOtherEntries", halvenor_support::GenerateRows(5, 99), 8}),
    [](const ::testing::TestParamInfo<MisplacedCase>& c) { return std::string(c.param.name); });

TEST(ChangeJournalTest, BytesThatAreNoJournalHoldNothing) {
    for (const std::string& bytes :
         {std::string(), std::string("CREATOR=HV 1.0\r\nITEM=Cake\r\n"), std::string(64, '\0'),
          std::string("HVJRNL1\n") + std::string(40, '\0')}) {
        const JournalContents contents = ReadJournal(bytes);
        EXPECT_FALSE(contents.base.has_value());
        EXPECT_TRUE(contents.changes.empty());
    }
}

}  // namespace
