/*
 * Reads a CSV file into entries. ReadCsvFile loads a regular file's bytes up to kCsvImportLimit,
 * and ParseCsv makes them UTF-8 text for ParseText. ParseText picks the delimiter from the first
 * rows and reads records through CsvRecords. When any cell of the first nonempty row names a
 * field, that row is the header; otherwise columns are taken in the table's order. Each later row
 * becomes an Entry, with the export's guarding quote taken off its values. CountDuplicates and
 * CsvImportSummary then count and describe what was kept, skipped and left out.
 */
#include "storage/CsvImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <unordered_set>

#include "afx/LineBreaks.h"
#include "afx/Utf8.h"
#include "entries/EntryFields.h"
#include "storage/CsvExport.h"
#include "storage/TextDecoding.h"

namespace {

// A line break inside a value becomes what the data file makes of it, so
// that the entry is the one the next load gives back.
constexpr LineBreaks kValueBreaks = LineBreaks::EachByte;

// The file's records one at a time, for a given delimiter.
class CsvRecords {
public:
    CsvRecords(std::string_view text, char delimiter) : m_text(text), m_delimiter(delimiter) {}

    // The next record's fields; false at the end of the text, or when a
    // quoted field is never closed (see Unclosed).
    bool Next(std::vector<std::string>& fields) {
        fields.clear();
        // Once a quoted field is found unclosed, every later call returns false, so a caller's
        // loop stops and can ask Unclosed for the line.
        if (m_at >= m_text.size() || m_unclosedLine != 0) return false;
        const std::array<char, 3> stops{m_delimiter, '\r', '\n'};
        const std::string_view stopText(stops.data(), stops.size());
        for (;;) {
            std::string& field = fields.emplace_back();
            // Only a field whose first byte is a quote is read as quoted; a quote later in an
            // unquoted field is kept as text.
            if (m_at < m_text.size() && m_text[m_at] == '"' && !ReadQuoted(field)) return false;
            // Text after a closing quote, or a field without quotes, runs to
            // the next delimiter or line end as it is.
            const std::size_t end = std::min(m_text.find_first_of(stopText, m_at), m_text.size());
            // For "ab"cd, ReadQuoted gives ab, and this appends cd, so the field is abcd.
            field.append(m_text.substr(m_at, end - m_at));
            m_at = end;
            // A last record without a line end still counts. A delimiter just before the end gives
            // one more empty field on the next pass.
            if (m_at >= m_text.size()) return true;
            const char stop = m_text[m_at++];
            if (stop == m_delimiter) continue;
            // CR LF, a lone CR and a lone LF each end a record.
            if (stop == '\r' && m_at < m_text.size() && m_text[m_at] == '\n') ++m_at;
            ++m_line;
            return true;
        }
    }

    // The line a quoted field began on that no quote closed; 0 when none.
    int Unclosed() const { return m_unclosedLine; }

private:
    // Called with m_at on the opening quote. For "a""b",c the parts a and b are joined by one
    // quote, and it returns with m_at on the comma.
    bool ReadQuoted(std::string& field) {
        const int startLine = m_line;
        ++m_at;
        for (;;) {
            const std::size_t quote = m_text.find('"', m_at);
            if (quote == std::string_view::npos) {
                m_unclosedLine = startLine;
                m_at = m_text.size();
                return false;
            }
            const std::string_view part = m_text.substr(m_at, quote - m_at);
            // Line breaks inside the value advance m_line, so later errors name the file's real
            // line. A lone CR is not counted here.
            for (const char c : part) m_line += c == '\n' ? 1 : 0;
            field.append(part);
            m_at = quote + 1;
            if (m_at < m_text.size() && m_text[m_at] == '"') {
                field += '"';
                ++m_at;
                continue;
            }
            return true;
        }
    }

