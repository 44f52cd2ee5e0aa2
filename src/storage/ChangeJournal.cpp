#include "storage/ChangeJournal.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

#include "storage/FileKeeping.h"
#include "storage/SafeFile.h"

namespace {

// The journal's first bytes, which no data file starts with.
constexpr std::string_view kMark = "HVJRNL1\n";

// What each record's payload starts with.
enum RecordKind : char {
    kBaseRecord = 'B',
    kInsertRecord = 'I',
    kChangeRecord = 'C',
    kRemoveRecord = 'R',
    kReorderRecord = 'O',
};

// A record's frame: the payload's length, then the digest of the length
// and the payload.
constexpr std::size_t kFrameBytes = 16;

void PutWord(char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(value >> (8 * i));
}
void PutWord32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
}
std::uint64_t WordAt(std::string_view bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}
std::uint32_t Word32At(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// One record in pieces, so that an entry's texts go to the file as they
// are, without a copy: its head (kind and index), each field's length and
// text when it carries an entry, and a tail.
class RecordPieces {
public:
    RecordPieces(std::string_view head, const FieldViews* entry, std::string_view tail) {
        m_pieces.emplace_back();  // the frame, once the rest is known
        m_pieces.push_back(head);
        if (entry != nullptr) {
            for (std::size_t field = 0; field < entry->size(); ++field) {
                PutWord(m_lengths[field].data(), (*entry)[field].size());
                m_pieces.emplace_back(m_lengths[field].data(), 8);
                m_pieces.emplace_back((*entry)[field]);
            }
        }
        if (!tail.empty()) m_pieces.push_back(tail);
        std::uint64_t length = 0;
        for (std::size_t i = 1; i < m_pieces.size(); ++i) length += m_pieces[i].size();
        PutWord(m_frame.data(), length);
        ContentDigest digest;
        digest.Add(std::string_view(m_frame.data(), 8));
        for (std::size_t i = 1; i < m_pieces.size(); ++i) digest.Add(m_pieces[i]);
        PutWord(m_frame.data() + 8, digest.Value());
        m_pieces[0] = std::string_view(m_frame.data(), m_frame.size());
    }
    const std::vector<std::string_view>& Pieces() const { return m_pieces; }

private:
    std::array<char, kFrameBytes> m_frame{};
    std::array<std::array<char, 8>, kEntryColumnCount> m_lengths{};
    std::vector<std::string_view> m_pieces;
};

// A head of a kind and an index.
std::array<char, 5> IndexHead(RecordKind kind, int index) {
    std::array<char, 5> head{kind};
    PutWord32(head.data() + 1, static_cast<std::uint32_t>(index));
    return head;
}

std::string_view View(const std::array<char, 5>& head) { return {head.data(), head.size()}; }

// A reorder's order as the record's tail: its count, then each index.
std::string OrderBytes(const std::vector<int>& order) {
    std::string bytes(4 * (order.size() + 1), '\0');
    PutWord32(bytes.data(), static_cast<std::uint32_t>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        PutWord32(bytes.data() + 4 * (i + 1), static_cast<std::uint32_t>(order[i]));
    return bytes;
}

std::string BaseHead(const JournalBase& base) {
    std::string head(17, '\0');
    head[0] = kBaseRecord;
    PutWord(head.data() + 1, base.size);
    PutWord(head.data() + 9, base.digest);
    return head;
}

void AppendPieces(std::string& bytes, const RecordPieces& record) {
    for (std::string_view piece : record.Pieces()) bytes.append(piece);
}

// Reads one payload as a change; false when it is none.
bool ReadChange(std::string_view payload, JournalChange& change) {
    if (payload.empty()) return false;
    const char kind = payload[0];
    if (kind == kReorderRecord) {
        if (payload.size() < 5) return false;
        const std::uint32_t count = Word32At(payload, 1);
        if ((payload.size() - 5) / 4 != count || (payload.size() - 5) % 4 != 0) return false;
        change.kind = JournalChange::Kind::Reorder;
        change.order.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t from = Word32At(payload, 5 + 4 * std::size_t{i});
            if (from > 0x7FFFFFFFu) return false;
            change.order[i] = static_cast<int>(from);
        }
        return true;
    }
    if (payload.size() < 5) return false;
    const std::uint32_t index = Word32At(payload, 1);
    if (index > 0x7FFFFFFFu) return false;
    change.index = static_cast<int>(index);
    if (kind == kRemoveRecord) {
        change.kind = JournalChange::Kind::Remove;
        return payload.size() == 5;
    }
    if (kind != kInsertRecord && kind != kChangeRecord) return false;
    change.kind = kind == kInsertRecord ? JournalChange::Kind::Insert : JournalChange::Kind::Change;
    std::size_t at = 5;
    for (CString& field : change.entry) {
        if (payload.size() - at < 8) return false;
        const std::uint64_t length = WordAt(payload, at);
        at += 8;
        if (length > payload.size() - at) return false;
        field.assign(payload.substr(at, static_cast<std::size_t>(length)));
        at += static_cast<std::size_t>(length);
    }
    return at == payload.size();
}

// The payload of the whole record at `at` whose digest matches, or none
// (the bytes end within it, or it is not what was written).
std::optional<std::string_view> RecordAt(std::string_view bytes, std::size_t at) {
    if (bytes.size() - at < kFrameBytes) return std::nullopt;
    const std::uint64_t length = WordAt(bytes, at);
    if (length == 0 || length > bytes.size() - at - kFrameBytes) return std::nullopt;
    const std::string_view payload =
        bytes.substr(at + kFrameBytes, static_cast<std::size_t>(length));
    ContentDigest digest;
    digest.Add(bytes.substr(at, 8));
    digest.Add(payload);
    if (digest.Value() != WordAt(bytes, at + 8)) return std::nullopt;
    return payload;
}

// write() of pieces until all are written; false on an error. A file size
// limit makes the write fail instead of ending the program.
bool WritePieces(int fd, const std::vector<std::string_view>& pieces) {
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (std::string_view piece : pieces)
        if (!piece.empty())
            vectors.push_back({const_cast<char*>(piece.data()), piece.size()});  // NOLINT
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    std::size_t first = 0;
    bool ok = true;
    while (first < vectors.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - first, IOV_MAX));
        const ssize_t n = writev(fd, vectors.data() + first, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        auto left = static_cast<std::size_t>(n);
        while (first < vectors.size() && left >= vectors[first].iov_len)
            left -= vectors[first++].iov_len;
        if (left > 0) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + left;
            vectors[first].iov_len -= left;
        }
    }
    std::signal(SIGXFSZ, previous);
    return ok;
}

}  // namespace

