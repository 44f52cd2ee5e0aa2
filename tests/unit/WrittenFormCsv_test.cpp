// The export of a file in the written form made as the form is checked:
// its bytes are the list's export, however many pieces and halves the
// file is made in, and a fault in any piece leaves the whole file to the
// line reader, with nothing made.
#include "storage/WrittenFormCsv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entries/EntryList.h"
#include "storage/CsvExport.h"
#include "storage/DataFile.h"

namespace {

// count entries of values that need each kind of care in a CSV (quotes, a
// formula guard, accents, nothing), and now and then a value long enough
// for its block to be most of a piece.
EntryList Entries(int count) {
    const std::vector<std::string> awkward{"plain",
                                           "a,b \"c\"",
                                           "=1+2",
                                           "-50",
                                           "+44 20 7946 0958",
                                           "'quoted",
                                           " lead",
                                           "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\x89",
                                           ""};
    EntryList list;
    for (int i = 0; i < count; ++i) {
        Entry entry;
        entry[0] = "Item " + std::to_string(i);
        for (std::size_t c = 1; c < entry.size(); ++c)
            entry[c] = awkward[(static_cast<std::size_t>(i) * 3 + c) % awkward.size()];
        if (i % 200 == 0) entry[7] = std::string(70000, 'L') + ",";
        list.Insert(0, entry);
    }
    return list;
}

struct Made {
    bool made = false;
    int rows = 0;
    std::string bytes;
};

Made MadeFrom(std::string_view text) {
    struct Text {
        std::string bytes;
        void Write(std::string_view piece) { bytes.append(piece); }
    } out;
    WrittenFormCsv csv;
    Made made;
    made.made = csv.Make(text);
    made.rows = csv.Rows();
    if (made.made) csv.WriteTo(out);
    made.bytes = std::move(out.bytes);
    return made;
}

TEST(WrittenFormCsvTest, TheRowsAreTheListsExportInOnePieceOrInMany) {
    // One small piece; more than a megabyte, in two halves of a few pieces;
    // many pieces in each half.
    for (const int count : {1, 3, 200, 12000}) {
        SCOPED_TRACE(count);
        const EntryList list = Entries(count);
        const Made made = MadeFrom(DataFileText(list));
        ASSERT_TRUE(made.made);
        EXPECT_EQ(made.rows, count);
        EXPECT_TRUE(made.bytes == CsvText(list)) << "the CSV differs";
    }
}

TEST(WrittenFormCsvTest, AFaultInAnyPieceLeavesTheFileToTheLineReader) {
    const std::string text = DataFileText(Entries(12000));
    ASSERT_GT(text.size(), std::size_t{4} << 20) << "two halves of several pieces each";
    // A trailing blank after an Item, in the first block, the last, and at
    // many places in between, which fall in every piece.
    std::vector<std::size_t> items;
    for (std::size_t at = text.find("ITEM="); at != std::string::npos;
         at = text.find("ITEM=", at + 1))
        items.push_back(text.find("\r\n", at));
    std::vector<std::size_t> faults;
    for (std::size_t k = 0; k < items.size(); k += items.size() / 40) faults.push_back(items[k]);
    faults.push_back(items.back());
    for (const std::size_t at : faults) {
        SCOPED_TRACE(at);
        std::string faulty = text;
        faulty.insert(at, " ");
        const Made made = MadeFrom(faulty);
        EXPECT_FALSE(made.made);
        EXPECT_EQ(made.rows, 0);
    }
}

TEST(WrittenFormCsvTest, AFileInAnotherFormIsNotMade) {
    const std::string written = DataFileText(Entries(3));
    for (const std::string& text :
         {std::string(), std::string(data_file_detail::kHeader), written.substr(1),
          written.substr(0, written.size() - 2), "\xEF\xBB\xBF" + written}) {
        const Made made = MadeFrom(text);
        EXPECT_FALSE(made.made);
        EXPECT_EQ(made.rows, 0);
    }
}

}  // namespace