    std::string_view m_text;
    char m_delimiter;
    std::size_t m_at = 0;
    // Counts from 1: one for each record end and one for each LF inside a quoted value.
    int m_line = 1;
    int m_unclosedLine = 0;
};

// A line with nothing on it.
bool IsEmptyRecord(const std::vector<std::string>& fields) {
    return fields.size() == 1 && fields[0].empty();
}

// The delimiter the file's first rows use: the one that splits each of
// them into the same number of fields, more than one; else the one that
// splits the first row most. Commas win a tie, then semicolons.
char DetectDelimiter(std::string_view text) {
    // For "a;b;c\n1;2;3", a comma gives one field per row, which is not consistent, while a
    // semicolon gives three on each row, so the semicolon wins.
    constexpr std::array<char, 3> kCandidates{',', ';', '\t'};
    constexpr int kRowsLooked = 50;
    char best = ',';
    std::size_t bestFields = 0;
    bool bestConsistent = false;
    std::vector<std::string> fields;
    for (const char candidate : kCandidates) {
        CsvRecords records(text, candidate);
        std::size_t first = 0;
        bool consistent = true;
        // Empty lines are read but not counted among the rows looked at. An unclosed quote under a
        // candidate ends its look early.
        for (int row = 0; row < kRowsLooked && records.Next(fields);) {
            if (IsEmptyRecord(fields)) continue;
            if (row++ == 0)
                first = fields.size();
            else if (fields.size() != first)
                consistent = false;
        }
        consistent = consistent && first > 1;
        // A strict comparison keeps the earlier candidate on an equal count, which is how a comma
        // beats a semicolon, and a semicolon beats a tab.
        if ((consistent && !bestConsistent) ||
            (consistent == bestConsistent && first > bestFields)) {
            best = candidate;
            bestFields = first;
            bestConsistent = consistent;
        }
    }
    return best;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters are folded; other bytes, those of UTF-8 characters included, must match
// exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// A header cell without the blanks around it, nor a colon after it, as
// the editor's labels have one.
std::string_view HeaderText(std::string_view cell) {
    const std::size_t first = cell.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    // "  Item: " becomes "Item". The colon is taken off only after the blanks are trimmed.
    cell = cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
    if (cell.ends_with(':')) cell.remove_suffix(1);
    return cell;
}

// The field a header cell names; -1 for none.
int ColumnNamed(std::string_view cell, std::span<const CsvColumnName> otherNames) {
    const std::string_view text = HeaderText(cell);
    if (text.empty()) return -1;
    // Titles and file keys are tried before otherNames, and the first match wins.
    for (const EntryField& field : kEntryFields)
        if (EqualsIgnoringCase(text, field.title) || EqualsIgnoringCase(text, field.fileKey))
            return ColumnIndex(field.column);
    for (const CsvColumnName& other : otherNames)
        if (EqualsIgnoringCase(text, other.name)) return ColumnIndex(other.column);
    return -1;
}

// A cell as the entry's value: the export's guarding quote taken off, line
// breaks made spaces.
void TakeValue(CString& value, std::string& cell) {
    std::string_view text = cell;
    // The quote comes off only when the export would have put it there: "'=1" gives "=1", "''x"
    // gives "'x", and "'x" stays as it is.
    if (text.starts_with('\'') && NeedsFormulaGuard(text.substr(1))) text.remove_prefix(1);
    if (HasLineBreakByte(text))
        value = ReplaceLineBreaks(text, kValueBreaks, " ");
    else if (text.size() == cell.size())
        value = std::move(cell);
    else
        value.assign(text);
}

CsvRead Failure(std::string error) {
    CsvRead read;
    read.error = std::move(error);
    return read;
}

CsvRead ParseText(std::string_view text, std::span<const CsvColumnName> otherNames) {
    CsvRead read;
    CsvImport& import = read.import;
    import.delimiter = DetectDelimiter(text);
    CsvRecords records(text, import.delimiter);
    std::vector<std::string> fields;
    // Where each of the file's columns goes: a column of the entry, or -1.
    std::vector<int> columnOf;
    std::vector<std::string> header;
    std::vector<bool> untitledHadValue;
    bool first = true;
    while (records.Next(fields)) {
        if (IsEmptyRecord(fields)) continue;
        if (first) {
            first = false;
            std::array<bool, kEntryColumnCount> taken{};
            for (const std::string& cell : fields) {
                const int column = ColumnNamed(cell, otherNames);
                // A column named twice goes to the first cell that names it. The later cell maps
                // to -1 and is listed among the ignored columns.
                const bool fresh = column >= 0 && !taken[static_cast<std::size_t>(column)];
                if (fresh) taken[static_cast<std::size_t>(column)] = true;
                columnOf.push_back(fresh ? column : -1);
                import.hadHeader = import.hadHeader || column >= 0;
            }
            // A first row that names no field is data. It is read through the column order set
            // below, in the same pass.
            if (import.hadHeader) {
                header = fields;
                continue;
            }
            columnOf.clear();
            for (std::size_t c = 0; c < kEntryColumnCount; ++c)
                columnOf.push_back(static_cast<int>(c));
        }
        Entry entry;
        // A row shorter than the mapping leaves the remaining columns of the entry at their
        // defaults.
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c < columnOf.size() && columnOf[c] >= 0) {
                TakeValue(entry[static_cast<std::size_t>(columnOf[c])], fields[c]);
                continue;
            }
            // A column of no field: named in the summary when it has a
            // title, counted when it has none but holds values.
            if (c < header.size() && !HeaderText(header[c]).empty()) continue;
            if (fields[c].empty()) continue;
            // A flag per file column, so that a column holding values on many rows is counted
            // once.
            if (untitledHadValue.size() <= c) untitledHadValue.resize(c + 1);
            untitledHadValue[c] = true;
        }
        if (FieldText(entry, EntryColumn::Item).empty())
            ++import.skippedNoItem;
        else
            import.entries.push_back(std::move(entry));
    }
    // An unclosed quote fails the whole read; rows parsed before it are discarded.
    if (records.Unclosed() != 0)
        return Failure("not CSV: the quoted field that starts on line " +
                       std::to_string(records.Unclosed()) + " is never closed");
    for (std::size_t c = 0; c < header.size(); ++c)
        if (columnOf[c] < 0 && !HeaderText(header[c]).empty())
            import.ignoredColumns.emplace_back(HeaderText(header[c]));
    for (const bool had : untitledHadValue) import.ignoredUntitled += had ? 1 : 0;
    read.ok = true;
    return read;
}

}  // namespace

