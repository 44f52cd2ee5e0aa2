// The data file "hv.dat": its lines read into entries, and entries written
// as its bytes.
//
// Each entry is a block of eight key=value lines in column order; blocks
// are separated by one empty line, the first is preceded by the header
// line, and they list the entries from the bottom one up, so that putting
// each entry read at the top gives back the list's order.
#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <string>
#include <string_view>

#include "entries/EntryList.h"
#include "storage/SafeFile.h"

inline constexpr char kDataFileName[] = "hv.dat";

// Whether path names the data file of the working folder, by whatever
// name: a CSV export must never replace it.
bool IsTheDataFile(const std::string& path);

// Turns the file's lines, one at a time, into entries: an ITEM line starts
// the next entry, the other keys fill it, anything else is passed over.
// Values lose their trailing white space, except an Item of white space
// only, which is kept as it is. An entry whose Item is empty is none.
class DataFileReader {
public:
    explicit DataFileReader(std::function<void(Entry)> onEntry) : m_onEntry(std::move(onEntry)) {}
    void Line(std::string_view line);
    // The file has ended: the last entry is handed on.
    void Finish();
    // The lines that had no effect on any entry: a line without "=", one
    // whose key is none of the file's (lower case, spaced, unknown), a
    // field's line before the first ITEM line or replaced by a later one of
    // the same block, and each line of a block whose Item is empty. Empty
    // lines and the header are the file's own and never counted, so a file
    // the writer wrote has none.
    int LinesPassedOver() const { return m_passedOver; }

private:
    void StartEntry(std::string_view value, std::string_view rawValue);
    void FillField(std::string_view key, std::string_view value);
    void HandOn();

    Entry m_staged;
    std::function<void(Entry)> m_onEntry;
    bool m_headerMayCome = true;              // no header and no ITEM line yet
    bool m_inBlock = false;                   // an ITEM line has started m_staged
    std::bitset<kEntryColumnCount> m_filled;  // the fields m_staged's lines have set
    int m_blockLines = 0;                     // the lines that went into m_staged
    int m_passedOver = 0;
};

// What a read found, and whether it took the whole file in.
struct DataFileRead {
    bool opened = false;
    LineReadReport report;
    int entries = 0;
    // Lines of the file that had no effect (see DataFileReader).
    int linesPassedOver = 0;
    // Every byte of the file was read and decoded.
    bool TookAllIn() const;
    // ... and every line of it understood: a save would write back all it
    // held.
    bool ReadWhole() const;
};

DataFileRead ReadDataFile(const std::string& path, const std::function<void(Entry)>& onEntry);
DataFileRead ReadDataText(std::string_view text, const std::function<void(Entry)>& onEntry);

namespace data_file_detail {
// What stands before each value in a block: a line end, the key and "=".
const std::array<std::string, kEntryColumnCount>& ValueLeads();
inline constexpr std::string_view kHeader = "CREATOR=HV 1.0";
inline constexpr std::string_view kLineEnd = "\r\n";
// A value never breaks its line, whatever it holds; spare keeps a changed
// copy.
std::string_view SingleLineValue(std::string_view value, std::string& spare);
}  // namespace data_file_detail

// Writes the entries as the file's bytes to sink, which has Write(text).
// The sink is given pieces of about a quarter of a megabyte, not each line:
// what it does per piece (a digest, a write) then costs next to nothing. A
// value as long as a piece goes to the sink as it is, never copied.
template <class Sink>
void WriteEntries(const EntryList& entries, Sink& sink) {
    using namespace data_file_detail;
    constexpr std::size_t kPiece = std::size_t{1} << 18;
    std::string piece;
    piece.reserve(2 * kPiece);
    auto put = [&](std::string_view text) {
        if (text.size() >= kPiece) {
            if (!piece.empty()) sink.Write(piece);
            piece.clear();
            sink.Write(text);
            return;
        }
        piece += text;
        if (piece.size() >= kPiece) {
            sink.Write(piece);
            piece.clear();
        }
    };
    if (entries.Count() > 0) put(kHeader);
    const auto& leads = ValueLeads();
    std::string spare;
    for (int index = entries.Count() - 1; index >= 0; --index) {
        const FieldViews entry = entries.Fields(index);
        for (std::size_t column = 0; column < entry.size(); ++column) {
            put(leads[column]);
            put(SingleLineValue(entry[column], spare));
        }
        put(kLineEnd);
    }
    if (!piece.empty()) sink.Write(piece);
}

// The bytes a save of the entries writes.
std::string DataFileText(const EntryList& entries);
