#include "storage/FileMetadata.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace {

// The names in a list of names each ended by a NUL byte.
std::vector<std::string> SplitNames(const std::vector<char>& text, ssize_t size) {
    std::vector<std::string> names;
    for (ssize_t at = 0; at < size;) {
        std::string name(text.data() + at);
        at += static_cast<ssize_t>(name.size()) + 1;
        names.push_back(std::move(name));
    }
    return names;
}

// The names of a file's extended attributes, listed by list as
// listxattr does; none at all on a file system without them, nothing when
// they cannot be listed.
template <class List>
std::optional<std::vector<std::string>> AttributeNames(List&& list) {
    // The list may grow between the two calls: asked again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::vector<std::string>{};
            return std::nullopt;
        }
        if (size == 0) return std::vector<std::string>{};
        std::vector<char> text(static_cast<size_t>(size) + 1);
        const ssize_t got = list(text.data(), text.size() - 1);
        if (got >= 0) return SplitNames(text, got);
        if (errno != ERANGE) return std::nullopt;
    }
    return std::nullopt;
}

// The value of an extended attribute, read by get as getxattr reads it.
template <class Get>
std::optional<std::string> AttributeValue(Get&& get) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<size_t>(size), '\0');
        const ssize_t got = get(value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;
    }
    return std::nullopt;
}

bool CarryAttributes(const std::string& from, int to) {
    const auto fromNames = AttributeNames(
        [&from](char* list, size_t size) { return listxattr(from.c_str(), list, size); });
    const auto toNames =
        AttributeNames([to](char* list, size_t size) { return flistxattr(to, list, size); });
    if (!fromNames || !toNames) return false;
    for (const std::string& name : *toNames)
        if (std::find(fromNames->begin(), fromNames->end(), name) == fromNames->end() &&
            fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : *fromNames) {
        const std::optional<std::string> value =
            AttributeValue([&from, &name](char* bytes, size_t size) {
                return getxattr(from.c_str(), name.c_str(), bytes, size);
            });
        if (!value) return false;
        // One the new file already has (a security label, an ACL from the
        // folder's default) is not set again, which the user may not do.
        const std::optional<std::string> has =
            AttributeValue([to, &name](char* bytes, size_t size) {
                return fgetxattr(to, name.c_str(), bytes, size);
            });
        if (has != value && fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool CarryMetadata(const std::string& from, const struct stat& fromStat, int to) {
    struct stat made {};
    if (fstat(to, &made) != 0) return false;
    // Only the superuser may give a file away; anyone may give it a group
    // of their own, and no other.
    if ((made.st_uid != fromStat.st_uid || made.st_gid != fromStat.st_gid) &&
        fchown(to, fromStat.st_uid, fromStat.st_gid) != 0)
        return false;
    // After the owner, which clears the set-id bits; before the ACL, whose
    // mask the group bits are.
    if (fchmod(to, fromStat.st_mode & 07777) != 0) return false;
    if (!CarryAttributes(from, to)) return false;
    return fstat(to, &made) == 0 && made.st_uid == fromStat.st_uid &&
           made.st_gid == fromStat.st_gid && (made.st_mode & 07777) == (fromStat.st_mode & 07777);
}
