// A long drop list: the tree view holds a page of the lines, and the keys,
// the scroll bar, the wheel and typing move that page over the whole list,
// while the highlight, a click and a pick keep naming the core's lines.
#include <gtk/gtk.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DropListBox.h"
#include "GeneratedTable.h"
#include "GuiHarness.h"
#include "Text.h"
#include "ui/ResourceIds.h"

namespace {

constexpr int kLines = 500;

// Line i of the sorted Item list.
CString ItemLine(int i) {
    char text[24];
    std::snprintf(text, sizeof text, "Line %04d", i);
    return text;
}

GtkTreeView* TreeOf(DropListBox& box) { return GTK_TREE_VIEW(box.ListView()->GtkGetTreeView()); }

// The texts the tree view holds, top first.
std::vector<CString> HeldLines(DropListBox& box) {
    std::vector<CString> lines;
    auto* model = dynamic_cast<wxDataViewVirtualListModel*>(box.ListView()->GetModel());
    if (model == nullptr) return lines;
    for (unsigned row = 0; row < model->GetCount(); ++row) {
        wxVariant text;
        model->GetValue(text, model->GetItem(row), 0);
        lines.push_back(ToCore(text.GetString()));
    }
    return lines;
}

// The texts the list ought to show from its first line on.
std::vector<CString> LinesFrom(int first, int count) {
    std::vector<CString> lines;
    for (int i = first; i < first + count && i < kLines; ++i) lines.push_back(ItemLine(i));
    return lines;
}

// The text of the tree view's selected line, or nothing.
CString SelectedText(DropListBox& box) {
    const wxDataViewItem item = box.ListView()->GetSelection();
    if (!item.IsOk()) return {};
    wxVariant text;
    box.ListView()->GetModel()->GetValue(text, item, 0);
    return ToCore(text.GetString());
}

GtkAdjustment* ScrollBarOf(DropListBox& box) {
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(box.ListView()->GetHandle());
    return gtk_range_get_adjustment(GTK_RANGE(gtk_scrolled_window_get_vscrollbar(scrolled)));
}

// A left click in the middle of a line of the tree view, once GTK has laid
// the list out.
void ClickHeldLine(DropListBox& box, int row) {
    for (int round = 0; round < 100 && gtk_events_pending(); ++round) gtk_main_iteration_do(FALSE);
    GdkRectangle cell{};
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_view_get_cell_area(TreeOf(box), path, nullptr, &cell);
    gtk_tree_path_free(path);
    for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->button.button = 1;
        event->button.x = cell.x + 4;
        event->button.y = cell.y + cell.height / 2.0;
        event->button.window = GDK_WINDOW(g_object_ref(gtk_tree_view_get_bin_window(TreeOf(box))));
        gboolean handled = FALSE;
        g_signal_emit_by_name(
            TreeOf(box), type == GDK_BUTTON_PRESS ? "button-press-event" : "button-release-event",
            event, &handled);
        gdk_event_free(event);
    }
    Settle();
}

class DropPageTest : public WidgetTest {
protected:
    void SetUp() override {
        // Every Item distinct, written in an order other than the list's.
        std::vector<Entry> rows = halvenor_support::GenerateRows(kLines, 11);
        for (int i = 0; i < kLines; ++i)
            FieldText(rows[static_cast<size_t>(i)], EntryColumn::Item) = ItemLine((i * 7) % kLines);
        std::ofstream("hv.dat", std::ios::binary) << halvenor_support::DataFileText(rows);
    }

    // Opens the Item list of a loaded window; none when it did not open.
    static DropListBox* OpenItemList(HostedDialog& window) {
        auto* box = WidgetOf<DropListBox>(window, IDC_COMBO_ITEM);
        if (box == nullptr) return nullptr;
        Settle();
        PressKey(*box->Entry(), WXK_F4);
        Settle();
        return box->IsListShown() ? box : nullptr;
    }
};

// What the list shows after a move: its highlighted line, and the first
// line shown; the highlight is the tree view's selected line whenever the
// page holds it.
struct ListState {
    int highlighted;
    int first;
};

void ExpectShown(DropListBox& box, int page, const ListState& shown, const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(box.HighlightedLine(), shown.highlighted);
    EXPECT_EQ(HeldLines(box), LinesFrom(shown.first, page));
    EXPECT_EQ(gtk_adjustment_get_value(ScrollBarOf(box)), shown.first);
    const bool onPage = shown.highlighted >= shown.first && shown.highlighted < shown.first + page;
    EXPECT_EQ(SelectedText(box), onPage ? ItemLine(shown.highlighted) : CString());
}

}  // namespace

TEST_F(DropPageTest, TheTreeHoldsAPageAndTheScrollBarSpansTheList) {
    RunMainDialog([](HostedDialog& window, CDialog&) {
        DropListBox* box = OpenItemList(window);
        ASSERT_NE(box, nullptr);
        const int page = static_cast<int>(HeldLines(*box).size());
        EXPECT_EQ(page, 10) << "ten lines shown, not the list";
        EXPECT_EQ(gtk_adjustment_get_upper(ScrollBarOf(*box)), kLines);
        EXPECT_EQ(gtk_adjustment_get_page_size(ScrollBarOf(*box)), page);
        ExpectShown(*box, page, {-1, 0}, "opened");
        gtk_adjustment_set_value(ScrollBarOf(*box), 123);
        Settle();
        EXPECT_EQ(gtk_adjustment_get_upper(ScrollBarOf(*box)), kLines);
        ExpectShown(*box, page, {-1, 123}, "scrolled to a line");
    });
}

