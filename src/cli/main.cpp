/*
 * Runs the subcommand named by the first argument. Commands enter their usage and function in one
 * shared map through CommandRegistration; main looks the name up, sorts the remaining arguments
 * into the directory and the words, and returns the function's result as the exit code.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "cli/Command.h"

namespace tavo::cli {

namespace {

struct Entry {
    const char* usage;
    CommandFn fn;
};

// The map is built on first use, so registrations made during static initialisation find it ready
// whatever the order of the sources.
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> commands;
    return commands;
}

// Help that was asked for goes to standard output and succeeds; after a wrong call it goes to
// standard error with the usage code.
int printHelp(FILE* out) {
    std::fprintf(out, "usage: tavo-tool COMMAND [--dir DIR] ARGS...\n");
    for (const auto& [name, entry] : registry()) {
        std::fprintf(out, "  %s\n", entry.usage);
    }
    return out == stdout ? kExitOk : kExitUsage;
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFn fn) {
    registry()[name] = Entry{usage, fn};
}

int usageError(const char* usage) {
    std::fprintf(stderr, "usage: tavo-tool %s\n", usage);
    return kExitUsage;
}

bool lockProgramDir(ProgramLock& lock, const std::string& dir) {
    const ProgramLock::Result result = lock.Acquire(dir);
    // Only Busy stops a command; every other result lets it go on.
    if (result != ProgramLock::Result::Busy) {
        return true;
    }
    std::fprintf(stderr, "%s\n", ProgramLock::Message(result, dir, lock.error()).c_str());
    return false;
}

}  // namespace tavo::cli

int main(int argc, char** argv) {
    using namespace tavo::cli;
    if (argc < 2) {
        return printHelp(stderr);
    }
    std::string name = argv[1];
    if (name == "help" || name == "--help") {
        return printHelp(stdout);
    }
    auto it = registry().find(name);
    if (it == registry().end()) {
        std::fprintf(stderr, "tavo-tool: unknown command '%s'\n", name.c_str());
        return printHelp(stderr);
    }
    Args args;
    args.dir = ".";
    for (int i = 2; i < argc; ++i) {
        // May stand anywhere after the command name, and the last one given wins.
        if (std::strcmp(argv[i], "--dir") == 0) {
            if (i + 1 >= argc) {
                return usageError(it->second.usage);
            }
            args.dir = argv[++i];
        } else {
            args.words.emplace_back(argv[i]);
        }
    }
    return it->second.fn(args);
}