CsvRead ParseCsv(std::string_view bytes, std::span<const CsvColumnName> otherNames) {
    try {
        TextStreamDecoder decoder;
        std::string text(decoder.Decode(bytes));
        text.append(decoder.Finish());
        // UTF-16 decoding errors are reported before the NUL check. Text that is not valid UTF-8
        // is passed through DecodeText before it is parsed.
        if (decoder.HadUndecodable()) return Failure("not text: its UTF-16 cannot be read");
        if (text.find('\0') != std::string::npos) return Failure("not text: it holds NUL bytes");
        if (!IsValidUtf8(text)) text = DecodeText(text);
        return ParseText(text, otherNames);
    } catch (const std::bad_alloc&) {
        return Failure("too large to read into memory");
    }
}

CsvRead ReadCsvFile(const std::string& path, std::span<const CsvColumnName> otherNames) {
    // Not blocking on a pipe.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // Every later return closes fd first.
    if (fd < 0) return Failure(std::string("unreadable: ") + std::strerror(errno));
    struct stat st {};
    std::string error;
    if (fstat(fd, &st) != 0)
        error = std::string("unreadable: ") + std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        error = "a folder, not a file";
    else if (!S_ISREG(st.st_mode))
        error = "not a regular file (a pipe, a socket or a device)";
    else if (static_cast<std::uint64_t>(st.st_size) > kCsvImportLimit)
        error = "larger than 256 MB";
    if (!error.empty()) {
        close(fd);
        return Failure(error);
    }
    std::string bytes;
    try {
        // For a file of 100 bytes, 100 are read first. The buffer then grows to 65636 so that the
        // next read can show growth, a read of 0 ends the loop, and the size goes back to 100.
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        for (;;) {
            // One byte more than is left tells a file that grew.
            if (bytes.size() < got + 1) bytes.resize(got + (1 << 16));
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::string("unreadable: ") + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
            // Stops as soon as the bytes read pass the limit, so a file that grows while it is
            // read is still bounded.
            if (got > kCsvImportLimit) {
                error = "larger than 256 MB";
                break;
            }
        }
        bytes.resize(got);
    } catch (const std::bad_alloc&) {
        error = "too large to read into memory";
    }
    close(fd);
    if (!error.empty()) return Failure(error);
    return ParseCsv(bytes, otherNames);
}

