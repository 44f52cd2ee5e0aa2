#include "storage/DataFile.h"

#include <sys/stat.h>

#include <utility>

#include "afx/LineBreaks.h"
#include "afx/Utf8.h"
#include "entries/EntryFields.h"
#include "storage/TextDecoding.h"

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

const std::array<std::string, kEntryColumnCount>& ValueLeads() {
    static const std::array<std::string, kEntryColumnCount> leads = [] {
        std::array<std::string, kEntryColumnCount> texts;
        for (const EntryField& field : kEntryFields)
            texts[static_cast<size_t>(field.column)] =
                std::string(kLineEnd) + std::string(field.fileKey) + "=";
        return texts;
    }();
    return leads;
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
    if (key == FieldOf(EntryColumn::Item).fileKey)
        StartEntry(value, whole.substr(key.size() + 1));
    else
        FillField(key, value);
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
    CString& item = FieldText(m_staged, EntryColumn::Item);
    if (value.empty())
        item = BlankItem(rawValue);
    else
        item.assign(value);
}

void DataFileReader::FillField(std::string_view key, std::string_view value) {
    for (const EntryField& field : kEntryFields) {
        if (key != field.fileKey) continue;
        const auto column = static_cast<std::size_t>(field.column);
        if (!m_inBlock) {
            // Before the first ITEM line there is no entry to fill.
            ++m_passedOver;
            return;
        }
        if (m_filled.test(column)) {
            // The field's earlier line in this block is replaced.
            ++m_passedOver;
        } else {
            m_filled.set(column);
            ++m_blockLines;
        }
        FieldText(m_staged, field.column).assign(value);
        return;
    }
    ++m_passedOver;
}

void DataFileReader::Finish() { HandOn(); }

void DataFileReader::HandOn() {
    if (!m_inBlock) return;
    m_inBlock = false;
    // A block whose Item is empty is no entry: none of its lines had an
    // effect.
    if (FieldText(m_staged, EntryColumn::Item).empty()) {
        m_passedOver += m_blockLines;
        m_staged = Entry();
        return;
    }
    m_onEntry(std::exchange(m_staged, Entry()));
}

bool DataFileRead::TookAllIn() const {
    return opened && !report.undecodable && !report.nulOutsideValue &&
           (entries > 0 || report.bytes == 0);
}

bool DataFileRead::ReadWhole() const { return TookAllIn() && linesPassedOver == 0; }

namespace {

template <class ReadLines>
DataFileRead ReadEntries(ReadLines&& readLines, const std::function<void(Entry)>& onEntry) {
    DataFileRead read;
    DataFileReader reader([&](Entry entry) {
        ++read.entries;
        onEntry(std::move(entry));
    });
    read.opened = readLines([&reader](std::string_view line) { reader.Line(line); }, read.report);
    reader.Finish();
    read.linesPassedOver = reader.LinesPassedOver();
    return read;
}

}  // namespace

DataFileRead ReadDataFile(const std::string& path, const std::function<void(Entry)>& onEntry) {
    return ReadEntries(
        [&path](const std::function<void(std::string_view)>& onLine, LineReadReport& report) {
            return ReadOrCreateFileLines(path, onLine, &report);
        },
        onEntry);
}

DataFileRead ReadDataText(std::string_view text, const std::function<void(Entry)>& onEntry) {
    return ReadEntries(
        [text](const std::function<void(std::string_view)>& onLine, LineReadReport& report) {
            ReadTextLines(text, onLine, &report);
            return true;
        },
        onEntry);
}

bool IsTheDataFile(const std::string& path) {
    struct stat target {};
    struct stat data {};
    return stat(path.c_str(), &target) == 0 && stat(kDataFileName, &data) == 0 &&
           target.st_dev == data.st_dev && target.st_ino == data.st_ino;
}
