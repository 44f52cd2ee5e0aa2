// The benchmark's clock: seconds since a moment, medians of runs, the time
// another program takes, and the kind of file system the figures come from.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace halvenor_bench {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);
double Median(std::vector<double> values);
// Runs a program with its output to /dev/null; its wall time in seconds,
// or a negative value when it could not run or failed.
double TimeProgram(const std::vector<std::string>& args);
std::string FileSystemOf(const std::filesystem::path& folder);

}  // namespace halvenor_bench