TEST_F(DropPageTest, KeysMoveTheHighlightOverTheWholeListAndThePageFollows) {
    RunMainDialog([](HostedDialog& window, CDialog&) {
        DropListBox* box = OpenItemList(window);
        ASSERT_NE(box, nullptr);
        const int page = static_cast<int>(HeldLines(*box).size());
        ASSERT_EQ(page, 10);
        struct Press {
            const char* name;
            int key;
            ListState shown;
        };
        const Press presses[] = {
            {"end", WXK_END, {kLines - 1, kLines - page}},
            {"up", WXK_UP, {kLines - 2, kLines - page}},
            {"page up", WXK_PAGEUP, {kLines - 2 - (page - 1), kLines - 2 - (page - 1)}},
            {"page up again",
             WXK_PAGEUP,
             {kLines - 2 - 2 * (page - 1), kLines - 2 - 2 * (page - 1)}},
            {"home", WXK_HOME, {0, 0}},
            {"up at the top", WXK_UP, {0, 0}},
            {"page down", WXK_PAGEDOWN, {page - 1, 0}},
            {"page down again", WXK_PAGEDOWN, {2 * (page - 1), page - 1}},
            {"down", WXK_DOWN, {2 * (page - 1) + 1, page}},
            {"end on the keypad", WXK_NUMPAD_END, {kLines - 1, kLines - page}},
            {"down at the end", WXK_DOWN, {kLines - 1, kLines - page}},
        };
        for (const Press& press : presses) {
            PressKey(*box->Entry(), press.key);
            ASSERT_TRUE(box->IsListShown()) << press.name;
            ExpectShown(*box, page, press.shown, press.name);
        }
        PressKey(*box->Entry(), WXK_RETURN);
        EXPECT_FALSE(box->IsListShown());
        EXPECT_EQ(box->Entry()->GetValue(), FromCore(ItemLine(kLines - 1)));
    });
}

// The scroll bar and the wheel move the page and leave the highlight on its
// line, though it leaves the page; a click then picks the line it shows.
TEST_F(DropPageTest, TheScrollBarAndTheWheelMoveThePageAndAClickPicksTheLineShown) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_COMBO_ITEM));
        ASSERT_NE(combo, nullptr);
        DropListBox* box = OpenItemList(window);
        ASSERT_NE(box, nullptr);
        const int page = static_cast<int>(HeldLines(*box).size());
        PressKey(*box->Entry(), WXK_DOWN);
        ExpectShown(*box, page, {0, 0}, "down");

        gtk_adjustment_set_value(ScrollBarOf(*box), 250);
        Settle();
        ExpectShown(*box, page, {0, 250}, "bar dragged to the middle");
        gtk_adjustment_set_value(ScrollBarOf(*box), kLines + 40);
        Settle();
        ExpectShown(*box, page, {0, kLines - page}, "bar dragged past the end");
        gtk_adjustment_set_value(ScrollBarOf(*box), 250);
        Settle();

        WheelNotch(*box->ListView(), true);
        const int afterDown = box->ListLineOf(0);
        EXPECT_GT(afterDown, 250);
        EXPECT_EQ(HeldLines(*box), LinesFrom(afterDown, page));
        WheelNotch(*box->ListView(), false);
        EXPECT_LT(box->ListLineOf(0), afterDown);
        EXPECT_EQ(HeldLines(*box), LinesFrom(box->ListLineOf(0), page));
        EXPECT_EQ(box->HighlightedLine(), 0) << "the wheel moves no highlight";

        const int first = box->ListLineOf(0);
        ClickHeldLine(*box, 3);
        EXPECT_FALSE(box->IsListShown());
        EXPECT_EQ(combo->GetCurSel(), first + 3);
        EXPECT_EQ(combo->GetWindowText(), ItemLine(first + 3));
        EXPECT_EQ(box->Entry()->GetValue(), FromCore(ItemLine(first + 3)));
    });
}

// Typing highlights the first line that begins with the text, wherever it
// is in the list; Enter picks it.
TEST_F(DropPageTest, TypingHighlightsTheFirstMatchAndBringsItOnThePage) {
    struct Typed {
        const char* text;
        ListState shown;
    };
    const Typed typed[] = {
        {"line 03", {300, 300 - 9}},  // from the top, the page ends on it
        {"Line 031", {310, 301}},
        {"Line 0499", {499, kLines - 10}},
        {"Line 02", {200, 200}},  // above the page: it starts there
        {"Line 1", {-1, 200}},    // no match: no highlight, the page stays
        {"l", {0, 0}},
        {"Line 04", {400, 391}},
    };
    RunMainDialog([&typed](HostedDialog& window, CDialog& dialog) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_COMBO_ITEM));
        ASSERT_NE(combo, nullptr);
        DropListBox* box = OpenItemList(window);
        ASSERT_NE(box, nullptr);
        const int page = static_cast<int>(HeldLines(*box).size());
        ASSERT_EQ(page, 10);
        for (const Typed& text : typed) {
            Type(window, IDC_COMBO_ITEM, text.text);
            ASSERT_TRUE(box->IsListShown()) << text.text;
            ExpectShown(*box, page, text.shown, text.text);
        }
        PressKey(*box->Entry(), WXK_RETURN);
        EXPECT_EQ(combo->GetCurSel(), 400);
        EXPECT_EQ(box->Entry()->GetValue(), FromCore(ItemLine(400)));
    });
}
