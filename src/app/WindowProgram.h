// The window is a program of its own, halvenor-window. The program users
// run, halvenor, links no toolkit: its command-line tasks start as fast as
// any small tool, and for the window it hands its process over to the
// window program.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline constexpr char kWindowProgramName[] = "halvenor-window";

// The window program for this program at ownPath: beside it (the build
// folder, or an install that keeps both in one folder), else at
// installedFromOwnFolder (relative to this program's folder, as the install
// lays them out). Empty when neither is an executable file.
std::string FindWindowProgram(const std::string& ownPath, std::string_view installedFromOwnFolder);

// This program's own path, read from /proc/self/exe; empty when unknown.
std::string OwnProgramPath();

// Replaces this process with the window program, with the same arguments
// (argv[0] too, so that the window keeps the name it was started by) and
// environment, to which it adds this program's path for
// TakeStartedProgramName. Returns only when it could not, having said why
// on err.
int HandOverToWindow(char** argv, std::string_view installedFromOwnFolder, std::FILE* err);

// In the window program: the name of the program that handed over to it,
// as its executable is named ("halvenor"), which its boxes carry as the
// program's name; empty when it was started directly. The path is taken
// out of the environment, so that no program the window starts inherits
// it.
std::string TakeStartedProgramName();
