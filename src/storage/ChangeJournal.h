// The journal of changes: every change to the entries since hv.dat was
// loaded or saved, appended to "hv.dat.journal" beside it as it happens,
// so that a window that never gets to save (its process killed, its
// display gone, the power cut) loses nothing. The next window on the
// folder replays it over the hv.dat it applies to; a save removes it.
//
// The file is a mark followed by records. Each record is its payload's
// length, a digest of the length and the payload, and the payload: the
// first names the hv.dat the journal applies to (the size and digest of its
// bytes), each further one is one change of the list. A record cut short or
// not matching its digest ends the journal there, so a journal cut at any
// byte reads as the changes it holds whole, in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "entries/EntryList.h"

inline constexpr char kJournalFileName[] = "hv.dat.journal";

// The hv.dat a journal applies to: the size and digest (ContentDigest) of
// its bytes, which tell it from any other whatever its name or time.
struct JournalBase {
    std::uint64_t size = 0;
    std::uint64_t digest = 0;
    bool operator==(const JournalBase&) const = default;
};

// One change as the journal holds it, and where its record ends in the
// file.
struct JournalChange {
    enum class Kind { Insert, Change, Remove, Reorder };
    Kind kind = Kind::Insert;
    int index = 0;           // Insert, Change, Remove
    Entry entry;             // Insert, Change: the entry after
    std::vector<int> order;  // Reorder: index i took what index order[i] held
    std::size_t end = 0;     // the byte after its record
};

// What a journal's bytes hold.
struct JournalContents {
    // None when the bytes do not start with a journal's mark and a whole
    // first record naming its hv.dat.
    std::optional<JournalBase> base;
    std::vector<JournalChange> changes;  // the whole records, in order
    std::size_t wholeBytes = 0;          // the bytes up to the end of the last whole record
    // A record after those that is whole and matches its digest but does
    // not read as a change: not a cut, so what follows it is not known.
    bool notUnderstood = false;
};
JournalContents ReadJournal(std::string_view bytes);

// Applies the changes to entries in order, through the list, so that its
// observers follow; onEntry hears of each entry that came in or changed.
// Stops at the first change that names no place in the list. Returns how
// many applied.
std::size_t ApplyJournal(EntryList& entries, const std::vector<JournalChange>& changes,
                         const std::function<void(const Entry&)>& onEntry = {});

// The bytes a journal starts with, and those of one change: what the
// journal file holds, for the tests and the fuzz targets, which write
// journals of their own.
std::string JournalStart(const JournalBase& base);
class JournalRecorder : public IEntryListObserver {
public:
    std::string bytes;
    void OnEntryInserted(int index, const FieldViews& entry) override;
    void OnEntryChanged(int index, const FieldViews& before, const FieldViews& after) override;
    void OnEntryRemoved(int index, const FieldViews& removed) override;
    void OnEntriesReordered(const std::vector<int>& order) override;
};

// The journal file of one window's list. Each change is written to the
// file at once, with one write: the system keeps it when the process is
// killed or its display goes. A thread of its own flushes the file to the
// disk at most once a second, so that a power cut loses at most the last
// second, and the window never waits for the disk.
class ChangeJournal : public IEntryListObserver {
public:
    explicit ChangeJournal(std::string path = kJournalFileName) : m_path(std::move(path)) {}
    ~ChangeJournal() override;  // stops following; the file stays
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    const std::string& Path() const { return m_path; }

    // From now on each change to entries goes to the journal, over base.
    // The file is made with the first change; continuedBytes, when not 0,
    // says that the file already holds that many bytes of a journal over
    // base (a replayed one): the rest of it is cut and the changes follow.
    void Follow(EntryList& entries, const JournalBase& base, std::size_t continuedBytes = 0);
    // hv.dat was saved as base: the journal file is removed and the next
    // change starts a new one over it.
    void Restart(const JournalBase& base);
    // The list is kept whole elsewhere: the file is removed, and nothing
    // more is written to it until the next Restart.
    void Discard();
    // Stops following the entries. The file stays: it holds what a save
    // did not keep, if any.
    void Stop();
    // Flushes what was written to the disk now, and waits for it.
    void Sync();

    // While a batch is open, the changes are gathered and go to the file a
    // megabyte at a time, the rest when the outermost batch ends, rather
    // than in a write each: a change of many entries at once (an import,
    // its undo) then costs a few writes, not one a entry. Whoever opens a
    // batch ends it before the user is answered.
    class Batch {
    public:
        explicit Batch(ChangeJournal& journal) : m_journal(journal) { ++journal.m_batches; }
        ~Batch() {
            if (--m_journal.m_batches == 0) m_journal.WriteHeld();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ChangeJournal& m_journal;
    };

    void OnEntryInserted(int index, const FieldViews& entry) override;
    void OnEntryChanged(int index, const FieldViews& before, const FieldViews& after) override;
    void OnEntryRemoved(int index, const FieldViews& removed) override;
    void OnEntriesReordered(const std::vector<int>& order) override;

private:
    static constexpr std::size_t kHeldAtMost = std::size_t{1} << 20;
    void Append(std::string_view head, const FieldViews* entry, std::string_view tail);
    void Write(const std::vector<std::string_view>& pieces);
    void WriteHeld();
    bool OpenFile();
    void CloseFile();
    void Failed(const char* what);
    void SyncLoop();

    std::string m_path;
    EntryList* m_entries = nullptr;
    JournalBase m_base;
    std::size_t m_continued = 0;
    int m_fd = -1;
    // A write failed: nothing more is written until the next save, as a
    // later change over a lost one would replay wrongly.
    bool m_broken = false;
    int m_batches = 0;   // batches open
    std::string m_held;  // the records gathered in them, not yet written

    // The flushing thread: it takes m_fd under the lock, and the window's
    // thread closes it only when no flush is running.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_syncer;
    bool m_dirty = false;
    bool m_newName = false;  // the folder is to be flushed too
    bool m_syncing = false;
    bool m_stopping = false;
};
