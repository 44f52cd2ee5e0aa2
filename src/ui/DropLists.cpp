// The editor's drop lists, one for each field that has one
// (EditorFields.h): Add and Update teach a list its field's text, a load
// and an import every entry's, and a move to another folder empties them.
#include <utility>

#include "ui/EditorFields.h"
#include "ui/MainDlg.h"

namespace {

template <class Act>
void ForEachDropListField(Act&& act) {
    for (const EditorField& field : kEditorFields)
        if (field.dropList != nullptr) act(field);
}

std::size_t Slot(EntryColumn column) { return static_cast<std::size_t>(column); }

}  // namespace

void CMainDlg::UpdateDropLists() {
    ForEachDropListField([this](const EditorField& field) {
        CComboBox& list = this->*field.dropList;
        const CString& text = this->*field.editor;
        if (list.FindStringExact(0, text) < 0) list.AddString(text);
    });
}

void CMainDlg::NoteDropListLines(const FieldViews& entry, LoadedLines& lines) {
    ForEachDropListField([&](const EditorField& field) {
        lines.byColumn[Slot(field.column)].Add(FieldText(entry, field.column));
    });
}

void CMainDlg::SortDropListLines(LoadedLines& lines) {
    ForEachDropListField(
        [&](const EditorField& field) { lines.byColumn[Slot(field.column)].SortFolded(); });
}

void CMainDlg::AddMissingDropListLines(LoadedLines lines) {
    ForEachDropListField([&](const EditorField& field) {
        (this->*field.dropList).AddMissingLines(std::move(lines.byColumn[Slot(field.column)]));
    });
}

void CMainDlg::ResetDropLists() {
    ForEachDropListField(
        [this](const EditorField& field) { (this->*field.dropList).ResetContent(); });
}
