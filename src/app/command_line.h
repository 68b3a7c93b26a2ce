// The command-line conventions the programs share with GNU and freedesktop programs: --help and
// --version answer on standard output and end the program with 0 before any window; an unknown
// option ends it with a short usage on standard error and 2; "--" ends the options, so that the
// next word is an operand even where it begins with "-"; a lone "-" is an operand.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvanta {

// A program of the Windows subsystem has no console of its own: an answer goes wherever its
// standard handles lead, or else to the console it was started from. Elsewhere nothing is needed.
inline void connectStandardStreams() {
#ifdef _WIN32
    if (::GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
}

struct CommandLine {
    enum class Action { Run, Help, Version, Wrong };
    Action action = Action::Run;
    std::vector<std::string> operands;  // for Run
    std::string complaint;              // for Wrong
};

// Reads the arguments after the program's name (the first one); `most` operands are taken, more are
// wrong.
inline CommandLine readCommandLine(const std::vector<std::string>& arguments, std::size_t least,
                                   std::size_t most) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            line.operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            return CommandLine{CommandLine::Action::Help, {}, {}};
        } else if (argument == "--version") {
            return CommandLine{CommandLine::Action::Version, {}, {}};
        } else {
            return CommandLine{
                CommandLine::Action::Wrong, {}, "unrecognized option '" + argument + "'"};
        }
    }
    if (line.operands.size() < least) {
        return CommandLine{CommandLine::Action::Wrong, {}, "missing operand"};
    }
    if (line.operands.size() > most) {
        return CommandLine{
            CommandLine::Action::Wrong, {}, "extra operand '" + line.operands[most] + "'"};
    }
    return line;
}

// Says what was wrong, the usage and where to read more on standard error; returns the exit code
// for wrong arguments.
inline int reportWrongArguments(const char* program, const char* usage,
                                const std::string& complaint) {
    std::fprintf(stderr, "%s: %s\nUsage: %s %s\nTry '%s --help' for more information.\n", program,
                 complaint.c_str(), program, usage, program);
    return 2;
}

// Answers --help, --version and wrong arguments as the conventions above say and gives the exit
// code; gives nothing when the program is to run. `printHelp` writes the help text.
inline std::optional<int> answerWithoutRunning(const CommandLine& line, const char* program,
                                               const char* version, const char* usage,
                                               void (*printHelp)()) {
    if (line.action == CommandLine::Action::Run) {
        return std::nullopt;
    }
    connectStandardStreams();
    switch (line.action) {
        case CommandLine::Action::Help:
            printHelp();
            return 0;
        case CommandLine::Action::Version:
            std::printf("%s %s\n", program, version);
            return 0;
        case CommandLine::Action::Wrong:
        case CommandLine::Action::Run:
            break;
    }
    return reportWrongArguments(program, usage, line.complaint);
}

}  // namespace orvanta