JournalContents ReadJournal(std::string_view bytes) {
    JournalContents contents;
    if (!bytes.starts_with(kMark)) return contents;
    const std::optional<std::string_view> first = RecordAt(bytes, kMark.size());
    if (!first || first->size() != 17 || (*first)[0] != kBaseRecord) return contents;
    contents.base = JournalBase{WordAt(*first, 1), WordAt(*first, 9)};
    std::size_t at = kMark.size() + kFrameBytes + first->size();
    contents.wholeBytes = at;
    while (const std::optional<std::string_view> payload = RecordAt(bytes, at)) {
        JournalChange change;
        if (!ReadChange(*payload, change)) {
            contents.notUnderstood = true;
            break;
        }
        at += kFrameBytes + payload->size();
        change.end = at;
        contents.wholeBytes = at;
        contents.changes.push_back(std::move(change));
    }
    return contents;
}

std::size_t ApplyJournal(EntryList& entries, const std::vector<JournalChange>& changes,
                         const std::function<void(const Entry&)>& onEntry) {
    std::size_t applied = 0;
    for (const JournalChange& change : changes) {
        switch (change.kind) {
            case JournalChange::Kind::Insert:
                if (change.index > entries.Count()) return applied;
                entries.Insert(change.index, change.entry);
                if (onEntry) onEntry(change.entry);
                break;
            case JournalChange::Kind::Change:
                if (!entries.IsIndex(change.index)) return applied;
                entries.Change(change.index, change.entry);
                if (onEntry) onEntry(change.entry);
                break;
            case JournalChange::Kind::Remove:
                if (!entries.Remove(change.index)) return applied;
                break;
            case JournalChange::Kind::Reorder:
                if (!entries.Reorder(change.order)) return applied;
                break;
        }
        ++applied;
    }
    return applied;
}

std::string JournalStart(const JournalBase& base) {
    std::string bytes(kMark);
    AppendPieces(bytes, RecordPieces(BaseHead(base), nullptr, {}));
    return bytes;
}

void JournalRecorder::OnEntryInserted(int index, const FieldViews& entry) {
    AppendPieces(bytes, RecordPieces(View(IndexHead(kInsertRecord, index)), &entry, {}));
}
void JournalRecorder::OnEntryChanged(int index, const FieldViews&, const FieldViews& after) {
    AppendPieces(bytes, RecordPieces(View(IndexHead(kChangeRecord, index)), &after, {}));
}
void JournalRecorder::OnEntryRemoved(int index, const FieldViews&) {
    AppendPieces(bytes, RecordPieces(View(IndexHead(kRemoveRecord, index)), nullptr, {}));
}
void JournalRecorder::OnEntriesReordered(const std::vector<int>& order) {
    const char head = kReorderRecord;
    AppendPieces(bytes, RecordPieces({&head, 1}, nullptr, OrderBytes(order)));
}

ChangeJournal::~ChangeJournal() { Stop(); }

