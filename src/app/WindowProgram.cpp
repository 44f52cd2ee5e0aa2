/*
 * Finds the window program beside this executable or in its install folder, and replaces this
 * process with it through execv. It leaves its own path in an environment variable, which the
 * window program reads and removes with TakeStartedProgramName. The own path comes from
 * /proc/self/exe, so the search does not depend on how argv[0] was spelled.
 */
#include "app/WindowProgram.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "afx/WinApp.h"
#include "ui/CommandLine.h"

namespace {

// The path of the program that handed over to the window program.
constexpr char kStartedAsVariable[] = "HALVENOR_STARTED_AS";

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A path without a slash lies in the current folder. A path whose only slash leads, as
// "/halvenor", lies in "/".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string TakeStartedProgramName() {
    const char* path = std::getenv(kStartedAsVariable);
    std::string name = path != nullptr && *path != '\0' ? AppNameFromPath(path) : std::string();
    unsetenv(kStartedAsVariable);
    return name;
}

std::string FindWindowProgram(const std::string& ownPath, std::string_view installedFromOwnFolder) {
    const std::string folder = FolderOf(ownPath) + "/";
    for (const std::string& candidate :
         {folder + kWindowProgramName,
          folder + std::string(installedFromOwnFolder) + "/" + kWindowProgramName})
        if (IsExecutableFile(candidate)) return candidate;
    return {};
}

std::string OwnProgramPath() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink writes no terminating zero. A length that fills the whole buffer may have been cut
    // short, so it counts as unknown.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

int HandOverToWindow(char** argv, std::string_view installedFromOwnFolder, std::FILE* err) {
    const std::string own = OwnProgramPath();
    const std::string window =
        own.empty() ? std::string() : FindWindowProgram(own, installedFromOwnFolder);
    if (window.empty()) {
        const std::string folder = own.empty() ? std::string("?") : FolderOf(own);
        std::fprintf(err,
                     "halvenor: cannot open the window: the program %s is neither in %s nor in "
                     "%s/%.*s\n",
                     kWindowProgramName, folder.c_str(), folder.c_str(),
                     static_cast<int>(installedFromOwnFolder.size()),
                     installedFromOwnFolder.data());
        return kExitFailed;
    }
    // This is set before execv so that the new program's environment carries it. Overwrite 1
    // replaces any value left from an earlier start.
    setenv(kStartedAsVariable, own.c_str(), 1);
    execv(window.c_str(), argv);
    // execv returned, so the hand-over failed and this process goes on; the variable is taken back
    // out.
    unsetenv(kStartedAsVariable);
    std::fprintf(err, "halvenor: cannot open the window: %s: %s\n", window.c_str(),
                 std::strerror(errno));
    return kExitFailed;
}
