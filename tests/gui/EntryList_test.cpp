// The Entry table: rows the core inserts, changes, deletes and reorders
// show in the view; a row the user picks becomes the core's selection; the
// highlight follows the core's selected position.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "EntryListView.h"
#include "GuiHarness.h"
#include "Text.h"
#include "ui/ResourceIds.h"

namespace {

struct ListRow {
    CString item;
    CString status;
    CString supplier;
};

// The rows as the view's model gives them to GTK: its own count of rows,
// which only the core's notices change, and the texts of three columns.
std::vector<ListRow> ViewRows(EntryListView& view) {
    auto* model = dynamic_cast<wxDataViewVirtualListModel*>(view.GetModel());
    if (model == nullptr) {
        ADD_FAILURE() << "the view has no list model";
        return {};
    }
    std::vector<ListRow> rows;
    for (unsigned row = 0; row < model->GetCount(); ++row) {
        const wxDataViewItem line = model->GetItem(row);
        wxVariant item, status, supplier;
        model->GetValue(item, line, kItemColumn);
        model->GetValue(status, line, kStatusColumn);
        model->GetValue(supplier, line, kSupplierColumn);
        rows.push_back(
            {ToCore(item.GetString()), ToCore(status.GetString()), ToCore(supplier.GetString())});
    }
    return rows;
}

// A click on a row, as GTK reports it: the cursor and the selection move
// to the row, then the button is released over the rows.
void ClickRow(EntryListView& view, int row) {
    GtkTreeView* tree = GTK_TREE_VIEW(view.GtkGetTreeView());
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_view_set_cursor(tree, path, nullptr, FALSE);
    gtk_tree_path_free(path);
    GdkEvent* release = gdk_event_new(GDK_BUTTON_RELEASE);
    release->button.button = 1;
    release->button.window = GDK_WINDOW(g_object_ref(gtk_tree_view_get_bin_window(tree)));
    gboolean handled = FALSE;
    g_signal_emit_by_name(tree, "button-release-event", release, &handled);
    gdk_event_free(release);
    Settle();
}

// A click on a row the way the pointer makes it: a press and a release at
// the row's middle, at a time the button's events carry, through GTK's own
// handling of events, which counts a second click soon after the first
// at the same place as a double click.
void PointerClickRow(EntryListView& view, int row, guint32 time) {
    GtkTreeView* tree = GTK_TREE_VIEW(view.GtkGetTreeView());
    GdkRectangle cell{};
    GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
    gtk_tree_view_get_cell_area(tree, path, nullptr, &cell);
    gtk_tree_path_free(path);
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    for (const GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->button.button = 1;
        event->button.time = time;
        event->button.x = cell.x + 4;
        event->button.y = cell.y + cell.height / 2.0;
        event->button.window = GDK_WINDOW(g_object_ref(gtk_tree_view_get_bin_window(tree)));
        gdk_event_set_device(event, pointer);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    Settle();
}

void ClickHeader(EntryListView& view, int column) {
    GtkTreeView* tree = GTK_TREE_VIEW(view.GtkGetTreeView());
    gtk_tree_view_column_clicked(gtk_tree_view_get_column(tree, column));
    Settle();
}

void AddEntry(HostedDialog& window, const ListRow& entry) {
    Type(window, IDC_COMBO_ITEM, FromCore(entry.item));
    Type(window, IDC_COMBO_STATUS, FromCore(entry.status));
    Type(window, IDC_EDIT_SUPPLIER, FromCore(entry.supplier));
    Click(window, IDC_BUTTON_ADD);
}

bool operator==(const ListRow& a, const ListRow& b) {
    return a.item == b.item && a.status == b.status && a.supplier == b.supplier;
}

void PrintTo(const ListRow& row, std::ostream* out) {
    *out << '{' << row.item << ", " << row.status << ", " << row.supplier << '}';
}

}  // namespace

TEST_F(WidgetTest, RowsTheCoreInsertsChangesAndDeletesShowInTheView) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        auto& core = static_cast<CMainDlg&>(dialog);
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(ViewRows(*view).size(), 0U);

        AddEntry(window, {"Flowers", "Ordered", "Bloom"});
        AddEntry(window, {"Cake", "Booked", "Crumb"});
        AddEntry(window, {"Band", "Asked", "Noise"});
        // New entries go to the top.
        EXPECT_EQ(ViewRows(*view), (std::vector<ListRow>{{"Band", "Asked", "Noise"},
                                                         {"Cake", "Booked", "Crumb"},
                                                         {"Flowers", "Ordered", "Bloom"}}));
        EXPECT_EQ(GtkRowCount(*view), 3);

        // A clicked row is the core's selection, and loads into the fields.
        ClickRow(*view, 1);
        EXPECT_EQ(core.m_list.GetSelectedRow(), 1);
        EXPECT_EQ(Shown(window, IDC_COMBO_ITEM), "Cake");
        EXPECT_EQ(Shown(window, IDC_EDIT_SUPPLIER), "Crumb");

