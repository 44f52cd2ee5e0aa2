#include "storage/DataFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "afx/LineBreaks.h"
#include "afx/Utf8.h"
#include "entries/EntryFields.h"
#include "storage/MappedFile.h"
#include "storage/TextDecoding.h"
#include "storage/WrittenFormWalk.h"

namespace {

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsTrailingSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A line break inside a value as the file has always stored it: each CR and
// each LF byte on its own becomes a space (CR LF two), so the value keeps
// its length. The reader takes a CR inside a line the same way, since the
// LF that may have followed it ended the line.
constexpr LineBreaks kValueBreaks = LineBreaks::EachByte;

}  // namespace

namespace data_file_detail {

std::string_view SingleLineValue(std::string_view value, std::string& spare) {
    if (!HasLineBreakByte(value)) return value;
    spare = ReplaceLineBreaks(value, kValueBreaks, " ");
    return spare;
}

}  // namespace data_file_detail

std::string DataFileText(const EntryList& entries) {
    struct Text {
        std::string bytes;
        void Write(std::string_view text) { bytes.append(text); }
    } text;
    WriteEntries(entries, text);
    return std::move(text.bytes);
}

namespace {

// The Item of an ITEM line whose value is blanks only, from the bytes after
// "ITEM=": the blanks themselves, since Add takes any Item that is not
// empty. The carriage return of a CR LF line end is no part of it, and one
// left inside reads as the space the writer would make of it.
CString BlankItem(std::string_view blanks) {
    if (blanks.ends_with('\r')) blanks.remove_suffix(1);
    return ReplaceLineBreaks(blanks, kValueBreaks, " ");
}

}  // namespace

namespace {

// The field whose file key is key, none for any other text. Every line of
// a file asks, so the keys are told apart by their lengths before their
// bytes, and the few bytes are compared here rather than by a call.
const EntryField* FieldOfKey(std::string_view key) {
    for (const EntryField& field : kEntryFields) {
        if (field.fileKey.size() != key.size()) continue;
        std::size_t i = 0;
        while (i < key.size() && key[i] == field.fileKey[i]) ++i;
        if (i == key.size()) return &field;
    }
    return nullptr;
}

}  // namespace

void DataFileReader::Line(std::string_view line) {
    const std::string_view whole = line;
    std::size_t end = line.size();
    while (end > 0 && IsTrailingSpace(line[end - 1])) --end;
    line = line.substr(0, end);
    // Empty lines (blanks only, too) separate the blocks, and the header
    // stands before them: neither holds anything of an entry. The header is
    // the program's own wherever it stands before the first entry, so a
    // line put above it is the only one the user is told of.
    if (line.empty()) return;
    if (m_headerMayCome && line == data_file_detail::kHeader) {
        m_headerMayCome = false;
        return;
    }
    // Lines of an older 8-bit program are decoded; a carriage return left
    // inside a line reads as the space the writer would make of it, so that
    // the first save does not change the value.
    std::string decoded;
    if (line.find('\r') != std::string_view::npos || !IsValidUtf8(line)) {
        decoded = ReplaceLineBreaks(DecodeText(line), kValueBreaks, " ");
        line = decoded;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        ++m_passedOver;
        return;
    }
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    const EntryField* field = FieldOfKey(key);
    if (field == nullptr)
        ++m_passedOver;
    else if (field->column == EntryColumn::Item)
        StartEntry(value, whole.substr(key.size() + 1));
    else
        FillField(field->column, value);
}

// Each ITEM line starts a fresh entry. rawValue is the line's own bytes
// after "ITEM=", for an Item of blanks only.
void DataFileReader::StartEntry(std::string_view value, std::string_view rawValue) {
    HandOn();
    m_headerMayCome = false;
    m_inBlock = true;
    m_blockLines = 1;
    m_filled.reset();
    m_filled.set(static_cast<std::size_t>(EntryColumn::Item));
    if (value.empty())
        SetMadeField(EntryColumn::Item, BlankItem(rawValue));
    else
        SetField(EntryColumn::Item, value);
}

