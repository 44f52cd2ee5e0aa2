// An editable drop-down box whose list may hold any number of lines.
//
// A text field, a drop button and a list that opens over the dialog's other
// controls. The list is a GTK tree view over the core's drop list, read on
// demand a page at a time (a RowPage): the tree view holds only the lines
// it shows, and its scroll bar, the wheel and the keys move the page over
// the whole list. So opening the list, and each line that joins it, costs
// the toolkit and a screen reader the same for ten lines as for a million.
// The keyboard focus stays in the field while the list is open; the field
// forwards the list's keys.
#pragma once

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

#include "RowPage.h"
#include "afx/ComboBox.h"

class wxTextCtrl;
class wxButton;
class wxDataViewCtrl;
class DropListModel;
struct _GtkAdjustment;  // NOLINT(bugprone-reserved-identifier): GTK's own name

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

    // The open list's tree view, once the list was first opened.
    wxDataViewCtrl* ListView() const { return m_view; }
    // The core's line a line of the tree view shows, -1 for none.
    int ListLineOf(int viewLine) const;
    // The core's line highlighted in the open list, -1 for none.
    int HighlightedLine() const { return m_highlight; }

    // The user picked a line of the list.
    std::function<void(int line)> onPick;

private:
    void OnLineInserted(int index) override;
    void OnLinesReset() override;
    int FilterEvent(wxEvent& event) override;

    void CreateList();
    void TakeOverScrollBar();
    void SyncLines();
    void PlaceList();
    // Brings the tree view's lines in line with the page: as many, each
    // read again, and the scroll bar and the highlight with them.
    void SyncPage();
    void ScrollPageTo(int first);
    void UpdateScrollBar();
    void ShowHighlight();
    void Highlight(int line);
    void HighlightTyped();
    int RowHeight() const;
    int ScrolledMinHeight() const;
    int FrameHeight() const;
    void MoveHighlight(int by);
    void PickHighlighted();
    void OnEntryKey(wxKeyEvent& event);
    bool MoveByKey(int key);
    void OnEntryText(wxCommandEvent& event);
    bool Owns(const wxObject* object) const;
    // The core's line under a left button event in the lines' area, or -1.
    int LineAt(void* event) const;

    static int OnGtkListPress(void* widget, void* event, void* self);
    static int OnGtkListRelease(void* widget, void* event, void* self);
    static int OnGtkScroll(void* widget, void* event, void* self);
    static void OnPageScrolled(void* adjustment, void* self);
    static void OnTreeScrolled(void* adjustment, void* self);

    wxTextCtrl* m_entry = nullptr;
    wxButton* m_button = nullptr;
    wxPanel* m_popup = nullptr;  // holds the list
    wxDataViewCtrl* m_view = nullptr;
    DropListModel* m_model = nullptr;
    CComboBox* m_combo = nullptr;
    wxString m_name;
    RowPage m_page;
    // The scroll bar's position over the whole list, in lines.
    _GtkAdjustment* m_pageAdjustment = nullptr;
    double m_wheelLines = 0;  // the wheel's part of a line not yet moved
    int m_lineCount = 0;      // the core's lines, as of the notices shown
    int m_highlight = -1;     // the core's line the list highlights
    // The core's news not yet shown: the index of a line that joined, or
    // kLinesReset.
    std::vector<int> m_notices;
    bool m_synced = false;  // the view's lines are the core's
    // The event filter is installed: wx would otherwise hold it twice or remove it unheld.
    bool m_filtering = false;
};
