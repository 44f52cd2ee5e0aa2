// The dialog's keys reach the core wherever the focus is, and the Total box
// shows what the core puts in it.
#include <wx/textctrl.h>

#include "DropListBox.h"
#include "GuiHarness.h"
#include "ui/ResourceIds.h"

namespace {

void AddPriced(const HostedDialog& window, const wxString& item, const wxString& cost) {
    Type(window, IDC_COMBO_ITEM, item);
    Type(window, IDC_EDIT_COST, cost);
    Click(window, IDC_BUTTON_ADD);
}

}  // namespace

TEST_F(WidgetTest, UndoAndRedoKeysWorkInAnyFieldAndTheTotalFollows) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        auto& core = static_cast<CMainDlg&>(dialog);
        AddPriced(window, "Cake", "180");
        AddPriced(window, "Band", "$1,200");
        EXPECT_EQ(Shown(window, IDC_EDIT_TOTAL), "1,380.00 (2 of 2)");

        auto* cost = WidgetOf<wxTextCtrl>(window, IDC_EDIT_COST);
        auto* item = WidgetOf<DropListBox>(window, IDC_COMBO_ITEM);
        ASSERT_TRUE(cost != nullptr && item != nullptr);
        Type(window, IDC_EDIT_COST, "half typed");

        struct Press {
            wxWindow* target;
            int key;
            int modifiers;
            int rowsAfter;
        };
        const Press presses[] = {
            {cost, 'Z', wxMOD_CONTROL, 1},                // undo
            {item->Entry(), 'Z', wxMOD_CONTROL, 0},       // undo, from the drop list's field
            {cost, 'Z', wxMOD_CONTROL, 0},                // nothing left to undo
            {cost, 'Y', wxMOD_CONTROL, 1},                // redo
            {cost, 'Z', wxMOD_CONTROL | wxMOD_SHIFT, 2},  // redo
            {cost, 'Z', wxMOD_CONTROL | wxMOD_ALT, 2},    // not a key of the dialog
            {cost, 'Z', wxMOD_NONE, 2},                   // a letter
        };
        for (const Press& press : presses) {
            PressKey(*press.target, press.key, press.modifiers);
            Settle();
            EXPECT_EQ(core.m_list.GetItemCount(), press.rowsAfter)
                << static_cast<char>(press.key) << " with " << press.modifiers;
            EXPECT_EQ(Shown(window, IDC_EDIT_ITEM_COUNT), wxString::Format("%d", press.rowsAfter));
        }
        EXPECT_EQ(Shown(window, IDC_EDIT_TOTAL), "1,380.00 (2 of 2)");
        PressKey(*cost, 'Z', wxMOD_CONTROL);
        Settle();
        EXPECT_EQ(Shown(window, IDC_EDIT_TOTAL), "180.00 (1 of 1)");
        // The fields kept what was typed in them.
        EXPECT_EQ(Shown(window, IDC_EDIT_COST), "half typed");
    });
}
