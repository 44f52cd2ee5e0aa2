// hv.dat read into the list's packed entries on a thread of its own while
// the caller takes them in, in the file's order: the reading, decoding and
// packing of a long list overlap with what the caller does with each entry
// (the list's observers, the drop lists), instead of adding to it.
#pragma once

#include <functional>
#include <string>

#include "entries/PackedEntry.h"
#include "storage/DataFile.h"

// Work done on the reading thread beside the reading: it sees each entry as
// read, before it is packed, and is told when the file is done. What it
// changes is its own until ReadDataFilePacked returns.
struct AlongsideRead {
    std::function<void(const Entry&)> onEntry;
    std::function<void()> onFinished;
};

// The same entries and the same DataFileRead as ReadDataFile. onEntry runs
// on the calling thread. An exception from either side ends the read and
// reaches the caller once the reading thread has stopped.
DataFileRead ReadDataFilePacked(const std::string& path,
                                const std::function<void(PackedEntry)>& onEntry,
                                const AlongsideRead& alongside = {});
