/*
 * Builds one widget per template control, each kept with its template entry, then ties labels to
 * the fields they name for mnemonics and screen readers. Lookups by id or kind scan the controls
 * in template order, and the first match wins.
 */
#include "DialogControls.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "AppIcon.h"
#include "DateCalendar.h"
#include "DropListBox.h"
#include "EntryListView.h"
#include "Text.h"
#include "TextField.h"

namespace {

// The Dialog entry, the template's own, makes no widget, so the constructor leaves it out of
// m_controls.
wxWindow* CreateWidget(wxWindow* parent, const ControlTemplate& t) {
    switch (t.kind) {
        case ControlKind::Label: {
            auto* label = new wxStaticText(parent, wxID_ANY, wxString());
            label->SetLabelText(FromCore(t.text));
            return label;
        }
        case ControlKind::Icon: return new wxStaticBitmap(parent, wxID_ANY, AppIconBitmap(32));
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new wxButton(parent, wxID_ANY, FromCore(t.text));
            if (t.kind == ControlKind::DefaultButton) button->SetDefault();
            return button;
        }
        case ControlKind::Edit:
            return new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  (t.style & ControlStyle::kReadOnly) != 0 ? wxTE_READONLY : 0);
        case ControlKind::ComboBox: return new DropListBox(parent);
        case ControlKind::ListView: return new EntryListView(parent);
        case ControlKind::MonthCalendar: return new DateCalendar(parent);
        case ControlKind::Dialog: break;
    }
    return nullptr;
}

// The GTK widget that takes the keyboard focus for a field.
GtkWidget* FocusWidget(wxWindow* window) { return TextFieldOf(window)->GetHandle(); }

// Drops each '&' that has a character after it and keeps that character: "Save &as" gives "Save
// as", "&&" gives "&", and a trailing '&' stays.
CString WithoutMnemonic(const CString& text) {
    CString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The toolkit ties each label to the control created after it, whatever it
// is, now and again later; a label keeps the field it names here, or none.
constexpr char kNamedFieldKey[] = "halvenor-named-field";

// The kept target lives in the label's object data; the notify handler is connected once per
// label, guarded by a flag in that data, and puts the kept field back whenever anything else
// changes the mnemonic widget.
void KeepMnemonicWidget(GtkWidget* label, GtkWidget* field) {
    g_object_set_data(G_OBJECT(label), kNamedFieldKey, field);
    // A field on its way out unties itself first.
    if (field != nullptr)
        g_signal_connect_object(field, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                                    g_object_set_data(G_OBJECT(self), kNamedFieldKey, nullptr);
                                }),
                                label, G_CONNECT_DEFAULT);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), field);
    if (g_object_get_data(G_OBJECT(label), "halvenor-keeps-field") != nullptr) return;
    g_object_set_data(G_OBJECT(label), "halvenor-keeps-field", GINT_TO_POINTER(1));
    g_signal_connect(
        label, "notify::mnemonic-widget", G_CALLBACK(+[](GtkLabel* self, GParamSpec*, gpointer) {
            auto* named =
                static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(self), kNamedFieldKey));
            // Only a different widget is set, so the notify that this set raises stops here.
            if (gtk_label_get_mnemonic_widget(self) != named)
                gtk_label_set_mnemonic_widget(self, named);
        }),
        nullptr);
}

}  // namespace

// Each DialogControl points into dialogTemplate, which must outlive this object.
DialogControls::DialogControls(wxWindow* parent, const DialogTemplate& dialogTemplate) {
    for (const ControlTemplate& t : dialogTemplate.controls) {
        if (wxWindow* window = CreateWidget(parent, t)) m_controls.push_back({&t, window, nullptr});
    }
    TieLabels();
}

// Each label names the field its template says it names (ControlTemplate::
// labelFor), and no other: the toolkit's own tie to the next control is undone.
void DialogControls::TieLabels() {
    // First every GTK label is untied, so a label without labelFor, or one whose field is missing,
    // names nothing.
    for (const DialogControl& label : m_controls)
        if (label.tmpl->kind == ControlKind::Label && GTK_IS_LABEL(label.window->GetHandle()))
            KeepMnemonicWidget(label.window->GetHandle(), nullptr);
    for (const DialogControl& label : m_controls) {
        const ControlTemplate& l = *label.tmpl;
        if (l.kind != ControlKind::Label || l.labelFor == -1) continue;
        DialogControl* field = Named(l.labelFor);
        // A labelFor that matches no control, or names a control that IsField rejects, leaves the
        // label untied.
        if (field == nullptr || !IsField(field->tmpl->kind)) continue;
        TieLabel(label, *field);
    }
}

void DialogControls::TieLabel(const DialogControl& label, DialogControl& field) {
    field.label = label.window;
    // The mnemonic and the accessible name go to the widget that takes the focus, which may lie
    // inside the control's own widget.
    GtkWidget* target = FocusWidget(field.window);
    if (GTK_IS_LABEL(label.window->GetHandle()))
        KeepMnemonicWidget(label.window->GetHandle(), target);
    const CString name = WithoutMnemonic(label.tmpl->text);
    atk_object_set_name(gtk_widget_get_accessible(target), name.c_str());
    // A DropListBox keeps the name for its list as well, which may be created later.
    if (auto* drop = dynamic_cast<DropListBox*>(field.window))
        drop->SetAccessibleName(wxString::FromUTF8(name.c_str()));
    if (target != field.window->GetHandle())
        atk_object_set_name(gtk_widget_get_accessible(field.window->GetHandle()), name.c_str());
}

// Id -1 means none and never matches; if ids repeat, the first in template order wins.
DialogControl* DialogControls::Named(int id) {
    if (id == -1) return nullptr;
    for (DialogControl& c : m_controls)
        if (c.tmpl->id == id) return &c;
    return nullptr;
}

wxWindow* DialogControls::Window(int id) const {
    if (id == -1) return nullptr;
    for (const DialogControl& c : m_controls)
        if (c.tmpl->id == id) return c.window;
    return nullptr;
}

const DialogControl* DialogControls::FirstOfKind(ControlKind kind) const {
    for (const DialogControl& c : m_controls)
        if (c.tmpl->kind == kind) return &c;
    return nullptr;
}

wxWindow* DialogControls::LabelOf(int id) const {
    if (id == -1) return nullptr;
    for (const DialogControl& c : m_controls)
        if (c.tmpl->id == id) return c.label;
    return nullptr;
}