void ChangeJournal::Follow(EntryList& entries, const JournalBase& base,
                           std::size_t continuedBytes) {
    Stop();
    m_entries = &entries;
    m_base = base;
    m_continued = continuedBytes;
    m_broken = false;
    entries.AddObserver(this);
}

void ChangeJournal::Restart(const JournalBase& base) {
    if (m_entries == nullptr) return;
    m_held.clear();  // the saved file holds them
    CloseFile();
    unlink(m_path.c_str());
    m_base = base;
    m_continued = 0;
    m_broken = false;
}

void ChangeJournal::Discard() {
    if (m_entries == nullptr) return;
    m_held.clear();
    CloseFile();
    unlink(m_path.c_str());
    m_broken = true;
}

void ChangeJournal::Stop() {
    WriteHeld();
    if (m_entries != nullptr) m_entries->RemoveObserver(this);
    m_entries = nullptr;
    CloseFile();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_syncer.joinable()) m_syncer.join();
    m_stopping = false;
}

void ChangeJournal::Sync() {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_syncing; });
    if (m_fd >= 0) fdatasync(m_fd);
    if (std::exchange(m_newName, false)) SyncFolderOf(m_path);
    m_dirty = false;
}

void ChangeJournal::OnEntryInserted(int index, const FieldViews& entry) {
    Append(View(IndexHead(kInsertRecord, index)), &entry, {});
}
void ChangeJournal::OnEntryChanged(int index, const FieldViews&, const FieldViews& after) {
    Append(View(IndexHead(kChangeRecord, index)), &after, {});
}
void ChangeJournal::OnEntryRemoved(int index, const FieldViews&) {
    Append(View(IndexHead(kRemoveRecord, index)), nullptr, {});
}
void ChangeJournal::OnEntriesReordered(const std::vector<int>& order) {
    const char head = kReorderRecord;
    Append({&head, 1}, nullptr, OrderBytes(order));
}

void ChangeJournal::Append(std::string_view head, const FieldViews* entry, std::string_view tail) {
    if (m_broken) return;
    const RecordPieces record(head, entry, tail);
    if (m_batches == 0) {
        Write(record.Pieces());
        return;
    }
    AppendPieces(m_held, record);
    if (m_held.size() >= kHeldAtMost) WriteHeld();
}

// The flushing thread is woken by the first write after a flush only: one
// wake a write would cost a switch of threads each.
void ChangeJournal::Write(const std::vector<std::string_view>& pieces) {
    if (m_fd < 0 && !OpenFile()) return;
    if (!WritePieces(m_fd, pieces)) {
        Failed("write");
        return;
    }
    bool wake = false;
    {
        const std::lock_guard lock(m_mutex);
        wake = !std::exchange(m_dirty, true);
    }
    if (wake) m_wake.notify_all();
}

void ChangeJournal::WriteHeld() {
    if (m_held.empty()) return;
    if (!m_broken) Write({m_held});
    m_held.clear();
}

// The file is made with the first change after a load or a save, so that a
// window that changes nothing leaves nothing beside hv.dat. A link in its
// place is never followed: a shared folder cannot aim it at another file.
bool ChangeJournal::OpenFile() {
    int fd = -1;
    if (m_continued > 0) {
        fd = open(m_path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0 &&
            (ftruncate(fd, static_cast<off_t>(m_continued)) != 0 || lseek(fd, 0, SEEK_END) < 0)) {
            close(fd);
            fd = -1;
        }
    } else {
        fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 && !WritePieces(fd, {JournalStart(m_base)})) {
            close(fd);
            unlink(m_path.c_str());
            fd = -1;
        }
    }
    if (fd < 0) {
        Failed("open");
        return false;
    }
    const std::lock_guard lock(m_mutex);
    m_fd = fd;
    m_newName = m_continued == 0;
    if (!m_syncer.joinable()) m_syncer = std::thread([this] { SyncLoop(); });
    return true;
}

void ChangeJournal::CloseFile() {
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_syncing; });
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_dirty = false;
    m_newName = false;
}

// Once per save at most: standard error says that the changes are no
// longer kept as they come; the save at the close still keeps them.
void ChangeJournal::Failed(const char* what) {
    const int error = errno;
    m_broken = true;
    CloseFile();
    std::fprintf(stderr, "halvenor: could not %s %s (%s); changes are kept when hv.dat is saved\n",
                 what, m_path.c_str(), std::strerror(error));
}

// Flushes once there is something to flush, then rests for a second, so
// that the disk sees at most one flush a second whatever the user does.
void ChangeJournal::SyncLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_dirty; });
        if (m_stopping) return;
        m_dirty = false;
        const int fd = m_fd;
        const bool newName = std::exchange(m_newName, false);
        m_syncing = true;
        lock.unlock();
        if (fd >= 0) fdatasync(fd);
        if (newName) SyncFolderOf(m_path);
        lock.lock();
        m_syncing = false;
        m_wake.notify_all();
        m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stopping; });
    }
}
