// The program users run. It links the core alone, no toolkit: the
// command-line tasks (the report, the CSV export and import, the help and
// the version) run here, and the window is handed over to the window
// program (see WindowProgram.h).
#include <string>
#include <vector>

#include "app/WindowProgram.h"
#include "ui/CommandLine.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = ParseCommandLine(args);
    if (line.task != CommandLine::Task::Window) return RunCommandLineTask(line, stdout, stderr);
    return HandOverToWindow(argv, HALVENOR_WINDOW_FROM_BINDIR, stderr);
}
