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

inline constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// The entries, top first; every one has an Item, and every field is valid
// UTF-8 without a line feed or a carriage return, and without trailing
// white space unless it is an Item of white space only.
inline std::vector<Entry> CheckedRows(const EntryList& entries) {
    std::vector<Entry> rows;
    rows.reserve(static_cast<std::size_t>(entries.Count()));
    for (int r = 0; r < entries.Count(); ++r) {
        const Entry& entry = entries.At(r);
        const std::string& item = FieldText(entry, EntryColumn::Item);
        const bool blankItem = item.find_first_not_of(kWhiteSpace) == std::string::npos;
        for (const std::string& field : entry) {
            Check(IsValidUtf8(field), "a field is not valid UTF-8");
            Check(field.find_first_of("\r\n") == std::string::npos, "a field holds a line break");
            Check(field.empty() || kWhiteSpace.find(field.back()) == std::string::npos ||
                      (&field == &item && blankItem),
                  "a field ends in white space");
        }
        Check(!item.empty(), "an entry has no Item");
        rows.push_back(entry);
    }
    return rows;
}

// Each entry read goes to the top, as the program loads them.
inline std::function<void(const Entry&)> InsertAtTop(EntryList& entries) {
    return [&entries](const Entry& entry) { entries.Insert(0, entry); };
}
inline std::function<void(PackedEntry)> InsertPackedAtTop(EntryList& entries) {
    return [&entries](PackedEntry entry) { entries.Insert(0, std::move(entry)); };
}

// The entries the bytes hold, counted apart from the reader: each line
// "ITEM=" with anything after it but the carriage return of a CR LF line
// end is one, white space included (an Item of blanks is an Item).
// Unknown for UTF-16 text.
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
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) ++entries;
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
