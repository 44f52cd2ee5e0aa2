// Runs the core's dialogs on screen in this process, through the front
// end's own dialog host, and acts on their widgets as the user would: text
// typed into fields, buttons and column headers clicked, rows and days
// picked, keys pressed. Message boxes, the file choosers, the shell and the
// clock are the unit tests' scripted stand-ins.
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <vector>

#include "DialogHost.h"
#include "FakePlatform.h"
#include "HostedDialog.h"
#include "MainDlgHarness.h"
#include "Services.h"
#include "afx/Platform.h"
#include "ui/Resources.h"

class EntryListView;
class wxDataViewCtrl;
class wxWindow;

// Runs each modal dialog on screen; once its modal loop has started, the
// script for its template acts on it. A dialog the script left open is
// cancelled like Escape; a dialog without a script fails the test.
class ScriptedHost : public IDialogHost {
public:
    using Script = std::function<void(HostedDialog& window, CDialog& dialog)>;

    explicit ScriptedHost(DialogHost& host) : m_host(host) {}
    void OnDialog(int templateId, Script script) { m_scripts[templateId] = std::move(script); }
    int RunModal(CDialog& dialog) override;
    const std::vector<int>& Runs() const { return m_runs; }

private:
    DialogHost& m_host;
    std::map<int, Script> m_scripts;
    std::vector<int> m_runs;
};

struct GuiPlatform {
    halvenor_support::ScriptedMessageBoxes boxes{FailTheTest};
    halvenor_support::RecordingShell shell;
    halvenor_support::FixedClock clock;
    TextMeasureService measure;
    // Only ever asked to close a box at shutdown, which the tests never ask.
    MessageBoxService realBoxes;
    DialogHost realHost{realBoxes};
    ScriptedHost host{realHost};
    halvenor_support::ScriptedFileChooser chooser{FailTheTest};
    Platform platform{boxes, shell, clock, measure, host, chooser};
    ScopedPlatform installed{platform};
    ScopedResources resources{ProgramResources()};
};

class WidgetTest : public ::testing::Test {
protected:
    void TearDown() override { gui.boxes.VerifyAllShown(); }

    // Runs the main dialog with the script; returns its result.
    int RunMainDialog(ScriptedHost::Script script);

    ScopedWorkDir workDir;
    GuiPlatform gui;
};

// The widget of a control of the dialog, as the type it must be; fails
// the test and returns none when it is missing or of another type.
template <class T>
T* WidgetOf(const HostedDialog& window, int id) {
    auto* widget = dynamic_cast<T*>(window.Widget(id));
    if (widget == nullptr) ADD_FAILURE() << "no widget of the wanted kind for control " << id;
    return widget;
}

// Acting as the user.
void Type(const HostedDialog& window, int id, const wxString& text);  // replaces the text
void Click(const HostedDialog& window, int id);
void PressKey(wxWindow& target, int key, int modifiers = 0);  // a key the field's hook sees
void KeyDown(wxWindow& target, int key, int modifiers = 0);   // a key the widget itself sees
// Lets the widgets finish what they left for later (a click's effect is
// handed on once GTK has finished with the click).
void Settle();

// The rows GTK itself counts in a tree view (the Entry table's page, an
// open drop list's lines); -1 when it has no model.
int GtkRowCount(wxDataViewCtrl& view);
// One notch of the mouse wheel over a table or an open drop list.
void WheelNotch(wxDataViewCtrl& view, bool down);
// The row the Entry table highlights; -1 when none, -2 when it has no
// list model.
int HighlightedRow(EntryListView& view);

// What a field, label or button shows.
wxString Shown(const HostedDialog& window, int id);
