#include <wx/sizer.h>
#include <wx/window.h>

#include <set>

#include "DialogControls.h"
#include "DialogLayout.h"
#include "afx/Types.h"
#include "ui/EditorFields.h"
#include "ui/ResourceIds.h"

namespace {

constexpr int kGap = 6;

class Placer {
public:
    explicit Placer(const DialogControls& controls) : m_controls(controls) {}

    wxWindow* Take(wxWindow* window) {
        if (window != nullptr) m_placed.insert(window);
        return window;
    }
    wxWindow* Control(int id) { return Take(m_controls.Window(id)); }
    wxWindow* First(ControlKind kind) {
        const DialogControl* control = m_controls.FirstOfKind(kind);
        return control != nullptr ? Take(control->window) : nullptr;
    }
    wxWindow* Label(int id) { return Take(m_controls.LabelOf(id)); }

    // A field's label in the grid's first column.
    void AddLabel(wxFlexGridSizer* grid, int id) {
        if (wxWindow* label = Label(id))
            grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
    }
    void AddField(wxSizer* sizer, int id, int proportion, int flags = 0) {
        if (wxWindow* field = Control(id))
            sizer->Add(field, proportion, wxALIGN_CENTER_VERTICAL | flags);
    }
    void AddInlineLabel(wxSizer* sizer, int id) {
        if (wxWindow* label = Label(id))
            sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, kGap * 2);
    }
    void AddButton(wxSizer* column, int id, int flags = wxBOTTOM) {
        if (wxWindow* button = Control(id)) column->Add(button, 0, wxEXPAND | flags, kGap);
    }
    // Anything the arrangement does not name still gets a place.
    void AddRest(wxSizer* sizer) {
        for (const DialogControl& c : m_controls.All())
            if (m_placed.count(c.window) == 0) sizer->Add(c.window, 0, wxEXPAND | wxTOP, kGap);
    }

private:
    const DialogControls& m_controls;
    std::set<wxWindow*> m_placed;
};

// Item and Status, and Cost and Date, are short: each pair shares a row of
// the grid, its first field taking the larger part of the width. The other
// fields have a row each.
constexpr int ShareOfPairedRow(EntryColumn column) {
    switch (column) {
        case EntryColumn::Item:
        case EntryColumn::Cost: return 4;
        case EntryColumn::Status: return 3;
        case EntryColumn::Date: return 2;
        default: return 0;
    }
}

// The entry's fields in column order: labels in the first column, fields
// in the second; the date's field has the button that picks the date
// beside it.
wxSizer* FieldGrid(Placer& place) {
    auto* fields = new wxFlexGridSizer(2, kGap, kGap * 2);
    fields->AddGrowableCol(1, 1);
    wxBoxSizer* pair = nullptr;
    for (const EditorField& field : kEditorFields) {
        const int id = field.controlId;
        const int share = ShareOfPairedRow(field.column);
        if (share == 0) {
            place.AddLabel(fields, id);
            if (wxWindow* window = place.Control(id)) fields->Add(window, 1, wxEXPAND);
        } else if (pair == nullptr) {
            place.AddLabel(fields, id);
            pair = new wxBoxSizer(wxHORIZONTAL);
            place.AddField(pair, id, share);
        } else {
            place.AddInlineLabel(pair, id);
            place.AddField(pair, id, share);
            if (field.column == EntryColumn::Date) {
                pair->AddSpacer(kGap);
                place.AddField(pair, IDC_BUTTON_SELECT, 0);
            }
            fields->Add(pair, 1, wxEXPAND);
            pair = nullptr;
        }
    }
    return fields;
}

// The find box spans the table's width, its count on its right.
wxSizer* FindRow(Placer& place) {
    auto* findRow = new wxBoxSizer(wxHORIZONTAL);
    if (wxWindow* label = place.Label(IDC_EDIT_FIND))
        findRow->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap * 2);
    place.AddField(findRow, IDC_EDIT_FIND, 1);
    if (wxWindow* count = place.Control(IDC_STATIC_FOUND)) {
        count->SetMinSize(wxSize(count->GetTextExtent("1,000,000 of 1,000,000").x, -1));
        findRow->Add(count, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kGap * 2);
    }
    return findRow;
}

// The fields, the find box and the table below them.
wxSizer* LeftColumn(Placer& place) {
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(FieldGrid(place), 0, wxEXPAND);
    left->Add(FindRow(place), 0, wxEXPAND | wxTOP, kGap * 2);
    if (wxWindow* list = place.First(ControlKind::ListView)) {
        list->SetMinSize(wxSize(660, 220));
        left->Add(list, 1, wxEXPAND | wxTOP, kGap);
    }
    return left;
}

// The buttons, then the count and the total at the column's foot.
wxSizer* ButtonColumn(Placer& place) {
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    place.AddButton(buttons, IDOK, wxBOTTOM);
    buttons->AddSpacer(kGap * 2);
    for (int id :
         {IDC_BUTTON_ADD, IDC_BUTTON_UPDATE, IDC_BUTTON_REMOVE, IDC_BUTTON_CLEAR, IDC_BUTTON_LIST})
        place.AddButton(buttons, id);
    buttons->AddStretchSpacer(1);
    if (wxWindow* label = place.Label(IDC_EDIT_ITEM_COUNT)) buttons->Add(label, 0, wxBOTTOM, 2);
    if (wxWindow* count = place.Control(IDC_EDIT_ITEM_COUNT)) {
        count->SetMinSize(wxSize(70, count->GetMinSize().y));
        buttons->Add(count, 0, wxBOTTOM, kGap * 2);
    }
    // The total widens the column as far as its text needs.
    if (wxWindow* label = place.Label(IDC_EDIT_TOTAL)) buttons->Add(label, 0, wxBOTTOM, 2);
    if (wxWindow* total = place.Control(IDC_EDIT_TOTAL))
        buttons->Add(total, 0, wxEXPAND | wxBOTTOM, kGap * 2);
    place.AddButton(buttons, IDC_BUTTON_HELP, 0);
    return buttons;
}

}  // namespace

wxSizer* LayOutListDialog(const DialogControls& controls) {
    Placer place(controls);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(LeftColumn(place), 1, wxEXPAND | wxRIGHT, kGap * 2);
    top->Add(ButtonColumn(place), 0, wxEXPAND);

    auto* root = new wxBoxSizer(wxVERTICAL);
    root->Add(top, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kGap * 2);
    if (wxWindow* product = place.Control(IDC_STATIC_PRODUCT))
        root->Add(product, 0, wxEXPAND | wxALL, kGap * 2);
    place.AddRest(root);
    return root;
}
