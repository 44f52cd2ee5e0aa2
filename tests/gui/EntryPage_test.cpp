// A long list in the Entry table: the tree view holds a page of rows that
// fit, and the scroll bar, the wheel and the keys move that page over the
// whole list, while clicks, the highlight and the core's selection keep
// naming the core's rows.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <fstream>
#include <string>

#include "EntryListView.h"
#include "GeneratedTable.h"
#include "GuiHarness.h"
#include "Text.h"
#include "ui/ResourceIds.h"

namespace {

constexpr int kRows = 500;

GtkTreeView* TreeOf(EntryListView& view) { return GTK_TREE_VIEW(view.GtkGetTreeView()); }

// What the tree view's first row shows in the Item column.
CString FirstShownItem(EntryListView& view) {
    auto* model = dynamic_cast<wxDataViewVirtualListModel*>(view.GetModel());
    if (model == nullptr || model->GetCount() == 0) return {};
    wxVariant item;
    model->GetValue(item, model->GetItem(0), 0);
    return ToCore(item.GetString());
}

GtkAdjustment* ScrollBarOf(EntryListView& view) {
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(view.GetHandle());
    return gtk_range_get_adjustment(GTK_RANGE(gtk_scrolled_window_get_vscrollbar(scrolled)));
}

void PressTreeKey(EntryListView& view, unsigned keyval) {
    GdkEvent* press = gdk_event_new(GDK_KEY_PRESS);
    press->key.keyval = keyval;
    press->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(TreeOf(view)))));
    gboolean handled = FALSE;
    g_signal_emit_by_name(TreeOf(view), "key-press-event", press, &handled);
    gdk_event_free(press);
    Settle();
}

void ClickPageRow(EntryListView& view, int row) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_view_set_cursor(TreeOf(view), path, nullptr, FALSE);
    gtk_tree_path_free(path);
    GdkEvent* release = gdk_event_new(GDK_BUTTON_RELEASE);
    release->button.button = 1;
    release->button.window = GDK_WINDOW(g_object_ref(gtk_tree_view_get_bin_window(TreeOf(view))));
    gboolean handled = FALSE;
    g_signal_emit_by_name(TreeOf(view), "button-release-event", release, &handled);
    gdk_event_free(release);
    Settle();
}

class EntryPageTest : public WidgetTest {
protected:
    void SetUp() override {
        rows = halvenor_support::GenerateRows(kRows, 7);
        std::ofstream("hv.dat", std::ios::binary) << halvenor_support::DataFileText(rows);
    }
    std::vector<Entry> rows;  // top first
};

}  // namespace

TEST_F(EntryPageTest, TheTreeHoldsAPageAndTheScrollBarSpansTheList) {
    RunMainDialog([this](HostedDialog& window, CDialog& dialog) {
        auto& core = static_cast<CMainDlg&>(dialog);
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        ASSERT_NE(view, nullptr);
        Settle();
        ASSERT_EQ(core.m_list.GetItemCount(), kRows);
        const int page = GtkRowCount(*view);
        EXPECT_GT(page, 3);
        EXPECT_LT(page, 60) << "a screenful, not the list";
        EXPECT_EQ(gtk_adjustment_get_upper(ScrollBarOf(*view)), kRows);
        EXPECT_EQ(gtk_adjustment_get_page_size(ScrollBarOf(*view)), page);
        EXPECT_EQ(FirstShownItem(*view), rows[0][kItemColumn]);

        // The scroll bar moves the page; a click then names the core's row.
        gtk_adjustment_set_value(ScrollBarOf(*view), 200);
        Settle();
        EXPECT_EQ(FirstShownItem(*view), rows[200][kItemColumn]);
        ClickPageRow(*view, 2);
        EXPECT_EQ(core.m_list.GetSelectedRow(), 202);
        EXPECT_EQ(Shown(window, IDC_COMBO_ITEM), FromCore(rows[202][kItemColumn]));
        EXPECT_EQ(view->ListRowOf(2), 202);

        // The wheel moves it too, and keeps the selection where it is.
        WheelNotch(*view, true);
        EXPECT_EQ(FirstShownItem(*view), rows[203][kItemColumn]);
        EXPECT_EQ(core.m_list.GetSelectedRow(), 202);
        WheelNotch(*view, false);
        WheelNotch(*view, false);
        EXPECT_EQ(FirstShownItem(*view), rows[197][kItemColumn]);
        // Past the end it stops at the last full page.
        gtk_adjustment_set_value(ScrollBarOf(*view), kRows + 50);
        Settle();
        EXPECT_EQ(FirstShownItem(*view), rows[static_cast<size_t>(kRows - page)][kItemColumn]);
        EXPECT_EQ(GtkRowCount(*view), page);
    });
}

