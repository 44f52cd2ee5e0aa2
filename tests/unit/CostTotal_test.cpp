// The amount a Cost text names, the total's text, and the Total box kept up
// to date by Add, Update, Remove and a load.
#include "entries/CostTotal.h"

#include <optional>
#include <string>

#include "FileFixtures.h"
#include "MainDlgHarness.h"
#include "entries/Amount.h"

namespace {

struct AmountCase {
    const char* cost;
    std::optional<Cents> cents;
};

class AmountOfTest : public ::testing::TestWithParam<AmountCase> {};

TEST_P(AmountOfTest, IsTheFirstNumber) {
    EXPECT_EQ(AmountOf(GetParam().cost), GetParam().cents) << '"' << GetParam().cost << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AmountOfTest,
    ::testing::Values(
        // Plain numbers and words around them.
        AmountCase{"180", 18000}, AmountCase{"0", 0}, AmountCase{"007", 700},
        AmountCase{"about 200 (deposit 50)", 20000}, AmountCase{"200 EUR", 20000},
        AmountCase{"tbd", std::nullopt}, AmountCase{"", std::nullopt},
        AmountCase{"-", std::nullopt}, AmountCase{"free!", std::nullopt},
        // Groups of three, by ",", "." or a space, all split alike.
        AmountCase{"$1,200", 120000}, AmountCase{"1 200", 120000}, AmountCase{"1.200", 120000},
        AmountCase{"1,234,567", 123456700}, AmountCase{"1,234.567", 123400},
        AmountCase{"1,2345", 100}, AmountCase{"1234,567", 123400},
        AmountCase{"12 apples 300", 1200},
        // Decimals: one or two, after "." or ",", never after the group mark.
        AmountCase{"12,5", 1250}, AmountCase{"85.50", 8550}, AmountCase{"0.07", 7},
        AmountCase{"1.200,50 EUR", 120050}, AmountCase{"1,234.5", 123450},
        AmountCase{"1,234,56", 123400}, AmountCase{"180.", 18000}, AmountCase{"180,-", 18000},
        AmountCase{"1.234.567,89", 123456789},
        // A minus just before the number.
        AmountCase{"-50", -5000}, AmountCase{"refund -12,50", -1250}, AmountCase{"$-3", -300},
        AmountCase{"- 50", 5000},
        // Fifteen digits fit; more are no price.
        AmountCase{"999999999999999.99", 99999999999999999},
        AmountCase{"1000000000000000", std::nullopt}, AmountCase{"0000000000000000001", 100},
        // Counted across the groups too, leading zeros left out.
        AmountCase{"1,000,000,000,000,000", std::nullopt}, AmountCase{"0,001", 100},
        AmountCase{"000 999 999 999 999 999", 99999999999999900}));

TEST(FormatAmountTest, GroupsThousandsAndShowsTwoDecimals) {
    const std::vector<std::pair<CentsSum, std::string>> cases{
        {0, "0.00"},
        {5, "0.05"},
        {158000, "1,580.00"},
        {-1250, "-12.50"},
        {99999, "999.99"},
        {100000, "1,000.00"},
        {123456789012, "1,234,567,890.12"},
        {CentsSum{99999999999999999} * 100000, "99,999,999,999,999,999,000.00"},
    };
    for (const auto& [cents, text] : cases) EXPECT_EQ(FormatAmount(cents), text);
}

TEST(CostTotalTest, AddsTakesAwayAndCountsThePricedOnes) {
    CostTotal total;
    EXPECT_EQ(total.Text(0), "0.00 (0 of 0)");
    total.Add("180");
    total.Add("tbd");
    total.Add("$1,200");
    total.Add("200.5");
    EXPECT_EQ(total.Text(4), "1,580.50 (3 of 4)");
    total.Replace("200.5", "free");
    total.Remove("tbd");
    EXPECT_EQ(total.Text(3), "1,380.00 (2 of 3)");
    total.Remove("180");
    total.Remove("$1,200");
    EXPECT_EQ(total.Sum(), 0);
    EXPECT_EQ(total.Priced(), 0);
}

class TotalBoxTest : public MainDlgHarness {
protected:
    CString Total() const { return Shown(IDC_EDIT_TOTAL); }
    void AddPriced(const CString& item, const CString& cost) {
        Entry entry = MakeEntry(item);
        entry[static_cast<size_t>(EntryColumn::Cost)] = cost;
        AddEntry(entry);
    }
};

TEST_F(TotalBoxTest, FollowsAddUpdateAndRemove) {
    EXPECT_EQ(Total(), "0.00 (0 of 0)");
    AddPriced("Cake", "180");
    AddPriced("Band", "$1,200");
    AddPriced("Flowers", "tbd");
    AddPriced("Venue", "200");
    EXPECT_EQ(Total(), "1,580.00 (3 of 4)");

    // Update: Flowers (row 1) gets a price, Venue (row 0) loses one.
    ClickRow(1);
    Type(IDC_EDIT_COST, "95.50");
    Click(IDC_BUTTON_UPDATE);
    EXPECT_EQ(Total(), "1,675.50 (4 of 4)");
    ClickRow(0);
    Type(IDC_EDIT_COST, "maybe");
    Click(IDC_BUTTON_UPDATE);
    EXPECT_EQ(Total(), "1,475.50 (3 of 4)");

    ClickRow(3);  // Cake
    Click(IDC_BUTTON_REMOVE);
    EXPECT_EQ(Total(), "1,295.50 (2 of 3)");
    // Remove with the mark gone changes nothing.
    Click(IDC_BUTTON_REMOVE);
    EXPECT_EQ(Total(), "1,295.50 (2 of 3)");
}

TEST_F(TotalBoxTest, IsTheLoadedFilesTotalAndIsNotStored) {
    AddPriced("Cake", "180");
    AddPriced("Tent", "1.200,50 EUR");
    AddPriced("Chairs", "");
    Close();
    const std::string saved = ReadBytes("hv.dat");
    EXPECT_EQ(saved.find("1,380.50"), std::string::npos);
    EXPECT_EQ(saved.find("TOTAL"), std::string::npos);
    Open();
    EXPECT_EQ(Total(), "1,380.50 (2 of 3)");
}

}  // namespace
