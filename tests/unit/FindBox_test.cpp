// The find box in the main dialog: what the table shows, that the commands
// act on the entry a row shows, that every count, the report and the file
// still hold every entry, and Escape, Ctrl+F and the count.
#include "FileFixtures.h"
#include "MainDlgHarness.h"
#include "afx/WinApp.h"
#include "storage/DataFile.h"

namespace {

// Added bottom first, since each Add goes on top.
class FindBoxTest : public MainDlgHarness {
protected:
    void SetUp() override {
        MainDlgHarness::SetUp();
        // From the top: Wine, Cake, Chairs, Flowers, Candles.
        for (const Entry& entry : {Entry{"Candles", "Paid", "12", "", "Old Mill"},
                                   Entry{"Flowers", "Booked", "300", "", "Rose Garden"},
                                   Entry{"Chairs", "To do", "", "", "Old Mill"},
                                   Entry{"Cake", "Paid", "250", "", "Town Bakery"},
                                   Entry{"Wine", "Ordered", "90", "", "OLD MILL"}})
            AddEntry(entry);
    }
    // The find is applied on EN_CHANGE, sent here after typing as the edit control would.
    void Find(const CString& text) {
        Type(IDC_EDIT_FIND, text);
        dlg->SendCommand(IDC_EDIT_FIND, EN_CHANGE);
    }
    // Escape as the host sends it, from the control that has the focus.
    bool Escape(int focused) {
        // When the dialog does not consume the key, the host turns Escape into IDCANCEL; the
        // return value says which of the two happened.
        MSG msg{focused, WM_KEYDOWN, VK_ESCAPE, 0};
        if (dlg->PreTranslateMessage(&msg)) return true;
        dlg->SendCommand(IDCANCEL);
        return false;
    }
    std::vector<CString> ShownItems() const {
        std::vector<CString> items;
        for (const Entry& row : Rows()) items.push_back(row[kItemColumn]);
        return items;
    }
    using Items = std::vector<CString>;
};

TEST_F(FindBoxTest, ShowsTheEntriesHoldingTheTextAndCountsThem) {
    EXPECT_EQ(Shown(IDC_STATIC_FOUND), "") << "no find, no count";
    // Matching ignores case: "old mill" finds Old Mill and OLD MILL, 3 of the 5 entries.
    Find("old mill");
    EXPECT_EQ(ShownItems(), (Items{"Wine", "Chairs", "Candles"}));
    EXPECT_EQ(Shown(IDC_STATIC_FOUND), "3 of 5");
    // The whole text must appear, so "old mill c" matches none.
    Find("old mill c");
    EXPECT_EQ(ShownItems(), Items{});
    EXPECT_EQ(Shown(IDC_STATIC_FOUND), "0 of 5");
    Find("");
    EXPECT_EQ(ShownItems(), (Items{"Wine", "Cake", "Chairs", "Flowers", "Candles"}));
    EXPECT_EQ(Shown(IDC_STATIC_FOUND), "");
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "5");
}

TEST_F(FindBoxTest, ARowClickUpdateAndRemoveActOnTheEntryTheRowShows) {
    // Shown rows are Cake then Candles, so row 1 is Candles.
    Find("paid");  // Cake, Candles
    ClickRow(1);
    EXPECT_EQ(ShownEntry()[0], "Candles");
    Type(IDC_EDIT_COST, "15");
    Click(IDC_BUTTON_UPDATE);
    // Row 1 of the found rows is entry 4 of the whole list; the update goes through that mapping.
    EXPECT_EQ(dlg->Entries().Text(4, EntryColumn::Cost), "15") << "Candles, the bottom entry";
    EXPECT_EQ(dlg->Entries().Text(1, EntryColumn::Cost), "250") << "Cake, and nothing else";
    ClickRow(0);
    Click(IDC_BUTTON_REMOVE);
    EXPECT_EQ(ShownItems(), (Items{"Candles"}));
    Find("");
    EXPECT_EQ(ShownItems(), (Items{"Wine", "Chairs", "Flowers", "Candles"}));
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "4");
    // 90 + 300 + 15 = 405.00; Chairs has no cost, so 3 of the 4 entries count toward the total.
    EXPECT_EQ(Shown(IDC_EDIT_TOTAL), "405.00 (3 of 4)");
}

TEST_F(FindBoxTest, AddPutsTheEntryOnTopAndShowsItUntilTheFindChanges) {
    Find("mill");
    // Balloons does not contain "mill", yet it stays shown until the find text changes.
    AddEntry({"Balloons", "", "", "", "Party Shop"});
    EXPECT_EQ(ShownItems(), (Items{"Balloons", "Wine", "Chairs", "Candles"}));
    EXPECT_EQ(dlg->Entries().Text(0, EntryColumn::Item), "Balloons");
    EXPECT_EQ(Shown(IDC_STATIC_FOUND), "4 of 6");
    EXPECT_EQ(Shown(IDC_EDIT_ITEM_COUNT), "6");
    // Changing the find refilters, and Balloons drops out.
    Find("mil");
    EXPECT_EQ(ShownItems(), (Items{"Wine", "Chairs", "Candles"}));
}

