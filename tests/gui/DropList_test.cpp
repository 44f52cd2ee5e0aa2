// The Item and Status boxes: a line the user picks from the drop list, by
// the keys or a click, becomes the core combo box's selection and text,
// and lines the core adds reach the list.
#include <wx/textctrl.h>

#include <vector>

#include "DropListBox.h"
#include "GuiHarness.h"
#include "Text.h"
#include "ui/ResourceIds.h"

namespace {

void AddItem(HostedDialog& window, const wxString& item, const wxString& status) {
    Type(window, IDC_COMBO_ITEM, item);
    Type(window, IDC_COMBO_STATUS, status);
    Click(window, IDC_BUTTON_ADD);
}

constexpr int kNoPick = -2;

struct Pick {
    const char* name;
    int combo;
    wxString typed;  // into the field once the list is open
    std::vector<int> keys;
    int line;  // the core's selection afterwards; kNoPick: as before
    wxString shown;
};

void PrintTo(const Pick& pick, std::ostream* out) { *out << pick.name; }

// Item lines, sorted ignoring case: Band, cake, Flowers. Status lines: Asked, Ordered.
const std::vector<Pick> kPicks{
    {"first line", IDC_COMBO_ITEM, "", {WXK_DOWN, WXK_RETURN}, 0, "Band"},
    {"down twice", IDC_COMBO_ITEM, "", {WXK_DOWN, WXK_DOWN, WXK_RETURN}, 1, "cake"},
    {"down past the end",
     IDC_COMBO_ITEM,
     "",
     {WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN},
     2,
     "Flowers"},
    {"up from none", IDC_COMBO_ITEM, "", {WXK_UP, WXK_RETURN}, 2, "Flowers"},
    {"typed beginning", IDC_COMBO_ITEM, "fl", {WXK_RETURN}, 2, "Flowers"},
    {"typed then down", IDC_COMBO_ITEM, "b", {WXK_DOWN, WXK_RETURN}, 1, "cake"},
    {"status box", IDC_COMBO_STATUS, "", {WXK_DOWN, WXK_DOWN, WXK_RETURN}, 1, "Ordered"},
    {"escape picks nothing", IDC_COMBO_ITEM, "Ca", {WXK_DOWN, WXK_ESCAPE}, kNoPick, "Ca"},
    {"end", IDC_COMBO_ITEM, "", {WXK_END, WXK_RETURN}, 2, "Flowers"},
    {"home after end", IDC_COMBO_ITEM, "", {WXK_END, WXK_HOME, WXK_RETURN}, 0, "Band"},
};

class DropListPick : public WidgetTest, public ::testing::WithParamInterface<Pick> {};

}  // namespace

TEST_P(DropListPick, PickedLineBecomesTheCoreSelectionAndText) {
    const Pick& pick = GetParam();
    RunMainDialog([&pick](HostedDialog& window, CDialog& dialog) {
        AddItem(window, "Flowers", "Ordered");
        AddItem(window, "cake", "Asked");
        AddItem(window, "Band", "Ordered");
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(pick.combo));
        auto* box = WidgetOf<DropListBox>(window, pick.combo);
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(box, nullptr);

        const int before = combo->GetCurSel();
        PressKey(*box->Entry(), WXK_F4);
        ASSERT_TRUE(box->IsListShown());
        if (!pick.typed.empty()) Type(window, pick.combo, pick.typed);
        for (int key : pick.keys) PressKey(*box->Entry(), key);

        EXPECT_FALSE(box->IsListShown());
        EXPECT_EQ(combo->GetCurSel(), pick.line == kNoPick ? before : pick.line);
        EXPECT_EQ(combo->GetWindowText(), ToCore(pick.shown));
        EXPECT_EQ(box->Entry()->GetValue(), pick.shown);
    });
}

INSTANTIATE_TEST_SUITE_P(Keys, DropListPick, ::testing::ValuesIn(kPicks));

// The list, once read, hears of each line the core adds afterwards: the
// new line can be reached and picked.
TEST_F(WidgetTest, LineTheCoreAddsReachesTheOpenedDropList) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        AddItem(window, "Cake", "Asked");
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_COMBO_ITEM));
        auto* box = WidgetOf<DropListBox>(window, IDC_COMBO_ITEM);
        ASSERT_NE(combo, nullptr);
        ASSERT_NE(box, nullptr);
        PressKey(*box->Entry(), WXK_F4);
        ASSERT_TRUE(box->IsListShown());
        PressKey(*box->Entry(), WXK_ESCAPE);
        ASSERT_FALSE(box->IsListShown());

        AddItem(window, "Tent", "Asked");
        AddItem(window, "Music", "Asked");
        // Lines: Cake, Music, Tent; the alt-down toggle opens the list too.
        PressKey(*box->Entry(), WXK_DOWN, wxMOD_ALT);
        ASSERT_TRUE(box->IsListShown());
        for (int key : {WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_RETURN}) PressKey(*box->Entry(), key);
        EXPECT_EQ(combo->GetCurSel(), 2);
        EXPECT_EQ(box->Entry()->GetValue(), "Tent");
    });
}
