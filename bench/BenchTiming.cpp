/*
 * Measures wall time on the steady clock, reduces repeated runs to a median, times another program
 * from just before its spawn until it is reaped, and names the file system a folder lies on from
 * its statfs type.
 */
#include "BenchTiming.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace halvenor_bench {

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The vector is taken by value, so the sort leaves the caller's runs in their order. For an even
// count the upper middle is taken: runs of 1, 2, 3 and 4 give 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TimeProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    // argv points into the strings of args, which outlive the spawn. posix_spawnp looks argv[0] up
    // on PATH, and the timer already runs, so the spawn's cost is counted.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = SecondsSince(start);
    // A spawn that fails, a non-zero exit or a death by signal all give -1.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

std::string FileSystemOf(const std::filesystem::path& folder) {
    struct statfs st {};
    if (statfs(folder.c_str(), &st) != 0) return "unknown";
    // Type numbers the switch knows map to names, and any other is shown in hex. A failing statfs
    // gives "unknown".
    switch (static_cast<unsigned long>(st.f_type)) {
        case 0x01021994UL: return "tmpfs (memory)";
        case 0xEF53UL: return "ext2/3/4";
        case 0x9123683EUL: return "btrfs";
        case 0x58465342UL: return "xfs";
        case 0x794C7630UL: return "overlayfs";
        default: {
            char hex[32];
            std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(st.f_type));
            return hex;
        }
    }
}

}  // namespace halvenor_bench
