// The window's chrome and sizing: decorations, even heights, shrinking and
// the read-only boxes that grow to show their text.
#include <gtk/gtk.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "DialogChrome.h"
#include "HostedDialog.h"
#include "TextField.h"

bool IsResizable(const DialogTemplate& t) {
    return std::any_of(t.controls.begin(), t.controls.end(),
                       [](const ControlTemplate& c) { return c.kind == ControlKind::ListView; });
}

long DialogStyleOf(const DialogTemplate& t) {
    long style = IsResizable(t) ? wxRESIZE_BORDER : 0;
    if ((t.style & DialogStyle::kCaption) != 0) style |= wxCAPTION;
    if ((t.style & DialogStyle::kSysMenu) != 0) style |= wxSYSTEM_MENU | wxCLOSE_BOX;
    if ((t.style & DialogStyle::kMinimizeBox) != 0) style |= wxMINIMIZE_BOX;
    if ((t.style & DialogStyle::kMaximizeBox) != 0) style |= wxMAXIMIZE_BOX;
    return style;
}

namespace {

// Window managers add the boxes and functions the dialog asks for, and
// no minimise or maximise box unless the template has one; a dialog that
// can be resized can also be maximised by the window manager's usual means.
void OnGtkRealize(GtkWidget* widget, gpointer data) {
    const auto* t = static_cast<const DialogTemplate*>(data);
    const unsigned style = t->style;
    GdkWindow* window = gtk_widget_get_window(widget);
    if (window == nullptr) return;
    int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE;
    int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU;
    if (IsResizable(*t)) {
        functions |= GDK_FUNC_RESIZE | GDK_FUNC_MAXIMIZE;
        decorations |= GDK_DECOR_RESIZEH;
    }
    if ((style & DialogStyle::kMinimizeBox) != 0) {
        functions |= GDK_FUNC_MINIMIZE;
        decorations |= GDK_DECOR_MINIMIZE;
    }
    if ((style & DialogStyle::kMaximizeBox) != 0) {
        functions |= GDK_FUNC_MAXIMIZE;
        decorations |= GDK_DECOR_MAXIMIZE;
    }
    gdk_window_set_functions(window, static_cast<GdkWMFunction>(functions));
    gdk_window_set_decorations(window, static_cast<GdkWMDecoration>(decorations));
}

}  // namespace

void DecorateWhenRealized(GtkWidget* widget, const DialogTemplate& t) {
    if (gtk_widget_get_realized(widget))
        OnGtkRealize(widget, const_cast<DialogTemplate*>(&t));
    else
        g_signal_connect(widget, "realize", G_CALLBACK(OnGtkRealize),
                         const_cast<DialogTemplate*>(&t));
}

// Fields and buttons are as tall as GTK needs for their text at the font
// in use, and all of one height, so that a row of them lines up.
void HostedDialog::EvenHeights() {
    std::vector<wxWindow*> lines;
    for (Binding& binding : m_bindings) {
        wxWindow* window = TextFieldOf(binding.Window());
        if (binding.Kind() == ControlKind::Edit || binding.Kind() == ControlKind::ComboBox ||
            binding.Kind() == ControlKind::Button || binding.Kind() == ControlKind::DefaultButton)
            lines.push_back(window);
    }
    int height = 0;
    for (wxWindow* window : lines) {
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_height(window->GetHandle(), &minimum, &natural);
        height = std::max({height, natural, window->GetBestSize().y});
    }
    for (wxWindow* window : lines) window->SetMinSize(wxSize(window->GetMinSize().x, height));
}

// The dialog opens at the size its layout asks for, or the screen's if that
// is smaller; it can then shrink as far as its fields and buttons allow,
// while the list gives up all but a few rows.
void HostedDialog::AllowShrinking() {
    const wxSize opening = GetSize();
    for (Binding& binding : m_bindings) {
        if (binding.Kind() == ControlKind::ListView)
            binding.Window()->SetMinSize(FromDIP(wxSize(240, 90)));
        // Fields give up width down to a few characters; a box that shows
        // the program's text (a count, a total) keeps the width its layout
        // or its text gave it, so that a figure is never cut short.
        if (m_widened.count(binding.Window()) != 0) continue;
        if (auto* box = dynamic_cast<wxTextCtrl*>(binding.Window()); box && !box->IsEditable())
            continue;
        if (binding.Kind() == ControlKind::Edit || binding.Kind() == ControlKind::ComboBox) {
            wxWindow* field = TextFieldOf(binding.Window());
            field->SetMinSize(wxSize(field->GetCharWidth() * 6, field->GetMinSize().y));
        }
    }
    SetMinSize(wxDefaultSize);
    SetMinClientSize(GetSizer()->GetMinSize());
    const wxRect screen = wxDisplay(this).GetClientArea();
    SetSize(std::min(opening.x, screen.width), std::min(opening.y, screen.height));
}

// The window manager may hand the window less than its least size for a
// moment, before the window's hints reach it (seen on a busy machine as a
// resize follows another): the controls are then laid out at the least
// size, the window's edge cutting them off until the next size comes, not
// squeezed below what GTK can draw them in.
void HostedDialog::LayOutNoSmallerThanItNeeds() {
    wxSizer* sizer = GetSizer();
    if (sizer == nullptr) return;
    const wxSize client = GetClientSize();
    const wxSize least = sizer->GetMinSize();
    sizer->SetDimension(wxPoint(0, 0),
                        wxSize(std::max(client.x, least.x), std::max(client.y, least.y)));
}

// A read-only box (a count, a total) grows to show the whole of what the
// program puts in it: reading it should not take scrolling. It never
// shrinks back, so that the window does not shift as the text changes.
// Texts no longer than one already shown are not measured again: digits
// are equally wide in interface fonts, and a figure that changes at every
// command should not cost a measurement each time.
void HostedDialog::WidenToShowText(wxTextCtrl& box) {
    if (!m_shownOnce || GetSizer() == nullptr) return;
    const wxString text = box.GetValue();
    std::size_t& longest = m_longestShown[&box];
    if (text.length() <= longest) return;
    longest = text.length();
    const int needed = box.GetSizeFromTextSize(box.GetTextExtent(text).x).x;
    if (needed <= box.GetMinSize().x) return;
    box.SetMinSize(wxSize(needed, box.GetMinSize().y));
    m_widened.insert(&box);
    const wxSize fits = GetSizer()->GetMinSize();
    SetMinClientSize(fits);
    const wxSize now = GetClientSize();
    if (fits.x > now.x || fits.y > now.y)
        SetClientSize(wxSize(std::max(fits.x, now.x), std::max(fits.y, now.y)));
    Layout();
}
