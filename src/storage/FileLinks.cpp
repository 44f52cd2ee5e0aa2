// Which links a save or a read follows: only those of this user or of the
// superuser.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "storage/FileCalls.h"
#include "storage/SafeFile.h"

bool ResolveOwnLinks(const std::string& path, std::string& target) {
    target = path;
    // As many links as the system follows in one name.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        if (st.st_uid != geteuid() && st.st_uid != 0) return false;
        std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1);
        const ssize_t n = readlink(target.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<size_t>(n) >= text.size()) return false;
        const std::string to(text.data(), static_cast<size_t>(n));
        if (to.front() == '/') {
            target = to;
        } else {
            target = DirectoryOf(target);
            target += '/';
            target += to;
        }
    }
    return false;
}
