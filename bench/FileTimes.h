// The file work a save does, timed with and without its flushes, the
// references the figures are compared with (cat, GNU sort), and the load
// of files of NUL bytes of growing size.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "entries/Entry.h"

namespace halvenor_bench {

// The save's parts: the file work with and without the flushes, on the
// bytes a save writes.
struct FileTimes {
    std::vector<double> replace, replaceNoFlush, cat;
};

FileTimes TimeFileWork(const std::string& bytes, int runs);

// The rows as a tab-separated table, for the reference sort.
void WriteTsv(const std::vector<Entry>& rows);
// GNU sort of that table by each of the sorted columns, each run.
std::array<std::vector<double>, 2> TimeGnuSort(int runs);

// A file of NUL bytes is one line that never ends: each size is read
// once, and the time per megabyte must stay as it was at the smallest.
constexpr std::array<int, 3> kNulMegabytes{16, 64, 256};

std::array<double, kNulMegabytes.size()> TimeNulLoads();

}  // namespace halvenor_bench
