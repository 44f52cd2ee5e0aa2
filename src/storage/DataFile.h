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
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "afx/LargeBuffer.h"
#include "entries/EntryFields.h"
#include "entries/EntryList.h"
#include "entries/PackedEntry.h"
#include "storage/MappedFile.h"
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
    explicit DataFileReader(std::function<void(const Entry&)> onEntry)
        : m_onEntry(std::move(onEntry)) {}
    // Hands on each entry as views instead, with no copy of a value the
    // file holds as it is: a value that is a line's own bytes, when the
    // line lies in stableText, is a view of it; any other value (decoded,
    // its breaks replaced, from a line held elsewhere) is a view of a copy
    // kept in kept. The entries are the same as the other reader's.
    DataFileReader(std::function<void(const FieldViews&)> onViews, std::string_view stableText,
                   std::deque<std::string>& kept)
        : m_onViews(std::move(onViews)), m_stableText(stableText), m_kept(&kept) {}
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
    void FillField(EntryColumn column, std::string_view value);
    void HandOn();
    void SetField(EntryColumn column, std::string_view value);
    void SetMadeField(EntryColumn column, CString made);  // a value made here, not the line's
    bool StagedItemIsEmpty() const;

    Entry m_staged;
    std::function<void(const Entry&)> m_onEntry;
    FieldViews m_stagedViews;  // instead of m_staged, when the entries are handed on as views
    std::function<void(const FieldViews&)> m_onViews;
    std::string_view m_stableText;
    std::deque<std::string>* m_kept = nullptr;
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

// Each entry is handed on as the reader holds it, valid during the call:
// the reader's texts keep their room from one entry to the next.
DataFileRead ReadDataFile(const std::string& path,
                          const std::function<void(const Entry&)>& onEntry);
DataFileRead ReadDataText(std::string_view text, const std::function<void(const Entry&)>& onEntry);

// The entries of a data file read whole, for a task that only reads them
// in the table's order (the command line's export and report): the file's
// bytes held once, with no list built and no views held. A file exactly as
// the writer writes it keeps only where each block starts, and an entry's
// views are found again when asked for; any other file is read by the line
// reader into views, mostly of the bytes.
namespace data_file_detail {
// A block of a file in the written form: where its Item value starts and
// its values' lengths, found as the file is checked so that the views need
// not be looked for again.
struct WrittenBlock {
    std::size_t itemStart = 0;
    std::array<std::uint32_t, kEntryColumnCount> lengths{};
    bool operator==(const WrittenBlock&) const = default;
};

// The blocks of a file, in the file's order, kept in the two parts that the
// two halves of the check find at once: joined, they would be copied, and
// their memory touched again, for nothing.
class WrittenBlocks {
public:
    std::size_t size() const { return m_first.size() + m_second.size(); }
    bool empty() const { return m_first.empty() && m_second.empty(); }
    const WrittenBlock& operator[](std::size_t i) const {
        return i < m_first.size() ? m_first[i] : m_second[i - m_first.size()];
    }
    void clear() {
        m_first.clear();
        m_second.clear();
    }
    using Part = std::vector<WrittenBlock, LargePageAllocator<WrittenBlock>>;
    Part& First() { return m_first; }
    Part& Second() { return m_second; }

private:
    Part m_first;
    Part m_second;
};
}  // namespace data_file_detail

// A task's own use of a file in the written form (see ReadDataFileRows).
using WrittenFormTaker = std::function<int(std::string_view text)>;

class DataFileRows {
public:
    DataFileRows() = default;
    // Not copied or moved: the views of the table may be of the bytes.
    DataFileRows(const DataFileRows&) = delete;
    DataFileRows& operator=(const DataFileRows&) = delete;