        Type(window, IDC_EDIT_SUPPLIER, "Crumb & Crust");
        Click(window, IDC_BUTTON_UPDATE);
        EXPECT_EQ(ViewRows(*view), (std::vector<ListRow>{{"Band", "Asked", "Noise"},
                                                         {"Cake", "Booked", "Crumb & Crust"},
                                                         {"Flowers", "Ordered", "Bloom"}}));

        ClickRow(*view, 0);
        Click(window, IDC_BUTTON_REMOVE);
        EXPECT_EQ(ViewRows(*view), (std::vector<ListRow>{{"Cake", "Booked", "Crumb & Crust"},
                                                         {"Flowers", "Ordered", "Bloom"}}));
        EXPECT_EQ(GtkRowCount(*view), 2);
        EXPECT_EQ(Shown(window, IDC_EDIT_ITEM_COUNT), "2");
        EXPECT_EQ(HighlightedRow(*view), core.m_list.GetSelectedRow());
    });
}

std::vector<CString> Items(const std::vector<ListRow>& rows) {
    std::vector<CString> items;
    items.reserve(rows.size());
    for (const ListRow& row : rows) items.push_back(row.item);
    return items;
}

// Sorting moves the rows; the selection stays on its position, and so
// does the highlight.
TEST_F(WidgetTest, RowsTheCoreReordersShowInTheViewAndTheHighlightKeepsItsPosition) {
    struct HeaderClick {
        int column;
        std::vector<CString> items;  // the Item column afterwards
    };
    const std::vector<HeaderClick> clicks{
        {0, {"Band", "Cake", "Flowers"}},  // Item
        {1, {"Flowers", "Cake", "Band"}},  // Status
        {4, {"Band", "Flowers", "Cake"}},  // Supplier
        {4, {"Cake", "Flowers", "Band"}},  // Supplier again: reversed
    };
    RunMainDialog([&clicks](HostedDialog& window, CDialog& dialog) {
        auto& core = static_cast<CMainDlg&>(dialog);
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        ASSERT_NE(view, nullptr);
        AddEntry(window, {"Flowers", "Asked", "Crumb"});
        AddEntry(window, {"Band", "Ordered", "Bloom"});
        AddEntry(window, {"Cake", "Booked", "Noise"});
        ClickRow(*view, 2);
        ASSERT_EQ(core.m_list.GetSelectedRow(), 2);

        for (const HeaderClick& click : clicks) {
            ClickHeader(*view, click.column);
            const std::vector<ListRow> rows = ViewRows(*view);
            EXPECT_EQ(Items(rows), click.items) << "column " << click.column;
            EXPECT_EQ(GtkRowCount(*view), 3);
            EXPECT_EQ(core.m_list.GetSelectedRow(), 2) << "column " << click.column;
            EXPECT_EQ(HighlightedRow(*view), 2) << "column " << click.column;
        }
    });
}

// GTK leaves the selection alone on the second click of a double click:
// when the row was let go of in between (a find that hid it), the second
// click must still make it the chosen row, or Update and Remove would act
// on none.
TEST_F(WidgetTest, AClickSoonAfterAnotherOnTheSameRowChoosesTheRow) {
    RunMainDialog([](HostedDialog& window, CDialog& dialog) {
        auto& core = static_cast<CMainDlg&>(dialog);
        auto* view = WidgetOf<EntryListView>(window, IDC_LIST);
        ASSERT_NE(view, nullptr);
        AddEntry(window, {"Flowers", "Ordered", "Bloom"});
        AddEntry(window, {"Cake", "Booked", "Crumb"});
        AddEntry(window, {"Band", "Asked", "Noise"});
        Settle();

        guint32 time = 100000;
        PointerClickRow(*view, 1, time);
        ASSERT_EQ(core.m_list.GetSelectedRow(), 1);
        Type(window, IDC_EDIT_FIND, "Noise");
        Type(window, IDC_EDIT_FIND, "");
        Settle();
        ASSERT_EQ(core.m_list.GetSelectedRow(), -1) << "the find hid the chosen row";

        time += 200;  // well within any double-click time
        PointerClickRow(*view, 1, time);
        EXPECT_EQ(core.m_list.GetSelectedRow(), 1);
        EXPECT_EQ(core.m_list.GetSelectionMark(), 1);
        EXPECT_EQ(HighlightedRow(*view), 1);
        EXPECT_EQ(Shown(window, IDC_COMBO_ITEM), "Cake");

        Type(window, IDC_EDIT_NOTES, "Two tiers");
        Click(window, IDC_BUTTON_UPDATE);
        EXPECT_EQ(core.m_list.GetItemText(1, kNotesColumn), "Two tiers");
    });
}
