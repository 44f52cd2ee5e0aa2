// The window's load reads hv.dat on a thread of its own and hands the
// entries over packed: it must give the very list, and the very read, that
// reading on one thread gives, and end cleanly when either side fails.
#include "storage/DataFileLoad.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "FileFixtures.h"
#include "HangGuard.h"
#include "SameRead.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// More entries than one handover carries, every one distinct.
std::string ManyEntries(int count) {
    EntryList list;
    for (int i = 0; i < count; ++i) {
        Entry entry;
        FieldText(entry, EntryColumn::Item) = "Item " + std::to_string(i);
        FieldText(entry, EntryColumn::Cost) = std::to_string(i % 97) + ".50";
        FieldText(entry, EntryColumn::Notes) = i % 3 == 0 ? "Caf\xC3\xA9" : "";
        list.Insert(0, entry);
    }
    return DataFileText(list);
}

struct Loaded {
    DataFileRead read;
    std::string bytes;  // the list as a save would write it
};

Loaded OnOneThread(const std::string& path) {
    EntryList list;
    Loaded loaded;
    loaded.read = ReadDataFile(path, [&list](const Entry& entry) { list.Insert(0, entry); });
    loaded.bytes = DataFileText(list);
    return loaded;
}

Loaded OnTwoThreads(const std::string& path) {
    EntryList list;
    Loaded loaded;
    loaded.read =
        ReadDataFilePacked(path, [&list](PackedEntry entry) { list.Insert(0, std::move(entry)); });
    loaded.bytes = DataFileText(list);
    return loaded;
}

class DataFileLoadTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = MakeTempFolder(fs::temp_directory_path(), "halvenor-load"); }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path() const { return (m_folder / "hv.dat").string(); }

private:
    fs::path m_folder;
};

TEST_F(DataFileLoadTest, GivesTheListAndTheReadThatOneThreadGives) {
    const HangGuard guard(60);
    const std::vector<std::pair<const char*, std::string>> files{
        {"many entries", ManyEntries(5000)},
        {"hand-edited",
         "COST=1 before any item\r\nITEM=Caf\xE9\r\nSTATUS=a\r\nSTATUS=b\r\n"
         "UNKNOWN=x\r\n\r\nITEM=\r\nNOTES=no item\r\nITEM=Nul\r\nNOTES=a\0b"s},
        {"UTF-16",
         "\xFF\xFE"
         "I\0T\0E\0M\0=\0W\0\r\0\n\0"s},
        {"NUL in a key", "ITEM=A\r\nNO\0TES=b\r\n"s},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        WriteBytes(Path(), bytes);
        const Loaded one = OnOneThread(Path());
        const Loaded two = OnTwoThreads(Path());
        EXPECT_EQ(two.bytes, one.bytes);
        ExpectSameRead(two.read, one.read);
        EXPECT_EQ(two.read.report.digest, one.read.report.digest);
    }
    // The comparison is only worth something if the files hold entries.
    WriteBytes(Path(), ManyEntries(5000));
    EXPECT_EQ(OnTwoThreads(Path()).read.entries, 5000);
}

TEST_F(DataFileLoadTest, AMissingFileIsCreatedAndANamedPipeIsLeftAlone) {
    const HangGuard guard(60);
    const Loaded created = OnTwoThreads(Path());
    EXPECT_TRUE(created.read.opened);
    EXPECT_EQ(created.read.entries, 0);
    EXPECT_TRUE(fs::is_regular_file(Path()));

    fs::remove(Path());
    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    const Loaded pipe = OnTwoThreads(Path());
    EXPECT_FALSE(pipe.read.opened);
    EXPECT_NE(pipe.read.report.special, nullptr);
    EXPECT_TRUE(fs::is_fifo(Path()));
}

TEST_F(DataFileLoadTest, AFailureOfTheTakerEndsTheReadAndReachesTheCaller) {
    const HangGuard guard(60);
    WriteBytes(Path(), ManyEntries(20000));
    int taken = 0;
    EXPECT_THROW(ReadDataFilePacked(Path(),
                                    [&taken](PackedEntry) {
                                        if (++taken == 3000) throw std::runtime_error("full");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(taken, 3000) << "no entry is handed over after the failure";
    // Nothing of the abandoned read is left behind to disturb the next.
    EXPECT_EQ(OnTwoThreads(Path()).read.entries, 20000);
}

}  // namespace