TEST_F(FindBoxTest, AHeaderClickSortsEveryEntryAndUndoFollows) {
    Find("c");  // Cake, Chairs, Candles
    // The sort reorders every entry, hidden ones included, and the shown rows follow that order.
    ClickHeader(0);
    EXPECT_EQ(ShownItems(), (Items{"Cake", "Candles", "Chairs"}));
    Find("");
    EXPECT_EQ(ShownItems(), (Items{"Cake", "Candles", "Chairs", "Flowers", "Wine"}));
    Find("c");
    dlg->SendCommand(ID_EDIT_UNDO);
    EXPECT_EQ(ShownItems(), (Items{"Cake", "Chairs", "Candles"}));
    // Row 2 is Candles; after the undo it comes back among the shown rows.
    ClickRow(2);
    Click(IDC_BUTTON_REMOVE);
    dlg->SendCommand(ID_EDIT_UNDO);
    EXPECT_EQ(ShownItems(), (Items{"Cake", "Chairs", "Candles"})) << "the entry comes back shown";
    EXPECT_EQ(dlg->Entries().Count(), 5);
}

TEST_F(FindBoxTest, TheReportAndTheFileHoldEveryEntry) {
    Find("wine");
    // #COUNT# and #DATA# fill the outer template; the inner one is repeated once per entry.
    WriteBytes("ReportOutside.htm", "#COUNT#:#DATA#");
    WriteBytes("ReportInside.htm", "#ITEM#,");
    fake.boxes.Expect(
        "Your Page Has Been Generated.\nYour page was written to:\nreport.htm\nWould "
        "you like to view it?",
        AfxGetAppName(), MB_YESNO | MB_ICONEXCLAMATION, IDNO);
    Click(IDC_BUTTON_LIST);
    // "5:" plus five items, each followed by a comma, is 35 characters, and "<tr>" brings it to
    // 39. All five entries are written, not just Wine.
    EXPECT_EQ(ReadBytes("report.htm").substr(0, 39), "5:Wine,Cake,Chairs,Flowers,Candles,<tr>");
    EXPECT_EQ(ShownEntry()[0], "Candles") << "the bottom entry, though the find hides it";
    Close();
    EntryList saved;
    // Each entry read is inserted at index 0, so only the count is compared, not the order.
    ReadDataText(ReadBytes("hv.dat"), [&saved](Entry e) { saved.Insert(0, std::move(e)); });
    EXPECT_EQ(saved.Count(), 5);
}

TEST_F(FindBoxTest, EscapeEmptiesAFindBoxWithTextAndOtherwiseEndsTheDialog) {
    Find("cake");
    // Outside the find box, Escape ends the dialog even while a find is active.
    EXPECT_FALSE(Escape(IDC_EDIT_NOTES)) << "Escape elsewhere ends the dialog";
    EXPECT_TRUE(dlg->HasEnded());
    StartAfresh();
    for (const char* item : {"b", "a"}) AddEntry(MakeEntry(item));
    Find("a");
    // With text in the find box, Escape is consumed: the text is cleared and every entry is shown.
    EXPECT_TRUE(Escape(IDC_EDIT_FIND));
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_EQ(Shown(IDC_EDIT_FIND), "");
    EXPECT_EQ(ShownItems(), (Items{"a", "b"}));
    EXPECT_EQ(Shown(IDC_STATIC_FOUND), "");
    EXPECT_FALSE(Escape(IDC_EDIT_FIND)) << "an empty find box: Escape ends the dialog";
    EXPECT_TRUE(dlg->HasEnded());
}

TEST_F(FindBoxTest, CtrlFAsksForTheFocusInTheFindBox) {
    // The serial goes up by one with each focus request, so two requests for the same control can
    // be told apart.
    const unsigned long before = dlg->GetFocusRequest().serial;
    dlg->SendCommand(ID_EDIT_FIND);
    EXPECT_EQ(dlg->GetFocusRequest().id, IDC_EDIT_FIND);
    EXPECT_EQ(dlg->GetFocusRequest().serial, before + 1);
}

TEST_F(FindBoxTest, TheFindIsNotKeptButEveryEntryIs) {
    Find("cake");
    // A close and reopen drops the find text, and every entry is shown again.
    Close();
    Open();
    EXPECT_EQ(Shown(IDC_EDIT_FIND), "");
    EXPECT_EQ(ShownItems(), (Items{"Wine", "Cake", "Chairs", "Flowers", "Candles"}));
}

}  // namespace
