// The resource script: dialog templates, string table and icons.
#include "ui/Resources.h"

#include <array>
#include <string>

#include "ProductInfo.h"
#include "ui/EditorFields.h"
#include "ui/ResourceIds.h"

namespace {

using namespace ControlStyle;
using K = ControlKind;

// These are the styles shared by the dialogs' edit boxes, drop lists, buttons and labels; the
// read-only edits add kReadOnly to kEditStyle.
constexpr unsigned kEditStyle = kTabStop | kBorder | kAutoHScroll;
constexpr unsigned kComboStyle = kTabStop | kSort | kVScroll;
constexpr unsigned kButtonStyle = kTabStop;
constexpr unsigned kLabelStyle = kGroup;

// The label that names an editor field, with the field's own text.
ControlTemplate FieldLabel(EntryColumn column, DialogRect rect) {
    // The label's text comes from the field's table entry. Its last member ties it to the field's
    // control, as the Find label below is tied to IDC_EDIT_FIND.
    const EditorField& field = EditorFieldOf(column);
    return {IDC_STATIC, K::Label, std::string(field.label), rect, kLabelStyle, field.controlId};
}

// This line is shown at the foot of the main dialog, and kAboutTitle is shown in the About box.
const std::string kProductLine = std::string(kProductName) + " " + kProductVersion +
                                 " - the list of things to arrange for one event";
const std::string kAboutTitle = std::string(kProductName) + " Version " + kProductVersion;

// Each rectangle is left, top, width and height in dialog units. The Quit button at {250, 6, 50,
// 14} lines up with the column of buttons at x 250 and ends at 300, inside the dialog's width of
// 307.
DialogTemplate MainDialog() {
    DialogTemplate t;
    t.id = IDD_MAIN_DIALOG;
    t.caption = "Halvenor";
    t.size = {0, 0, 307, 201};
    t.style = DialogStyle::kVisible | DialogStyle::kCaption | DialogStyle::kSysMenu |
              DialogStyle::kModalFrame | DialogStyle::kAppWindow;
    // The drop lists' heights, 201 and 199, are the room their lists open into, not the height of
    // the box shown.
    t.controls = {
        {IDC_COMBO_ITEM, K::ComboBox, "", {37, 7, 96, 201}, kComboStyle},
        {IDC_COMBO_STATUS, K::ComboBox, "", {170, 7, 78, 199}, kComboStyle},
        {IDC_EDIT_COST, K::Edit, "", {37, 20, 75, 14}, kEditStyle},
        {IDC_EDIT_DATE, K::Edit, "", {141, 20, 53, 14}, kEditStyle | kReadOnly},
        {IDC_BUTTON_SELECT, K::Button, "Select", {197, 20, 50, 14}, kButtonStyle},
        {IDC_EDIT_SUPPLIER, K::Edit, "", {37, 35, 209, 14}, kEditStyle},
        {IDC_EDIT_SUPPLIER_CONTACT, K::Edit, "", {63, 49, 183, 14}, kEditStyle},
        {IDC_EDIT_SUPPLIER_DETAIL, K::Edit, "", {91, 64, 155, 14}, kEditStyle},
        {IDC_EDIT_NOTES, K::Edit, "", {38, 78, 208, 14}, kEditStyle},
        {IDC_STATIC, K::Label, "Find:", {7, 98, 22, 8}, kLabelStyle, IDC_EDIT_FIND},
        {IDC_EDIT_FIND, K::Edit, "", {38, 95, 150, 14}, kEditStyle},
        {IDC_STATIC_FOUND, K::Label, "", {192, 98, 54, 8}, kLabelStyle},
        {IDC_LIST, K::ListView, "", {7, 111, 239, 76}, kTabStop | kBorder | kReport | kSingleSel},
        {IDOK, K::DefaultButton, "Quit", {250, 6, 50, 14}, kButtonStyle},
        {IDC_BUTTON_ADD, K::Button, "Add", {250, 26, 50, 14}, kButtonStyle},
        {IDC_BUTTON_UPDATE, K::Button, "Update", {250, 40, 50, 14}, kButtonStyle},
        {IDC_BUTTON_REMOVE, K::Button, "Remove", {250, 54, 50, 14}, kButtonStyle},
        {IDC_BUTTON_CLEAR, K::Button, "Clear", {250, 68, 50, 14}, kButtonStyle},
        {IDC_BUTTON_HELP, K::Button, "Help", {250, 158, 50, 14}, kButtonStyle},
        FieldLabel(EntryColumn::Item, {7, 9, 16, 8}),
        FieldLabel(EntryColumn::Cost, {7, 23, 17, 8}),
        FieldLabel(EntryColumn::Date, {119, 23, 18, 8}),
        FieldLabel(EntryColumn::Notes, {7, 81, 22, 8}),
        FieldLabel(EntryColumn::Status, {138, 9, 23, 8}),
        {IDC_EDIT_ITEM_COUNT, K::Edit, "", {250, 144, 40, 14}, kEditStyle | kReadOnly},
        {IDC_STATIC, K::Label, "Items:", {250, 132, 20, 8}, kLabelStyle, IDC_EDIT_ITEM_COUNT},
        {IDC_EDIT_TOTAL, K::Edit, "", {250, 184, 50, 14}, kEditStyle | kReadOnly},
        {IDC_STATIC, K::Label, "Total:", {250, 174, 20, 8}, kLabelStyle, IDC_EDIT_TOTAL},
        FieldLabel(EntryColumn::Supplier, {7, 38, 28, 8}),
        FieldLabel(EntryColumn::SupplierContact, {7, 52, 55, 8}),
        FieldLabel(EntryColumn::SupplierDetail, {7, 67, 78, 8}),
        {IDC_STATIC_PRODUCT, K::Label, kProductLine, {7, 190, 239, 8}, kLabelStyle},
        {IDC_BUTTON_LIST, K::Button, "List", {250, 88, 50, 14}, kButtonStyle},
    };
    using namespace AcceleratorModifier;
    // Ctrl+Shift+Z and Ctrl+Y both reach ID_EDIT_REDO. The Ctrl+I, Ctrl+E and Ctrl+O keys here are
    // the ones that LoadString's system menu texts name.
    t.accelerators = {
        {'Z', kControl, ID_EDIT_UNDO},        {'Z', kControl | kShift, ID_EDIT_REDO},
        {'Y', kControl, ID_EDIT_REDO},        {'F', kControl, ID_EDIT_FIND},
        {'I', kControl, ID_FILE_IMPORT_CSV},  {'E', kControl, ID_FILE_EXPORT_CSV},
        {'O', kControl, ID_FILE_OPEN_FOLDER},
    };
    return t;
}

// Unlike the main dialog, this dialog has neither kVisible nor kAppWindow; its icon control has no
// text and only a rectangle.
DialogTemplate AboutBox() {
    DialogTemplate t;
    t.id = IDD_ABOUTBOX;
    t.caption = "About Halvenor";
    t.size = {0, 0, 235, 55};
    t.style = DialogStyle::kCaption | DialogStyle::kSysMenu | DialogStyle::kModalFrame;
    // The OK button adds kGroup to its button style, which no other button in these templates
    // does.
    t.controls = {
        {IDC_STATIC, K::Icon, "", {11, 17, 20, 20}, 0},
        {IDC_STATIC, K::Label, kAboutTitle, {40, 10, 119, 8}, kLabelStyle},
        {IDC_STATIC,
         K::Label,
         "Plans the things to arrange for one event.",
         {40, 25, 119, 8},
         kLabelStyle},
        {IDOK, K::DefaultButton, "OK", {178, 7, 50, 14}, kButtonStyle | kGroup},
    };
    return t;
}

// It holds two controls: the calendar under IDC_MONTH_CALENDAR, and Return, the default button,
// under IDOK.
DialogTemplate DateSelectDialog() {
    DialogTemplate t;
    t.id = IDD_DATE_SELECT;
    t.caption = "Date Selection";
    t.size = {0, 0, 186, 113};
    t.style = DialogStyle::kCaption | DialogStyle::kSysMenu | DialogStyle::kModalFrame;
    t.controls = {
        {IDC_MONTH_CALENDAR, K::MonthCalendar, "", {7, 7, 134, 97}, kTabStop},
        {IDOK, K::DefaultButton, "Return", {142, 7, 37, 14}, kButtonStyle},
    };
    return t;
}

// LoadIcon hands out the address of an entry here as its HICON. The array is a namespace-scope
// constant, so that address lasts as long as the program.
const std::array<IconResource, 1> kIcons{{{IDR_MAINFRAME}}};

// Answers the framework's lookups by id from the fixed tables of this file, and holds no state of
// its own.
class ResourceScript : public IResourceSource {
public:
    const DialogTemplate* FindDialogTemplate(int id) const override {
        // Built on first use: the source itself may be installed while this
        // file's texts are still being initialised.
        static const std::array<DialogTemplate, 3> templates{MainDialog(), AboutBox(),
                                                             DateSelectDialog()};
        // A linear search over the three templates; an id none of them has gives nullptr.
        for (const auto& t : templates)
            if (t.id == id) return &t;
        return nullptr;
    }

    // The text after the tab names the key that the main dialog's accelerators bind to the same
    // command.
    CString LoadString(UINT id) const override {
        switch (id) {
            case IDS_ABOUTBOX: return "&About Halvenor...";
            case IDS_IMPORT_CSV: return "&Import from CSV...\tCtrl+I";
            case IDS_EXPORT_CSV: return "&Export to CSV...\tCtrl+E";
            case IDS_OPEN_FOLDER: return "&Open the list of another folder...\tCtrl+O";
            // Any other id, IDS_ABOUTBOX aside, gives an empty string rather than an error.
            default: return {};
        }
    }

    // Like FindDialogTemplate, it searches by id and gives nullptr for an unknown one.
    HICON LoadIcon(int id) const override {
        for (const auto& icon : kIcons)
            if (icon.id == id) return &icon;
        return nullptr;
    }
};

}  // namespace

// A function-local static is built on the first call and shared by every caller, so the reference
// returned stays valid.
const IResourceSource& ProgramResources() {
    static const ResourceScript script;
    return script;
}
