// An editable drop-down box whose list may hold any number of lines.
//
// A text field, a drop button and a list that opens over the dialog's other
// controls. The list is a GTK tree view
// over the core's drop list, read on demand: a line that joins the core's
// list reaches the view as one insert, and opening the list costs the same
// for ten lines as for a hundred thousand. The keyboard focus stays in the
// field while the list is open; the field forwards the list's keys.
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

#include "afx/ComboBox.h"

class wxTextCtrl;
class wxButton;
class wxDataViewCtrl;
class DropListModel;

class DropListBox : public wxPanel, private IComboObserver, private wxEventFilter {
public:
    explicit DropListBox(wxWindow* parent);
    ~DropListBox() override;

    wxTextCtrl* Entry() const { return m_entry; }

    // Starts and stops showing a core drop list.
    void Attach(CComboBox& combo);
    void Detach();

    // The name screen readers give the field and its list.
    void SetAccessibleName(const wxString& name);

    bool IsListShown() const;
    void ShowList();
    void HideList();

    // Shows what the core's drop list told of since the last call, in the
    // order it happened: the dialog's sync step calls it once the combo
    // box's revision moved.
    void ShowCoreChanges();

    // The user picked a line of the list.
    std::function<void(int line)> onPick;

private:
    void OnLineInserted(int index) override;
    void OnLinesReset() override;
    int FilterEvent(wxEvent& event) override;

    void CreateList();
    void SyncLines();
    void PlaceList();
    void Highlight(int line);
    void HighlightTyped();
    int HighlightedLine() const;
    int RowHeight() const;
    int ScrolledMinHeight() const;
    int VisibleLines() const;
    void MoveHighlight(int by);
    void PickHighlighted();
    void OnEntryKey(wxKeyEvent& event);
    void OnEntryText(wxCommandEvent& event);
    bool Owns(const wxObject* object) const;

    static int OnGtkListRelease(void* widget, void* event, void* self);

    wxTextCtrl* m_entry = nullptr;
    wxButton* m_button = nullptr;
    wxPanel* m_popup = nullptr;  // holds the list
    wxDataViewCtrl* m_view = nullptr;
    DropListModel* m_model = nullptr;
    CComboBox* m_combo = nullptr;
    wxString m_name;
    // The core's news not yet shown: the index of a line that joined, or
    // kLinesReset.
    std::vector<int> m_notices;
    bool m_synced = false;  // the view's lines are the core's
    // The event filter is installed: wx would otherwise hold it twice or remove it unheld.
    bool m_filtering = false;
};
