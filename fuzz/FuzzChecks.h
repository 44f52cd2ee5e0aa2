// What every fuzz target of the data file checks of the entries it read,
// and an independent count of the entries an input holds.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "afx/Utf8.h"
#include "entries/EntryList.h"

namespace fuzz_checks {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// The entries, top first; every one has an Item, and every field is valid
// UTF-8 without a line feed or trailing white space.
inline std::vector<Entry> CheckedRows(const EntryList& entries) {
    std::vector<Entry> rows;
    rows.reserve(static_cast<std::size_t>(entries.Count()));
    for (int r = 0; r < entries.Count(); ++r) {
        const Entry& entry = entries.At(r);
        for (const std::string& field : entry) {
            Check(IsValidUtf8(field), "a field is not valid UTF-8");
            Check(field.find('\n') == std::string::npos, "a field holds a line feed");
            Check(
                field.empty() || std::string(" \t\r\n\v\f").find(field.back()) == std::string::npos,
                "a field ends in white space");
        }
        Check(!FieldText(entry, EntryColumn::Item).empty(), "an entry has no Item");
        rows.push_back(entry);
    }
    return rows;
}

// Each entry read goes to the top, as the program loads them.
inline std::function<void(Entry)> InsertAtTop(EntryList& entries) {
    return [&entries](Entry entry) { entries.Insert(0, std::move(entry)); };
}

// The entries the bytes hold, counted apart from the reader: each line
// "ITEM=" with anything but white space after it is one. Unknown for
// UTF-16 text.
inline std::optional<std::size_t> EntriesIn(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return std::nullopt;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::size_t entries = 0;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (!line.starts_with("ITEM=")) continue;
        line.remove_prefix(5);
        if (line.find_last_not_of(" \t\n\v\f\r") != std::string_view::npos) ++entries;
    }
    return entries;
}

// Works in a folder of its own, memory-backed where possible (a save
// flushes to the disk), removed when the fuzzer ends.
inline void EnterScratchFolder() {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    static std::string folder = (base / "halvenor-fuzz-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) Fail("no working folder");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

}  // namespace fuzz_checks
