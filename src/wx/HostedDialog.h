// One core dialog on screen: a wx dialog built from the dialog's template
// that mirrors the core's controls and hands the user's actions to the
// core as messages.
//
// Its parts live one responsibility a file: the dialog's life and message
// delivery (HostedDialog.cpp), the window's chrome and sizing
// (HostedDialogChrome.cpp), the control mirror (HostedDialogMirror.cpp) and
// the routing of keys and menus (HostedDialogKeys.cpp).
#pragma once

#include <wx/dialog.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "BeforePaint.h"
#include "afx/Dialog.h"

class CMonthCalCtrl;
class DialogControls;
struct DialogControl;
class EntryListView;
class wxCalendarCtrlBase;
class wxMenu;

class wxTextCtrl;

class HostedDialog : public wxDialog {
public:
    HostedDialog(wxWindow* parent, CDialog& dialog);
    ~HostedDialog() override;

    // The whole modal run: build, initialise, show until the dialog ends,
    // destroy; returns the dialog's result.
    int Run();

    // Closes the dialog like Escape: the window manager's close request, and
    // the program's end. While a message to it is being handled (a box or a
    // chooser may be up over it), the request waits and is carried out as
    // soon as that message has returned, so no request is lost.
    void RequestClose();

    // The widget that shows the control with that id, or none. The
    // in-process tests reach the widgets through it, to act on them as the
    // user would and to see what they show.
    wxWindow* Widget(int id) const;

    // Delivers one message to the core dialog, then shows what it changed.
    // The in-process tests deliver messages of their own through it.
    void Deliver(const std::function<void(CDialog&)>& send);
    // Delivers the message as Deliver does or, while a message is being
    // handled (a box may be up over the window), as soon as that one has
    // returned: for a message that must not be lost, such as the one that
    // tells the dialog its window is up.
    void DeliverWhenIdle(std::function<void(CDialog&)> send);

    // The sync step: brings every widget whose control's revision moved up
    // to date with the core (all of them when all is set). It runs after
    // each message, and before a box or dialog opens over this one while
    // the core is still handling a message.
    void SyncWidgets(bool all = false);

private:
    // A control's widget (as the template made it) and the revision of the
    // core's control that it showed last.
    struct Binding {
        const DialogControl* control = nullptr;
        unsigned long revision = ULONG_MAX;
        int Id() const;
        ControlKind Kind() const;
        wxWindow* Window() const;
    };
    // A control the dialog talks to directly, as its own widget type: the
    // widget and the id are set together, once.
    template <class Widget>
    struct TypedControl {
        Widget* widget = nullptr;
        int id = -1;
    };

    void Build();
    void EvenHeights();
    void AllowShrinking();
    void LayOutNoSmallerThanItNeeds();
    void BindControl(Binding& binding);
    void AttachList();
    void AttachDropLists(bool attach);
    void ShowCoreCalendar(const CMonthCalCtrl& core);

    // The control that holds the focus, 0 for none.
    int FocusedControlId() const;
    void ShowCoreFocus();
    void ShowControl(Binding& binding, CWnd& control);
    void OnUserText(int id);
    void OnUserPick(int id, int line);
    void OnUserDay();

    void OnCharHook(wxKeyEvent& event);
    void WidenToShowText(wxTextCtrl& box);
    // The command the template's keys give this key press, or 0.
    int AcceleratorCommand(const wxKeyEvent& event) const;
    void OnContextMenu(wxContextMenuEvent& event);
    void ShowSystemMenu(const wxPoint& position);

    CDialog& m_dialog;
    // Read-only boxes grown to show their text, which keep that width, and
    // the longest text each read-only box was measured for.
    std::set<const wxWindow*> m_widened;
    std::map<const wxWindow*, std::size_t> m_longestShown;
    // Text is measured once the window is up, in the font it is shown in.
    bool m_shownOnce = false;
    std::unique_ptr<DialogControls> m_controls;
    std::vector<Binding> m_bindings;
    TypedControl<EntryListView> m_list;  // the template's first list view
    TypedControl<wxCalendarCtrlBase> m_calendar;
    wxMenu* m_openMenu = nullptr;  // the system menu while it is open
    bool m_cancelAfterMenu = false;
    // Keeps a nested modal loop from delivering a message while the core handles one.
    int m_delivering = 0;
    bool m_closePending = false;  // a close request that came during a message
    // Messages that wait for the one being handled, in the order they came.
    std::vector<std::function<void(CDialog&)>> m_deferred;
    void DeliverDeferred();
    unsigned long m_dialogRevision = ULONG_MAX;
    unsigned long m_focusSerial = 0;  // the core's focus request carried out last
    std::vector<int> m_changeIds;     // edit boxes whose every change the dialog hears of
    BeforePaint m_beforePaint;        // the list's clicks, handed on after GTK's handling
};
