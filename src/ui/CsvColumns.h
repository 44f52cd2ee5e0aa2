// The names a CSV file's header may give a field besides its column title
// and file key: the editor's labels, without their colon.
#pragma once

#include <array>

#include "storage/CsvImport.h"
#include "ui/EditorFields.h"

inline std::array<CsvColumnName, kEntryColumnCount> EditorLabelNames() {
    std::array<CsvColumnName, kEntryColumnCount> names{};
    for (std::size_t i = 0; i < kEditorFields.size(); ++i) {
        std::string_view label = kEditorFields[i].label;
        if (label.ends_with(':')) label.remove_suffix(1);
        names[i] = {kEditorFields[i].column, label};
    }
    return names;
}
