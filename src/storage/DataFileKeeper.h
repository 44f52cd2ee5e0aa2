// The data file in the working folder between its load and its save: what
// the load read, whether a save may replace it, copies kept beside it, the
// lock that tells another window the list is open here, and the recovery
// folder for a list that could not be saved. It tells its caller what
// happened; what the user is told is the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entries/EntryList.h"
#include "storage/ChangeJournal.h"
#include "storage/DataFile.h"
#include "storage/DataFileLoad.h"
#include "storage/FileKeeping.h"
#include "storage/SafeFile.h"

class DataFileKeeper {
public:
    // The moment, as it stands in a kept file's name.
    using StampNow = std::function<std::string()>;

    // Takes the folder's lock; false when another window holds it. Only
    // the window that holds it keeps the folder's journal of changes.
    bool LockFolder() { return m_lockHeld = m_lock.Acquire("."); }

    // Reads hv.dat, handing on each entry packed as the list keeps it (see
    // ReadDataFilePacked). The folder it is read in is the one a recovery
    // file is named after, even once it is gone.
    DataFileRead Load(const std::function<void(PackedEntry)>& onEntry,
                      const AlongsideRead& alongside = {});
    // After a load: a file not taken in whole, or one with lines the load
    // passed over, is kept beside itself, or, if it cannot be, left for
    // good; a named pipe, a device or a socket in hv.dat's place is left
    // for good as it is. What happened:
    enum class LoadKept { Whole, KeptBeside, LeftUnchanged, NotAFile };
    LoadKept CheckLoad(const DataFileRead& read, const StampNow& stamp, std::string* keptAs);

    // Copies of hv.dat that saves rewriting it in place kept and did not
    // remove, because they were interrupted: each is given the name of a
    // file kept beside hv.dat, which is returned.
    std::vector<std::string> SettleInterruptedRewrites();

    // The file now on disk is the one loaded: the next save replaces it
    // without keeping it aside, and the journal starts again over it.
    void RememberFileOnDisk();

    // After the load is checked: a journal that a window which was not
    // closed left beside hv.dat is replayed onto the entries when it was
    // kept over the very bytes just loaded (onEntry hears of each entry it
    // brings in or changes); one kept over other bytes is never applied
    // but kept beside itself. From then on every change to the entries
    // goes to the journal, until the folder is released. What happened:
    struct JournalFound {
        enum class Kind {
            None,        // no journal, or one without a whole change
            Replayed,    // changes of it were brought back
            KeptBeside,  // it applies to another hv.dat: kept as keptAs
            LeftAlone,   // it could be neither read nor kept: left as it is
        };
        Kind kind = Kind::None;
        std::size_t changes = 0;  // Replayed
        // Replayed: a part of the journal that could not be applied (not a
        // record cut short by the crash) was kept under this name.
        std::string keptAs;
    };
    JournalFound TakeOverJournal(EntryList& entries,
                                 const std::function<void(const Entry&)>& onEntry,
                                 const StampNow& stamp);
    // A save failed and the list went whole to a recovery file, as the user
    // is told: the journal goes, so that the next start does not bring its
    // changes back over hv.dat as well.
    void DiscardJournal() { m_journal.Discard(); }
    // Puts what the journal holds on the disk now (the program is about to
    // end without a save of its own).
    void SyncJournal() { m_journal.Sync(); }
    // Changes of many entries at once go to the journal in a few writes
    // while the batch lives (see ChangeJournal::Batch).
    ChangeJournal::Batch JournalBatch() { return ChangeJournal::Batch(m_journal); }

    // Replaces hv.dat with the entries, once they are written whole. A file
    // another program replaced or changed since the load, in its identity
    // or in its bytes, is kept beside it first (keptChanged names it).
    // A save that failed says why (see SafeFileWriter).
    struct Saved {
        bool saved = false;
        std::string keptChanged;
        SaveProblem problem = SaveProblem::None;
        int error = 0;
        std::string keptCopy;  // RewriteUnfinished: hv.dat as it was
    };
    Saved Save(const EntryList& entries, const StampNow& stamp);
    // A list that could not be saved goes to the first recovery place that
    // takes it (see KeepInRecoveryPlace), named after the folder it was
    // loaded in: true when it went there, recoveryPath naming the file;
    // otherwise recoveryPath names the last file tried, empty when no place
    // had a folder.
    bool KeepInRecovery(const EntryList& entries, const StampNow& stamp,
                        std::string* recoveryPath) const;

    // The window is done with the list: its journal stops, and is left
    // only when the last save did not keep the list.
    void ReleaseFolder() {
        m_journal.Stop();
        m_lock.Release();
        m_lockHeld = false;
    }

private:
    bool IsAsLoaded(const FileIdentity& now) const;
    // The file loaded or last saved, as the journal names it; none when
    // its bytes are not known.
    std::optional<JournalBase> Base() const;

    // The file the load read or the last save wrote, and the digest of its
    // bytes when they are known (not when it could not be read).
    FileIdentity m_loaded;
    std::optional<std::uint64_t> m_loadedDigest;
    bool m_keepOnDisk = false;
    std::string m_folder;  // where the load read hv.dat
    FolderLock m_lock;
    bool m_lockHeld = false;
    ChangeJournal m_journal;
};