TEST_F(EntryPageTest, KeysMoveTheSelectionOverTheWholeListAndThePageFollows) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        auto& core = static_cast<CMainDlg&>(dialog);
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        ASSERT_NE(view, nullptr);
        Settle();
        const int page = GtkRowCount(*view);
        struct Press {
            unsigned key;
            int selected;  // the core's selected row afterwards
        };
        const Press presses[] = {
            {GDK_KEY_Down, 0},         // no selection yet: the first row
            {GDK_KEY_End, kRows - 1},  // the last row, far off the page
            {GDK_KEY_Up, kRows - 2},
            {GDK_KEY_Page_Up, kRows - 2 - (page - 1)},  // a page less one row
            {GDK_KEY_Home, 0},
            {GDK_KEY_Up, 0},  // stays at the top
            {GDK_KEY_Page_Down, page - 1},
        };
        for (const Press& press : presses) {
            PressTreeKey(*view, press.key);
            EXPECT_EQ(core.m_list.GetSelectedRow(), press.selected) << press.key;
            // The selected row is on the page and highlighted there.
            const wxDataViewItem item = view->GetSelection();
            ASSERT_TRUE(item.IsOk()) << press.key;
            auto* model = dynamic_cast<wxDataViewVirtualListModel*>(view->GetModel());
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(view->ListRowOf(static_cast<int>(model->GetRow(item))), press.selected)
                << press.key;
        }
    });
}

TEST_F(EntryPageTest, ASortAndAFindKeepThePageAndTheSelectionTrue) {
    RunMainDialog([this](HostedDialog& window, CDialog& dialog) {
        auto& core = static_cast<CMainDlg&>(dialog);
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        ASSERT_NE(view, nullptr);
        Settle();
        const int page = GtkRowCount(*view);
        gtk_adjustment_set_value(ScrollBarOf(*view), 100);
        Settle();
        gtk_tree_view_column_clicked(gtk_tree_view_get_column(TreeOf(*view), 0));
        Settle();
        // The page stays at row 100 and shows what the sort put there.
        EXPECT_EQ(FirstShownItem(*view), core.m_list.GetItemText(100, kItemColumn));
        EXPECT_EQ(GtkRowCount(*view), page);

        // A find shows its rows from the top; the count of all stays.
        const CString wanted = rows[321][kItemColumn];
        Type(window, IDC_EDIT_FIND, FromCore(wanted));
        Settle();
        ASSERT_GE(core.m_list.GetItemCount(), 1);
        EXPECT_EQ(FirstShownItem(*view), core.m_list.GetItemText(0, kItemColumn));
        EXPECT_EQ(gtk_adjustment_get_upper(ScrollBarOf(*view)), core.m_list.GetItemCount());
        EXPECT_EQ(GtkRowCount(*view), std::min(page, core.m_list.GetItemCount()));
        Type(window, IDC_EDIT_FIND, "");
        Settle();
        EXPECT_EQ(GtkRowCount(*view), page);
        EXPECT_EQ(gtk_adjustment_get_upper(ScrollBarOf(*view)), kRows);
    });
}

// An Add puts the new entry on top; a page at the top shows it, though the
// selection, which moves down with its row, then leaves the page.
TEST_F(EntryPageTest, AnAddAtTheTopShowsTheNewEntryWhereverTheSelectionGoes) {
    RunMainDialog([this](HostedDialog& window, CDialog& dialog) {
        auto& core = static_cast<CMainDlg&>(dialog);
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        ASSERT_NE(view, nullptr);
        Settle();
        const int page = GtkRowCount(*view);
        ClickPageRow(*view, page - 1);
        ASSERT_EQ(core.m_list.GetSelectedRow(), page - 1);
        Type(window, IDC_COMBO_ITEM, "Balloons");
        Click(window, IDC_BUTTON_ADD);
        Settle();
        EXPECT_EQ(FirstShownItem(*view), "Balloons");
        EXPECT_EQ(core.m_list.GetSelectedRow(), page) << "the selected entry, a row lower";
        EXPECT_FALSE(view->GetSelection().IsOk()) << "it is off the page now";
        // A page scrolled elsewhere keeps its rows when an entry comes in.
        gtk_adjustment_set_value(ScrollBarOf(*view), 50);
        Settle();
        const CString shownBefore = FirstShownItem(*view);
        Type(window, IDC_COMBO_ITEM, "Bunting");
        Click(window, IDC_BUTTON_ADD);
        Settle();
        EXPECT_EQ(FirstShownItem(*view), shownBefore);
        EXPECT_EQ(rows.size() + 2, static_cast<size_t>(core.m_list.GetItemCount()));
    });
}