void DataFileReader::SetField(EntryColumn column, std::string_view value) {
    if (!m_onViews) {
        FieldText(m_staged, column).assign(value);
        return;
    }
    // A view of a line's bytes where the caller keeps them; a value made
    // here, or of a line the splitter held in a buffer of its own, is kept.
    // std::less orders any two pointers, of the same text or not.
    const std::less<const char*> before;
    const bool inStableText =
        !before(value.data(), m_stableText.data()) &&
        !before(m_stableText.data() + m_stableText.size(), value.data() + value.size());
    if (inStableText || value.empty()) {
        m_stagedViews[static_cast<std::size_t>(column)] = value;
    } else {
        m_stagedViews[static_cast<std::size_t>(column)] = m_kept->emplace_back(value);
    }
}

void DataFileReader::SetMadeField(EntryColumn column, CString made) {
    if (!m_onViews) {
        FieldText(m_staged, column) = std::move(made);
        return;
    }
    std::string_view& view = m_stagedViews[static_cast<std::size_t>(column)];
    view = made.empty() ? std::string_view() : m_kept->emplace_back(std::move(made));
}

bool DataFileReader::StagedItemIsEmpty() const {
    return m_onViews ? FieldText(m_stagedViews, EntryColumn::Item).empty()
                     : FieldText(m_staged, EntryColumn::Item).empty();
}

void DataFileReader::FillField(EntryColumn column, std::string_view value) {
    const auto index = static_cast<std::size_t>(column);
    if (!m_inBlock) {
        // Before the first ITEM line there is no entry to fill.
        ++m_passedOver;
        return;
    }
    if (m_filled.test(index)) {
        // The field's earlier line in this block is replaced.
        ++m_passedOver;
    } else {
        m_filled.set(index);
        ++m_blockLines;
    }
    SetField(column, value);
}

void DataFileReader::Finish() { HandOn(); }

void DataFileReader::HandOn() {
    if (!m_inBlock) return;
    m_inBlock = false;
    // A block whose Item is empty is no entry: none of its lines had an
    // effect.
    if (!StagedItemIsEmpty()) {
        if (m_onViews)
            m_onViews(m_stagedViews);
        else
            m_onEntry(m_staged);
    } else {
        m_passedOver += m_blockLines;
    }
    m_stagedViews = FieldViews();
    // Emptied, not replaced: the next entry's texts reuse their room.
    for (CString& field : m_staged) field.clear();
}

bool DataFileRead::TookAllIn() const {
    return opened && !report.undecodable && !report.nulOutsideValue &&
           (entries > 0 || report.bytes == 0);
}

bool DataFileRead::ReadWhole() const { return TookAllIn() && linesPassedOver == 0; }

namespace {

template <class ReadLines>
DataFileRead ReadEntries(ReadLines&& readLines, const std::function<void(const Entry&)>& onEntry) {
    DataFileRead read;
    DataFileReader reader([&](const Entry& entry) {
        ++read.entries;
        onEntry(entry);
    });
    read.opened = readLines([&reader](std::string_view line) { reader.Line(line); }, read.report);
    reader.Finish();
    read.linesPassedOver = reader.LinesPassedOver();
    return read;
}

}  // namespace

DataFileRead ReadDataFile(const std::string& path,
                          const std::function<void(const Entry&)>& onEntry) {
    return ReadEntries(
        [&path](const std::function<void(std::string_view)>& onLine, LineReadReport& report) {
            return ReadOrCreateFileLines(path, onLine, &report);
        },
        onEntry);
}

DataFileRead ReadDataText(std::string_view text, const std::function<void(const Entry&)>& onEntry) {
    return ReadEntries(
        [text](const std::function<void(std::string_view)>& onLine, LineReadReport& report) {
            ReadTextLines(text, onLine, &report);
            return true;
        },
        onEntry);
}

using data_file_detail::ViewsOf;

int DataFileRows::Count() const {
    return static_cast<int>(m_blocks.empty() ? m_table.size() : m_blocks.size());
}

FieldViews DataFileRows::Fields(int index) const {
    const auto i = static_cast<std::size_t>(index);
    if (m_blocks.empty()) return m_table[i];
    const std::size_t block = m_blocks.size() - 1 - i;
    // The rows are walked from the file's end to its start, which the
    // processor does not foresee: the blocks a few rows on are asked for
    // now, so that they are in the cache when their turn comes.
    constexpr std::size_t kAhead = 8;
    constexpr std::size_t kLine = 64;
    if (block >= kAhead) {
        const char* ahead = m_text.data() + m_blocks[block - kAhead].itemStart;
        const char* next = m_text.data() + m_blocks[block - kAhead + 1].itemStart;
        for (const char* line = ahead; line < next; line += kLine) __builtin_prefetch(line);
    }
    return ViewsOf(m_text, m_blocks[block]);
}

