#include "storage/DataFileKeeper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "storage/SafeFile.h"

DataFileKeeper::LoadKept DataFileKeeper::CheckLoad(const DataFileRead& read, const StampNow& stamp,
                                                   std::string* keptAs) {
    // A file that could not be opened still has an identity to compare
    // with at the save.
    m_loaded =
        read.report.identity.exists ? read.report.identity : FileIdentity::OfPath(kDataFileName);
    m_loadedDigest = read.report.digest;
    m_keepOnDisk = false;
    struct stat st {};
    // Lines the load passed over would be gone at the save like an unread
    // part of the file.
    const bool whole = read.TookAllIn() && read.linesPassedOver == 0;
    if (whole || lstat(kDataFileName, &st) != 0) return LoadKept::Whole;
    *keptAs = KeepBeside(kDataFileName, stamp());
    if (!keptAs->empty()) return LoadKept::KeptBeside;
    m_keepOnDisk = true;
    return LoadKept::LeftUnchanged;
}

void DataFileKeeper::RememberFileOnDisk() {
    m_loaded = FileIdentity::OfPath(kDataFileName);
    m_loadedDigest = DigestOfFile(kDataFileName);
}

// A rewrite in place that keeps the size and puts the time back, or that
// falls within the time's resolution on the file system, leaves the
// identity as it was: only the bytes tell. A file that can no longer be
// read is not known to be the same.
bool DataFileKeeper::IsAsLoaded(const FileIdentity& now) const {
    if (!(now == m_loaded)) return false;
    return !m_loadedDigest || DigestOfFile(kDataFileName) == m_loadedDigest;
}

// The new file takes the old one's place only once it is complete, and
// never the place of a file that neither the load took in whole nor is
// kept elsewhere.
DataFileKeeper::Saved DataFileKeeper::Save(const EntryList& entries, const StampNow& stamp) {
    Saved result;
    if (m_keepOnDisk) return result;
    SafeFileWriter file(kDataFileName);
    // The digest of what is written is the file's once it takes the place.
    struct DigestedWrites {
        SafeFileWriter& file;
        ContentDigest digest;
        void Write(std::string_view text) {
            digest.Add(text);
            file.Write(text);
        }
    } writes{file, {}};
    WriteEntries(entries, writes);
    // Another program, or another window, replaced or changed the file
    // since the load: its version is kept before this one replaces it.
    const FileIdentity now = FileIdentity::OfPath(kDataFileName);
    bool mayReplace = true;
    if (file.IsOpen() && now.exists && !IsAsLoaded(now)) {
        result.keptChanged = KeepBeside(kDataFileName, stamp());
        mayReplace = !result.keptChanged.empty();
    }
    result.saved = mayReplace && file.Commit();
    if (result.saved) {
        m_loaded = FileIdentity::OfPath(kDataFileName);
        m_loadedDigest = writes.digest.Value();
    } else if (!result.keptChanged.empty()) {
        // Not replaced after all: the file is still there as it was.
        unlink(result.keptChanged.c_str());
        result.keptChanged.clear();
    }
    return result;
}

bool DataFileKeeper::SaveToRecovery(const EntryList& entries, const StampNow& stamp,
                                    std::string* recoveryPath) {
    std::string folder;
    if (char* cwd = getcwd(nullptr, 0)) {
        folder = cwd;
        free(cwd);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
    }
    *recoveryPath = RecoveryFilePath(stamp(), folder);
    if (recoveryPath->empty()) return false;
    SafeFileWriter file(*recoveryPath);
    WriteEntries(entries, file);
    return file.Commit();
}
