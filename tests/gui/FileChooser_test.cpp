// The desktop's file and folder choosers take the path as soon as the user
// confirms it: the button that accepts, which Enter in a chooser
// activates, is clicked while it is being activated, not a quarter of a
// second later, and the chooser still answers with the chosen path.
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "GuiHarness.h"
#include "Services.h"

namespace {

GtkWidget* ChooserOnScreen() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window != nullptr; window = window->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(window->data) &&
            gtk_widget_get_visible(GTK_WIDGET(window->data)))
            found = GTK_WIDGET(window->data);
    g_list_free(windows);
    return found;
}

// Once the chooser is up and ready, does what Enter in its entry does: it
// activates the chooser's default, the button that accepts, and counts
// that button's clicks. A chooser that does not end by itself is
// cancelled, so that a failure cannot hang the run.
class EnterInChooser {
public:
    using Ready = std::function<bool(GtkFileChooser*)>;

    explicit EnterInChooser(Ready ready) : m_ready(std::move(ready)) {
        m_source = g_timeout_add(10, &EnterInChooser::Tick, this);
    }
    ~EnterInChooser() { g_source_remove(m_source); }
    EnterInChooser(const EnterInChooser&) = delete;
    EnterInChooser& operator=(const EnterInChooser&) = delete;

    // The accept button's clicks by the time its activation returned; -1
    // when Enter was never pressed.
    int ClicksWhenActivated() const { return m_clicksWhenActivated; }

private:
    static constexpr int kGiveUpTicks = 1000;  // ten seconds

    static gboolean Tick(gpointer self) {
        static_cast<EnterInChooser*>(self)->Look();
        return G_SOURCE_CONTINUE;
    }

    void Look() {
        GtkWidget* chooser = ChooserOnScreen();
        if (chooser == nullptr) return;
        if (++m_ticks > kGiveUpTicks) {
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            return;
        }
        if (m_clicksWhenActivated >= 0 || !m_ready(GTK_FILE_CHOOSER(chooser))) return;
        GtkWidget* accept =
            gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
        ASSERT_TRUE(GTK_IS_BUTTON(accept));
        g_signal_connect(accept, "clicked", G_CALLBACK(&EnterInChooser::CountClick), this);
        gtk_window_activate_default(GTK_WINDOW(chooser));
        m_clicksWhenActivated = m_clicks;
    }

    static void CountClick(GtkButton* /*button*/, gpointer self) {
        ++static_cast<EnterInChooser*>(self)->m_clicks;
    }

    Ready m_ready;
    guint m_source = 0;
    int m_ticks = 0;
    int m_clicks = 0;
    int m_clicksWhenActivated = -1;
};

// Whether the chooser has path picked; picks it when not, as a click in
// its list would (the chooser picks it once it has read the folder).
bool Picked(GtkFileChooser* chooser, const std::string& path) {
    gchar* picked = gtk_file_chooser_get_filename(chooser);
    const bool ready = picked != nullptr && path == picked;
    g_free(picked);
    if (!ready) gtk_file_chooser_select_filename(chooser, path.c_str());
    return ready;
}

// Whether the chooser would give path as it stands.
bool Names(GtkFileChooser* chooser, const std::string& path) {
    gchar* named = gtk_file_chooser_get_filename(chooser);
    const bool ready = named != nullptr && path == named;
    g_free(named);
    return ready;
}

struct ChooserCase {
    const char* name;
    // Runs the chooser in the folder; the path it gave.
    std::function<CString(FileChooserService&, const std::string& folder)> choose;
    // When the chooser is ready for Enter.
    std::function<bool(GtkFileChooser*, const std::string& folder)> ready;
    // The path Enter takes, from the folder.
    std::function<std::string(const std::string& folder)> expected;
};

const ChooserCase kChoosers[] = {
    {"export: the suggested name in the folder",
     [](FileChooserService& s, const std::string& folder) {
         return s.ChooseFileToSave("Export to CSV", folder, "hv.csv");
     },
     [](GtkFileChooser* c, const std::string& folder) { return Names(c, folder + "/hv.csv"); },
     [](const std::string& folder) { return folder + "/hv.csv"; }},
    {"import: the file picked in the folder",
     [](FileChooserService& s, const std::string& folder) {
         return s.ChooseFileToOpen("Import from CSV", folder,
                                   "CSV files (*.csv)|*.csv|All files|*");
     },
     [](GtkFileChooser* c, const std::string& folder) { return Picked(c, folder + "/guests.csv"); },
     [](const std::string& folder) { return folder + "/guests.csv"; }},
    {"another folder: the folder picked in the folder",
     [](FileChooserService& s, const std::string& folder) {
         return s.ChooseFolder("Open the list of another folder", folder);
     },
     [](GtkFileChooser* c, const std::string& folder) { return Picked(c, folder + "/party"); },
     [](const std::string& folder) { return folder + "/party"; }},
};

class FileChooserTest : public WidgetTest {
protected:
    void SetUp() override {
        // The chooser would add what it gives to the desktop's recent
        // files; a test keeps out of the real list.
        g_object_get(gtk_settings_get_default(), "gtk-recent-files-enabled", &m_recentFiles,
                     nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", FALSE, nullptr);
    }
    void TearDown() override {
        g_object_set(gtk_settings_get_default(), "gtk-recent-files-enabled", m_recentFiles,
                     nullptr);
        WidgetTest::TearDown();
    }

private:
    gboolean m_recentFiles = TRUE;
};

}  // namespace

TEST_F(FileChooserTest, EnterClicksTheAcceptButtonAtOnceAndTheChooserGivesThePath) {
    const std::string folder = std::filesystem::canonical(workDir.Path()).string();
    std::ofstream(folder + "/guests.csv") << "Item\r\nFlowers\r\n";
    std::filesystem::create_directory(folder + "/party");
    for (const ChooserCase& chooser : kChoosers) {
        SCOPED_TRACE(chooser.name);
        FileChooserService service;
        EnterInChooser enter([&](GtkFileChooser* c) { return chooser.ready(c, folder); });
        const CString path = chooser.choose(service, folder);
        EXPECT_EQ(enter.ClicksWhenActivated(), 1) << "the button waited to be clicked";
        EXPECT_EQ(path, chooser.expected(folder));
    }
}
