// The figures and how they are printed: each beside what it is compared
// with and its target, met or not.
#pragma once

#include <array>
#include <string>

#include "CoreTimes.h"
#include "FileTimes.h"

namespace halvenor_bench {

struct Figure {
    std::string name;
    double seconds;
    std::string reference;  // what it is compared with, and the target
    double limit;           // target in seconds; negative when there is none
};

void Print(const Figure& f);
void PrintSortFigures(const CoreTimes& core, const std::array<std::vector<double>, 2>& gnuSort);
void PrintFileFigures(const CoreTimes& core, const FileTimes& files,
                      const std::array<double, kNulMegabytes.size()>& nulLoad);
void PrintCommandFigures(const CoreTimes& core, const JournalTimes& journal);

}  // namespace halvenor_bench
