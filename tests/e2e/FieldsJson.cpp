// Writes the entry's fields as the end-to-end tests know them, so that
// they take titles, labels, keys and placeholders from the program's own
// description instead of a copy.
#include <cstdio>
#include <string>
#include <string_view>

#include "entries/EntryFields.h"
#include "ui/EditorFields.h"

namespace {

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace

int main() {
    std::printf("[\n");
    for (std::size_t i = 0; i < kEntryFields.size(); ++i) {
        const EntryField& field = kEntryFields[i];
        const EditorField& editor = kEditorFields[i];
        std::printf(
            "  {\"title\": %s, \"label\": %s, \"key\": %s, \"placeholder\": %s, \"dropList\": "
            "%s}%s\n",
            Quoted(field.title).c_str(), Quoted(editor.label).c_str(),
            Quoted(field.fileKey).c_str(), Quoted(field.placeholder).c_str(),
            editor.dropList != nullptr ? "true" : "false", i + 1 < kEntryFields.size() ? "," : "");
    }
    std::printf("]\n");
    return 0;
}
