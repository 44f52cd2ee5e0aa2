// Dialog templates: the controls of a dialog as data, in tab order, with
// positions and sizes in dialog units.
#pragma once

#include <string>
#include <vector>

enum class ControlKind {
    Dialog,  // the dialog window itself
    Label,   // static text
    Icon,    // static picture of the program's icon
    Button,
    DefaultButton,  // the button that Enter presses
    Edit,           // single-line edit box
    ComboBox,       // editable drop-down with a sorted list
    ListView,       // report-view list
    MonthCalendar,
};

// Control style bits that the dialogs rely on.
namespace ControlStyle {
inline constexpr unsigned kTabStop = 0x0001;
inline constexpr unsigned kReadOnly = 0x0002;
inline constexpr unsigned kBorder = 0x0004;
inline constexpr unsigned kAutoHScroll = 0x0008;  // edit text scrolls sideways
inline constexpr unsigned kSort = 0x0010;         // combo list kept sorted
inline constexpr unsigned kVScroll = 0x0020;
inline constexpr unsigned kReport = 0x0040;  // list view in report view
inline constexpr unsigned kSingleSel = 0x0080;
inline constexpr unsigned kGroup = 0x0100;  // starts a group
}  // namespace ControlStyle

struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct ControlTemplate {
    int id = -1;  // -1: a label without an id
    ControlKind kind = ControlKind::Label;
    std::string text;
    DialogRect rect;
    unsigned style = 0;
    // A label: the id of the field it names, which screen readers announce
    // by the label's text and its mnemonic focuses; -1 when it names none.
    int labelFor = -1;
};

// A control that holds a value a label can name.
inline bool IsField(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::ComboBox ||
           kind == ControlKind::MonthCalendar;
}

// Dialog style bits.
namespace DialogStyle {
inline constexpr unsigned kCaption = 0x0001;
inline constexpr unsigned kSysMenu = 0x0002;
inline constexpr unsigned kModalFrame = 0x0004;
inline constexpr unsigned kVisible = 0x0008;
inline constexpr unsigned kMinimizeBox = 0x0010;
inline constexpr unsigned kMaximizeBox = 0x0020;
inline constexpr unsigned kAppWindow = 0x0040;  // own task-bar button
}  // namespace DialogStyle

// A key that sends a command wherever the focus is in the dialog, before
// the focused control sees it.
namespace AcceleratorModifier {
inline constexpr unsigned kControl = 0x1;
inline constexpr unsigned kShift = 0x2;
}  // namespace AcceleratorModifier

struct AcceleratorKey {
    char key = 0;            // an upper-case letter
    unsigned modifiers = 0;  // exactly these are held
    int command = 0;
};

struct DialogTemplate {
    int id = 0;
    std::string caption;
    DialogRect size;  // x and y unused
    unsigned style = 0;
    std::vector<ControlTemplate> controls;  // in tab order
    std::vector<AcceleratorKey> accelerators;

    const ControlTemplate* Find(int controlId) const {
        for (const auto& c : controls)
            if (c.id == controlId && controlId != -1) return &c;
        return nullptr;
    }
};
