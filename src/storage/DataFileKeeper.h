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

#include "entries/EntryList.h"
#include "storage/DataFile.h"
#include "storage/FileKeeping.h"

class DataFileKeeper {
public:
    // The moment, as it stands in a kept file's name.
    using StampNow = std::function<std::string()>;

    // Takes the folder's lock; false when another window holds it.
    bool LockFolder() { return m_lock.Acquire("."); }

    // Reads hv.dat, handing on each entry.
    DataFileRead Load(const std::function<void(Entry)>& onEntry) {
        return ReadDataFile(kDataFileName, onEntry);
    }
    // After a load: a file not taken in whole, or one with lines the load
    // passed over, is kept beside itself, or, if it cannot be, left for
    // good. What happened:
    enum class LoadKept { Whole, KeptBeside, LeftUnchanged };
    LoadKept CheckLoad(const DataFileRead& read, const StampNow& stamp, std::string* keptAs);

    // The file now on disk is the one loaded: the next save replaces it
    // without keeping it aside.
    void RememberFileOnDisk();

    // Replaces hv.dat with the entries, once they are written whole. A file
    // another program replaced or changed since the load, in its identity
    // or in its bytes, is kept beside it first (keptChanged names it).
    struct Saved {
        bool saved = false;
        std::string keptChanged;
    };
    Saved Save(const EntryList& entries, const StampNow& stamp);
    // A list that could not be saved goes to the recovery folder: its path,
    // or an empty one when it went nowhere (recoveryPath names the file it
    // aimed at, empty when there was no folder).
    static bool SaveToRecovery(const EntryList& entries, const StampNow& stamp,
                               std::string* recoveryPath);

    void ReleaseFolder() { m_lock.Release(); }

private:
    bool IsAsLoaded(const FileIdentity& now) const;

    // The file the load read or the last save wrote, and the digest of its
    // bytes when they are known (not when it could not be read).
    FileIdentity m_loaded;
    std::optional<std::uint64_t> m_loadedDigest;
    bool m_keepOnDisk = false;
    FolderLock m_lock;
};
