#include "storage/DataFileKeeper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "storage/ChangeJournal.h"
#include "storage/SafeFile.h"

namespace {

std::string WorkingFolder() {
    std::string folder;
    if (char* cwd = getcwd(nullptr, 0)) {
        folder = cwd;
        free(cwd);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own allocation
    }
    return folder;
}

}  // namespace

DataFileRead DataFileKeeper::Load(const std::function<void(PackedEntry)>& onEntry,
                                  const AlongsideRead& alongside) {
    m_folder = WorkingFolder();
    return ReadDataFilePacked(kDataFileName, onEntry, alongside);
}

std::vector<std::string> DataFileKeeper::SettleInterruptedRewrites() {
    std::vector<std::string> kept;
    // A window that holds the lock may be saving now; its copy is its own.
    if (!m_lockHeld) return kept;
    for (const std::string& copy : CopiesBeforeRewrite(kDataFileName))
        kept.push_back(SettleCopyBeforeRewrite(copy));
    return kept;
}

DataFileKeeper::LoadKept DataFileKeeper::CheckLoad(const DataFileRead& read, const StampNow& stamp,
                                                   std::string* keptAs) {
    // A file that could not be opened still has an identity to compare
    // with at the save.
    m_loaded =
        read.report.identity.exists ? read.report.identity : FileIdentity::OfPath(kDataFileName);
    m_loadedDigest = read.report.digest;
    m_keepOnDisk = false;
    // Nothing of it was read, and neither a copy nor a save may read or
    // replace it.
    if (read.report.special != nullptr) {
        m_keepOnDisk = true;
        return LoadKept::NotAFile;
    }
    struct stat st {};
    // Lines the load passed over would be gone at the save like an unread
    // part of the file.
    if (read.ReadWhole() || lstat(kDataFileName, &st) != 0) return LoadKept::Whole;
    *keptAs = KeepBeside(kDataFileName, stamp());
    if (!keptAs->empty()) return LoadKept::KeptBeside;
    m_keepOnDisk = true;
    return LoadKept::LeftUnchanged;
}

void DataFileKeeper::RememberFileOnDisk() {
    m_loaded = FileIdentity::OfPath(kDataFileName);
    m_loadedDigest = DigestOfFile(kDataFileName);
    if (const std::optional<JournalBase> base = Base()) m_journal.Restart(*base);
}

std::optional<JournalBase> DataFileKeeper::Base() const {
    if (!m_loadedDigest) return std::nullopt;
    return JournalBase{static_cast<std::uint64_t>(m_loaded.size), *m_loadedDigest};
}

DataFileKeeper::JournalFound DataFileKeeper::TakeOverJournal(
    EntryList& entries, const std::function<void(const Entry&)>& onEntry, const StampNow& stamp) {
    JournalFound found;
    // A second window on the folder neither replays nor writes the journal
    // of the first, which is still at work.
    if (!m_lockHeld) return found;
    const std::optional<JournalBase> base = Base();
    std::string bytes;
    struct stat st {};
    if (lstat(kJournalFileName, &st) == 0) {
        if (!S_ISREG(st.st_mode) || !ReadOrCreateFile(kJournalFileName, bytes)) {
            found.kind = JournalFound::Kind::LeftAlone;
            return found;
        }
        const JournalContents contents = ReadJournal(bytes);
        if (base && contents.base == base) {
            found.changes = ApplyJournal(entries, contents.changes, onEntry);
            // What follows the changes applied and is more than a record
            // the crash cut short is kept before the journal goes on
            // without it.
            if (found.changes < contents.changes.size() || contents.notUnderstood)
                found.keptAs = KeepBeside(kJournalFileName, stamp());
            if (found.changes > 0 || !found.keptAs.empty())
                found.kind = JournalFound::Kind::Replayed;
            const std::size_t continued = found.changes > 0
                                              ? contents.changes[found.changes - 1].end
                                              : JournalStart(*base).size();
            m_journal.Follow(entries, *base, continued);
            return found;
        }
        // An empty file is a journal cut before its first byte: it holds
        // nothing. Any other is kept.
        if (!bytes.empty()) {
            found.keptAs = KeepBeside(kJournalFileName, stamp());
            if (found.keptAs.empty()) {
                found.kind = JournalFound::Kind::LeftAlone;
                return found;
            }
            found.kind = JournalFound::Kind::KeptBeside;
        }
        unlink(kJournalFileName);
    }
    if (base) m_journal.Follow(entries, *base);
    return found;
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
    SafeFileWriter file(kDataFileName, stamp);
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
    result.problem = file.Problem();
    result.error = file.ErrorNumber();
    result.keptCopy = file.KeptCopy();
    if (result.saved) {
        m_loaded = FileIdentity::OfPath(kDataFileName);
        m_loadedDigest = writes.digest.Value();
        // hv.dat now holds every change: the journal is removed only now,
        // so that a crash at any moment leaves one or the other.
        if (const std::optional<JournalBase> base = Base()) m_journal.Restart(*base);
    } else if (!result.keptChanged.empty()) {
        // Not replaced after all: the file is still there as it was.
        unlink(result.keptChanged.c_str());
        result.keptChanged.clear();
    }
    return result;
}

namespace {

bool SaveToRecoveryFrom(const std::string& fromFolder, const EntryList& entries,
                        const DataFileKeeper::StampNow& stamp, std::string* recoveryPath) {
    std::string tried;
    const std::string kept = KeepInRecoveryPlace(
        [&entries, &stamp](const std::string& path) {
            SafeFileWriter file(path, stamp);
            WriteEntries(entries, file);
            return file.Commit();
        },
        stamp(), fromFolder, &tried);
    *recoveryPath = kept.empty() ? tried : kept;
    return !kept.empty();
}

}  // namespace

bool DataFileKeeper::KeepInRecovery(const EntryList& entries, const StampNow& stamp,
                                    std::string* recoveryPath) const {
    return SaveToRecoveryFrom(m_folder.empty() ? WorkingFolder() : m_folder, entries, stamp,
                              recoveryPath);
}