namespace {

// Item and Supplier as one key, each told apart by its length.
std::string DuplicateKey(const Entry& entry) {
    const CString& item = FieldText(entry, EntryColumn::Item);
    // The length prefix keeps "ab" with "c" apart from "a" with "bc": "2:abc" and "1:abc".
    std::string key = std::to_string(item.size());
    key += ':';
    key += item;
    key += FieldText(entry, EntryColumn::Supplier);
    return key;
}

}  // namespace

void CountDuplicates(const EntryList& list, CsvImport& import) {
    std::unordered_set<std::string> inList;
    inList.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) inList.insert(DuplicateKey(list.At(i)));
    std::unordered_set<std::string> earlierRows;
    earlierRows.reserve(import.entries.size());
    import.duplicates = 0;
    import.repeatsInFile = 0;
    for (const Entry& entry : import.entries) {
        std::string key = DuplicateKey(entry);
        // A row matching the list counts only as a duplicate and is never added to earlierRows.
        // Only the second and later rows of a key not in the list count as repeats.
        if (inList.contains(key))
            ++import.duplicates;
        else if (!earlierRows.insert(std::move(key)).second)
            ++import.repeatsInFile;
    }
}

void AddImportedEntries(EntryList& list, const CsvImport& import) {
    // Each entry is given to Insert at 0, from the last row back, so the file's first row is the
    // last one inserted.
    for (auto entry = import.entries.rbegin(); entry != import.entries.rend(); ++entry)
        list.Insert(0, *entry);
}

namespace {

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    // 1 gives "1 entry", and 0 or 2 give "0 entries" or "2 entries".
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string CsvImportSummary(const CsvImport& import, std::string_view fileName) {
    std::string text = "Imported " + Counted(import.entries.size(), "entry", "entries") + " from " +
                       std::string(fileName) + ".";
    if (!import.hadHeader && (!import.entries.empty() || import.skippedNoItem > 0))
        text += " It has no header row, so its columns were taken in the table's order.";
    if (import.skippedNoItem > 0)
        text += " " + Counted(static_cast<std::size_t>(import.skippedNoItem), "row", "rows") +
                (import.skippedNoItem == 1 ? " had no Item and was skipped."
                                           : " had no Item and were skipped.");
    if (import.duplicates > 0)
        text += " " + std::to_string(import.duplicates) +
                (import.duplicates == 1 ? " has" : " have") +
                " the Item and Supplier of an entry already in the list.";
    if (import.repeatsInFile > 0)
        text += " " + std::to_string(import.repeatsInFile) +
                (import.repeatsInFile == 1 ? " repeats" : " repeat") +
                " the Item and Supplier of an earlier row.";
    std::vector<std::string> parts;
    const std::vector<std::string>& names = import.ignoredColumns;
    if (!names.empty()) {
        std::string part = names.size() == 1 ? "the column " : "the columns ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Three names give "A, B and C"; two give "A and B".
            if (i > 0) part += i + 1 == names.size() ? " and " : ", ";
            part += names[i];
        }
        parts.push_back(std::move(part));
    }
    if (import.ignoredUntitled > 0)
        parts.push_back(
            Counted(static_cast<std::size_t>(import.ignoredUntitled), "column", "columns") +
            (import.hadHeader ? " without a title" : " after the eighth"));
    if (!parts.empty()) {
        text += " Not imported: " + parts[0];
        // There are at most two parts: the named columns and the untitled ones.
        if (parts.size() > 1) text += " and " + parts[1];
        text += ".";
    }
    return text;
}