    int Count() const;
    // The entry at index of the table's order: the top row first.
    FieldViews Fields(int index) const;
    // One of its values, found without the ones after it.
    std::string_view Field(int index, EntryColumn column) const;
    // At least the bytes of all the entries' values together.
    std::size_t ValueBytesAtMost() const;
    // The file's bytes, read or mapped.
    std::string_view Bytes() const { return m_text; }
    // A large file is mapped rather than read: true when it was cut short
    // while it was, so that what was made from it is not the file (the
    // bytes gone read as zeros).
    bool ChangedWhileRead() const;
    // Lets the file's bytes and everything read of them go: no view of
    // them may be used after.
    void Release();

private:
    friend DataFileRead ReadDataFileRows(const std::string& path, DataFileRows& rows,
                                         const WrittenFormTaker& takeWritten);
    std::string m_bytes;
    MappedFile m_mapped;
    std::string_view m_text;  // m_bytes, or the mapping
    // A file in the written form: where each block's Item value starts and
    // its values' lengths, in the file's order (the bottom row first).
    data_file_detail::WrittenBlocks m_blocks;
    // Any other file: each entry's views in the table's order, and the
    // values that are not the file's own bytes.
    std::vector<FieldViews> m_table;
    std::deque<std::string> m_kept;
};

// The same entries, in the same order, and the same DataFileRead as
// ReadDataFile gives, each put on top of a list, but for the digest, which
// is not made: nothing compares the file afterwards.
//
// With takeWritten, a file's bytes go first to it, for a task that makes
// what it needs of a file in the written form as it checks it: it returns
// how many entries it took, or 0 when the file is in another form, which
// the rows are then read from. Taken, the rows stay empty.
DataFileRead ReadDataFileRows(const std::string& path, DataFileRows& rows,
                              const WrittenFormTaker& takeWritten = nullptr);

// The same read, every entry's views in a table.
struct DataFileEntries {
    std::string bytes;              // the file as read
    std::deque<std::string> kept;   // the values that are not the file's own bytes
    std::vector<FieldViews> table;  // in the table's order: the top row first
};
DataFileRead ReadDataFileEntries(const std::string& path, DataFileEntries& entries);

namespace data_file_detail {
inline constexpr std::string_view kHeader = "CREATOR=HV 1.0";
inline constexpr std::string_view kLineEnd = "\r\n";
// What stands before each value in a block: a line end, the key and "=";
// known when the program is compiled, so that the check of a file's
// written form compares each whole.
inline constexpr std::array<std::string_view, kEntryColumnCount> kValueLeads = {
    "\r\nITEM=",     "\r\nSTATUS=",          "\r\nCOST=",           "\r\nDATE=",
    "\r\nSUPPLIER=", "\r\nSUPPLIERCONTACT=", "\r\nSUPPLIERDETAIL=", "\r\nNOTES="};
constexpr bool LeadsAreTheKeys() {
    for (const EntryField& field : kEntryFields) {
        const std::string_view lead = kValueLeads[static_cast<std::size_t>(field.column)];
        if (lead.size() != kLineEnd.size() + field.fileKey.size() + 1 ||
            !lead.starts_with(kLineEnd) || !lead.ends_with('=') ||
            lead.substr(kLineEnd.size(), field.fileKey.size()) != field.fileKey)
            return false;
    }
    return true;
}
static_assert(LeadsAreTheKeys());
// A value never breaks its line, whatever it holds; spare keeps a changed
// copy.
std::string_view SingleLineValue(std::string_view value, std::string& spare);
// Whether the text is exactly as WriteEntries writes it, and if so each of
// its blocks, appended to blocks in the file's order (what is appended
// when it is not is of no use). A large text is looked at in two halves at
// once.
bool ReadWrittenFormOf(std::string_view text, WrittenBlocks& blocks);
// The same, found in two halves at once, split at the first block that
// starts at or after splitNear.
bool ReadWrittenFormInHalves(std::string_view text, std::size_t splitNear, WrittenBlocks& blocks);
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
    const auto& leads = kValueLeads;
    std::string spare;
    for (int index = entries.Count() - 1; index >= 0; --index) {
        entries.Prefetch(index - EntryList::kPrefetchAhead);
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
