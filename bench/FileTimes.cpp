/*
 * Times the parts of a save and the reference programs. Each run replaces hv.dat through
 * SafeFileWriter, then by the same steps without flushing, then times cat reading it. It also
 * writes the rows as a TSV for GNU sort to order by each sort column. Finally it loads zero-filled
 * files of each size in kNulMegabytes, once each.
 */
#include "FileTimes.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "BenchTiming.h"
#include "CoreTimes.h"
#include "FileFixtures.h"
#include "storage/DataFile.h"
#include "storage/SafeFile.h"

namespace halvenor_bench {

namespace fs = std::filesystem;

namespace {

// The save's file work without the flushes: temporary file, write, close,
// rename - what SafeFileWriter does, less its two fsync calls.
bool ReplaceWithoutFlush(const std::string& path, const std::string& bytes) {
    std::string temp = "." + path + ".XXXXXX";
    // mkostemp fills in the XXXXXX and creates the file in the working folder, beside path, so the
    // rename stays in one folder.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t n = write(fd, rest.data(), rest.size());
        // A write that fails or writes nothing ends the loop; rest then stays non-empty, so ok is
        // false and no rename is done.
        if (n <= 0) break;
        rest.remove_prefix(static_cast<size_t>(n));
    }
    const bool ok = close(fd) == 0 && rest.empty();
    return ok && rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

FileTimes TimeFileWork(const std::string& bytes, int runs) {
    FileTimes times;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        {
            SafeFileWriter writer("hv.dat");
            writer.Write(bytes);
            writer.Commit();
        }
        times.replace.push_back(SecondsSince(start));
        start = Clock::now();
        ReplaceWithoutFlush("hv.dat", bytes);
        times.replaceNoFlush.push_back(SecondsSince(start));
        times.cat.push_back(TimeProgram({"cat", "hv.dat"}));
    }
    return times;
}

void WriteTsv(const std::vector<Entry>& rows) {
    std::string tsv;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) tsv += '\t';
            tsv += row[c];
        }
        tsv += '\n';
    }
    WriteBytes("rows.tsv", tsv);
}

std::array<std::vector<double>, 2> TimeGnuSort(int runs) {
    std::array<std::vector<double>, 2> gnuSort;
    for (int run = 0; run < runs; ++run)
        for (std::size_t s = 0; s < kSortColumns.size(); ++s) {
            const std::string key = std::to_string(ColumnIndex(kSortColumns[s]) + 1);
            std::string field = "-k";
            // -kN,N keys on field N alone, -t with a tab splits at tabs, and -s keeps ties in
            // input order. env runs sort with LC_ALL=C, so bytes compare as they are.
            field.append(key).append(",").append(key);
            gnuSort[s].push_back(
                TimeProgram({"env", "LC_ALL=C", "sort", "-s", "-t\t", field, "rows.tsv"}));
        }
    return gnuSort;
}

std::array<double, kNulMegabytes.size()> TimeNulLoads() {
    std::array<double, kNulMegabytes.size()> nulLoad{};
    for (std::size_t i = 0; i < kNulMegabytes.size(); ++i) {
        { std::ofstream("nul.dat", std::ios::trunc); }
        // The file is created empty and then extended with zero bytes. The shift turns megabytes
        // into bytes: 16 << 20 is 16,777,216.
        fs::resize_file("nul.dat", static_cast<std::uintmax_t>(kNulMegabytes[i]) << 20);
        LoadedList list;
        const auto start = Clock::now();
        ReadDataFile("nul.dat", [&list](Entry entry) { list.entries.Insert(0, std::move(entry)); });
        nulLoad[i] = SecondsSince(start);
        fs::remove("nul.dat");
    }
    return nulLoad;
}

}  // namespace halvenor_bench
