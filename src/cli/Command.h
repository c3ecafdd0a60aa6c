#pragma once
// Subcommands of tavo-tool register themselves here, one source file per area.

#include <string>
#include <vector>

#include "platform/ProgramLock.h"

namespace tavo::cli {

struct Args {
    std::string dir;                 // --dir, default "."
    std::vector<std::string> words;  // everything after the subcommand name, --dir removed
};

// Returns the process exit code: 0 success, 1 wrong usage, 2 a failure the libraries reported.
using CommandFn = int (*)(const Args& args);

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFn fn);
};

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
constexpr int kExitFailure = 2;

// Prints the usage line of a subcommand on standard error and returns kExitUsage.
int usageError(const char* usage);

// Takes the lock of the program directory for a command that writes there; false after
// the message when another program holds it. A folder where no lock file can be made is
// left to the writes themselves to report.
bool lockProgramDir(ProgramLock& lock, const std::string& dir);

}  // namespace tavo::cli

// TAVO_COMMAND(scheme, "scheme roundtrip IN OUT | scheme dump IN | ...", runScheme)
#define TAVO_COMMAND(name, usage, fn) \
    static const ::tavo::cli::CommandRegistration tavoCommand_##name(#name, usage, fn)
