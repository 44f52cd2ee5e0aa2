// Nothing the user had is lost when the load cannot take a file in whole:
// the file is kept beside hv.dat byte for byte and the window says so,
// while text in other encodings is read whole and nothing is kept.
#include <string>
#include <vector>

#include "KeepingTestSupport.h"

namespace {

using keeping_test::kBackup;
using keeping_test::KeepingTest;
using keeping_test::kTwoEntryFile;

using namespace std::string_literals;

// UTF-8 text of the Basic Multilingual Plane as UTF-16 with its mark.
std::string Utf16(const std::string& utf8, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t c = b;
        size_t length = 1;
        if (b >= 0xE0) {
            c = b & 0x0F;
            length = 3;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            length = 2;
        }
        for (size_t k = 1; k < length; ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        i += length;
        const auto high = static_cast<char>(c >> 8);
        const auto low = static_cast<char>(c & 0xFF);
        out += little ? low : high;
        out += little ? high : low;
    }
    return out;
}

// Files the load cannot take in whole: each is kept byte for byte, the
// window says so once it is up, and the save then writes what was read.
struct UnreadCase {
    const char* name;
    std::string bytes;
    size_t entries;  // what the load still finds
};

void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

class UnreadFileTest : public KeepingTest, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadFileTest, IsKeptBesideAndTheWindowSaysSo) {
    const std::string original = GetParam().bytes;
    WriteBytes("hv.dat", original);
    ExpectKeptNotice(kBackup);
    Open();
    fake.boxes.VerifyAllShown();
    EXPECT_EQ(Rows().size(), GetParam().entries);
    EXPECT_EQ(ReadBytes(kBackup), original);
    AddEntry(MakeEntry("Balloons"));
    Close();
    EXPECT_EQ(ReadBytes(kBackup), original) << "the save changed the kept file";
    EXPECT_NE(ReadBytes("hv.dat").find("ITEM=Balloons\r\n"), std::string::npos);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kBackup}));
    // The next load took the file in whole: nothing more is kept.
    Open();
    EXPECT_EQ(Rows().size(), GetParam().entries + 1);
    Close();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kBackup}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadFileTest,
    ::testing::Values(UnreadCase{"PlainTextWithoutKeys", "Shopping list\nbread\nmilk\n", 0},
                      UnreadCase{"Pdf",
                                 "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\n"
                                 "endobj\nstream\n\x00\x01\x02\xFF\nendstream\n"s,
                                 0},
                      UnreadCase{"Binary",
                                 "\x7F"
                                 "ELF\x02\x01\x01\x00\x00\x00\x00\x03\x00>"s,
                                 0},
                      UnreadCase{"EntriesThenBinary",
                                 kTwoEntryFile + "\x00\x00\x13\x37garbage\x00\n"s, 2},
                      UnreadCase{"Utf16WithALoneSurrogate",
                                 Utf16("ITEM=Cake\r\n", true) + "\x00\xD8\x41\x00"s, 1}),
    [](const ::testing::TestParamInfo<UnreadCase>& c) { return std::string(c.param.name); });

// Files read whole of which some lines had no effect, as a hand edit
// leaves them: each is kept byte for byte, the box counts those lines, and
// the save writes the entries the load found, which the next load
// understands whole.
struct HandEditedCase {
    const char* name;
    std::string bytes;
    const char* passedOver;      // as the box counts them
    std::vector<CString> items;  // of the entries the load finds, top first
};

void PrintTo(const HandEditedCase& c, std::ostream* os) { *os << c.name; }

class HandEditedFileTest : public KeepingTest,
                           public ::testing::WithParamInterface<HandEditedCase> {};

TEST_P(HandEditedFileTest, IsKeptBesideAndTheBoxCountsTheLinesWithoutEffect) {
    const std::string original = GetParam().bytes;
    WriteBytes("hv.dat", original);
    fake.boxes.Expect("Halvenor did not understand " + std::string(GetParam().passedOver) +
                          " of hv.dat. It was kept unchanged as " + kBackup + ".",
                      "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    Open();
    fake.boxes.VerifyAllShown();
    std::vector<CString> items;
    for (const Entry& row : Rows()) items.push_back(row[kItemColumn]);
    EXPECT_EQ(items, GetParam().items);
    EXPECT_EQ(ReadBytes(kBackup), original);
    const std::vector<Entry> rows = Rows();
    Close();
    EXPECT_EQ(ReadBytes(kBackup), original) << "the save changed the kept file";
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kBackup}));
    Open();
    EXPECT_EQ(Rows(), rows);
    Close();
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hv.dat", kBackup}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HandEditedFileTest,
    ::testing::Values(
        HandEditedCase{"LowerCaseKeys",
                       kTwoEntryFile + "\r\nitem=Balloons\r\nstatus=Ordered\r\n",
                       "2 lines",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{
            "LineWithoutEquals", "ITEM=Cake\nAsk for the blue ones\nCOST=5\n", "1 line", {"Cake"}},
        HandEditedCase{"CommentAboveTheHeader",
                       "# prices as of June\r\n" + kTwoEntryFile,
                       "1 line",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{"UnknownKey",
                       kTwoEntryFile + "EMAIL=shop@example.com\r\n",
                       "1 line",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{"SecondNotesLine",
                       kTwoEntryFile + "NOTES=Call first\r\n",
                       "1 line",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{"BlockWithAnEmptyItem",
                       kTwoEntryFile + "\r\nITEM=\r\nSTATUS=Paid\r\nNOTES=Balloons\r\n",
                       "3 lines",
                       {"Caf\xC3\xA9", "Flowers"}},
        HandEditedCase{"SeveralKinds",
                       "CREATOR=HV 1.0\r\nCOST=9\r\nITEM=Cake\r\n# no nuts\r\n\r\n"
                       "ITEM=Tea\r\nEmail=tea@example.com\r\n",
                       "3 lines",
                       {"Tea", "Cake"}}),
    [](const ::testing::TestParamInfo<HandEditedCase>& c) { return std::string(c.param.name); });

// Text in other encodings is read whole: every entry, nothing kept, no box.
struct TextCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class EncodedTextTest : public KeepingTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(EncodedTextTest, LoadsEveryEntryAndKeepsNothing) {
    WriteBytes("hv.dat", GetParam().bytes);
    Open();
    const std::vector<Entry> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][kItemColumn], "Caf\xC3\xA9");
    EXPECT_EQ(rows[1][kItemColumn], "Flowers");
    EXPECT_EQ(rows[1][kNotesColumn], "Deliver by ten");
    Close();
    EXPECT_EQ(ReadBytes("hv.dat"), kTwoEntryFile);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"hv.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, EncodedTextTest,
    ::testing::Values(TextCase{"Utf8WithMark", "\xEF\xBB\xBF" + kTwoEntryFile},
                      TextCase{"Utf16LittleEndian", Utf16(kTwoEntryFile, true)},
                      TextCase{"Utf16BigEndian", Utf16(kTwoEntryFile, false)}),
    [](const ::testing::TestParamInfo<TextCase>& c) { return std::string(c.param.name); });

}  // namespace