std::string_view DataFileRows::Field(int index, EntryColumn column) const {
    const auto i = static_cast<std::size_t>(index);
    const auto c = static_cast<std::size_t>(ColumnIndex(column));
    if (m_blocks.empty()) return m_table[i][c];
    return ViewsOf(m_text, m_blocks[m_blocks.size() - 1 - i], c + 1)[c];
}

std::size_t DataFileRows::ValueBytesAtMost() const {
    std::size_t bytes = m_text.size();
    for (const std::string& value : m_kept) bytes += value.size();
    return bytes;
}

namespace {

// How many blocks a text in the written form holds, each kept in blocks;
// 0 for a text in any other form.
int BlocksOfWrittenForm(std::string_view text, data_file_detail::WrittenBlocks& blocks) {
    return data_file_detail::ReadWrittenFormOf(text, blocks) ? static_cast<int>(blocks.size()) : 0;
}

// A file this large is mapped rather than read, where the system lets it:
// below it, a mapping saves less than it costs.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

// Reads the file into bytes, or maps it into mapped when that is given, and
// sets text to its bytes: where the blocks start when it is in the written
// form, or else each entry's views in table (the top row first), with the
// values that are not the file's own bytes in kept.
DataFileRead ReadIntoViews(const std::string& path, std::string& bytes, MappedFile* mapped,
                           std::string_view& text, data_file_detail::WrittenBlocks& blocks,
                           std::vector<FieldViews>& table, std::deque<std::string>& kept,
                           const WrittenFormTaker& takeWritten = nullptr) {
    DataFileRead read;
    kept.clear();
    table.clear();
    blocks.clear();
    text = {};
    if (mapped != nullptr) {
        mapped->Unmap();
        read.opened = ReadOrMapFileBytes(path, bytes, *mapped, kMapFrom, &read.report);
    } else {
        read.opened = ReadOrCreateFileBytes(path, bytes, &read.report);
    }
    if (!read.opened) return read;
    text = mapped != nullptr && !mapped->Text().empty() ? mapped->Text() : std::string_view(bytes);
    const int written = takeWritten ? takeWritten(text) : BlocksOfWrittenForm(text, blocks);
    if (written > 0) {
        read.entries = written;
        read.report.bytes = text.size();
        return read;
    }
    blocks.clear();
    DataFileReader reader(
        [&](const FieldViews& fields) {
            ++read.entries;
            table.push_back(fields);
        },
        text, kept);
    ReadTextLines(
        text, [&reader](std::string_view line) { reader.Line(line); }, &read.report);
    reader.Finish();
    read.linesPassedOver = reader.LinesPassedOver();
    read.report.digest.reset();
    // The file lists the entries from the bottom one up.
    std::reverse(table.begin(), table.end());
    return read;
}

}  // namespace

DataFileRead ReadDataFileRows(const std::string& path, DataFileRows& rows,
                              const WrittenFormTaker& takeWritten) {
    return ReadIntoViews(path, rows.m_bytes, &rows.m_mapped, rows.m_text, rows.m_blocks,
                         rows.m_table, rows.m_kept, takeWritten);
}

bool DataFileRows::ChangedWhileRead() const { return m_mapped.CutShort(); }

void DataFileRows::Release() {
    m_table = {};
    m_kept = {};
    m_blocks = {};
    m_text = {};
    m_mapped.Unmap();
    m_bytes = {};
}

DataFileRead ReadDataFileEntries(const std::string& path, DataFileEntries& entries) {
    data_file_detail::WrittenBlocks blocks;
    std::string_view text;
    const DataFileRead read =
        ReadIntoViews(path, entries.bytes, nullptr, text, blocks, entries.table, entries.kept);
    if (!blocks.empty()) {
        entries.table.reserve(blocks.size());
        for (std::size_t block = blocks.size(); block-- > 0;)
            entries.table.push_back(ViewsOf(entries.bytes, blocks[block]));
    }
    return read;
}

bool IsTheDataFile(const std::string& path) {
    struct stat target {};
    struct stat data {};
    return stat(path.c_str(), &target) == 0 && stat(kDataFileName, &data) == 0 &&
           target.st_dev == data.st_dev && target.st_ino == data.st_ino;
}
