// Who may read or write a file: its owner, group, permission bits, POSIX
// ACL and other extended attributes, given from one file to another so
// that a file put in another's place changes nobody's access.
#pragma once

#include <sys/stat.h>

#include <string>

// Gives the open file `to` the owner, group, permission bits and extended
// attributes (the POSIX ACL among them) of the file at `from`, whose
// status is fromStat, and takes from it any extended attribute `from`
// lacks (a folder's default ACL gives new files one). False when any of
// them could not be given: then `to` may have some of them.
bool CarryMetadata(const std::string& from, const struct stat& fromStat, int to);
