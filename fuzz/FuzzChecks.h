// What every fuzz target of the data file checks of a dialog's table, and
// an independent count of the entries an input holds.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "afx/Utf8.h"
#include "ui/MainDlg.h"

namespace fuzz_checks {

using Row = std::vector<std::string>;

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// The rows the dialog shows; every loaded row has an Item, and every cell
// is valid UTF-8 without a line feed or trailing white space; the item
// count shown matches the table.
inline std::vector<Row> CheckedRows(CMainDlg& dlg) {
    std::vector<Row> rows;
    for (int r = 0; r < dlg.m_list.GetItemCount(); ++r) {
        Row row;
        for (int c = 0; c < 8; ++c) {
            const std::string& cell = dlg.m_list.ItemText(r, c);
            Check(IsValidUtf8(cell), "a cell is not valid UTF-8");
            Check(cell.find('\n') == std::string::npos, "a cell holds a line feed");
            Check(cell.empty() || std::string(" \t\r\n\v\f").find(cell.back()) == std::string::npos,
                  "a cell ends in white space");
            row.push_back(cell);
        }
        Check(!row[0].empty(), "a row has no Item");
        rows.push_back(std::move(row));
    }
    Check(dlg.GetDlgItem(IDC_EDIT_ITEM_COUNT)->GetWindowText() == std::to_string(rows.size()),
          "the item count does not match the table");
    return rows;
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

// What the headless platform finds that nobody scripted (a message box no
// input may cause) stops the run.
[[noreturn]] inline void FailUnscripted(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    Fail("the program did what no input may make it do");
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
