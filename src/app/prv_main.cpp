// orvanta-prv BOUND FILE: writes the database of all primes from 0 to BOUND into FILE, exactly as
// the database window's "Nová" followed by "Uložit jako" would.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "arith/building.h"
#include "arith/database_stream.h"
#include "failure_words.h"
#include "files/file_system.h"
#include "files/line_file.h"
#include "text/error.h"
#include "text/number_text.h"

#ifndef ORVANTA_VERSION
#define ORVANTA_VERSION "unknown"
#endif

namespace {

constexpr int kFailed = 1;
constexpr int kWrongArguments = 2;

// Both %s values come from the library's constants, so the limits shown follow the ones build()
// checks. Their order in the argument list must match the text.
void printHelp() {
    std::printf(
        "Usage: orvanta-prv [--] BOUND FILE\n"
        "Write the prime database of all primes from 0 to BOUND into FILE, one per line, each\n"
        "followed by CR LF, as Orvanta's database window builds and saves it.\n"
        "\n"
        "BOUND is a whole number: decimal digits, or hexadecimal digits after \"$\", \"x\" or\n"
        "\"0x\", after optional leading blanks and an optional sign, with nothing after it. A "
        "bound\n"
        "below 2 gives an empty database. The largest bound whose database fits a list's capacity\n"
        "(%s characters) is %s.\n"
        "FILE \"-\" is standard output; write ./- for a file of that name.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "  --             end the options: a BOUND or FILE may begin with \"-\"\n"
        "\n"
        "Exit status: 0 the database is written; 1 the bound is no number or too large, or FILE\n"
        "cannot be written (nothing is written then); 2 wrong arguments.\n",
        std::to_string(orvanta::LineList::kCapacity).c_str(),
        orvanta::numberText(orvanta::kLargestFittingBound).c_str());
}

// Reports a failure in the error box's words and its full-stop rule.
int failed(const std::string& message) {
    std::fprintf(stderr, "orvanta-prv: %s\n", orvanta::withFullStop(message).c_str());
    return kFailed;
}

// Returns the exit status so that main can return the call directly. The complaint is passed as an
// argument, not as the format, so a "%" typed by the user prints as it stands.
int wrongArguments(const std::string& complaint) {
    std::fprintf(stderr,
                 "orvanta-prv: %s\nUsage: orvanta-prv [--] BOUND FILE\n"
                 "Try 'orvanta-prv --help' for more information.\n",
                 complaint.c_str());
    return kWrongArguments;
}

// Writes each piece to standard output as it comes, byte for byte.
void writeToStandardOutput(std::string_view piece) {
    if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) {
        throw orvanta::Error(orvanta::ErrorKind::WriteFailed);
    }
}

int build(const std::string& boundText, const std::string& file) {
    // Opened first, so a file that cannot be written is reported before the bound is read.
    std::optional<orvanta::LineFileSave> target;
    if (file != "-") {
        target.emplace(file);
    }
    const std::int32_t bound = orvanta::readNumber(boundText);
    if (bound > orvanta::kLargestFittingBound) {
        return failed(orvanta::inEnglish(orvanta::Error(orvanta::ErrorKind::OverCapacity)) +
                      ": the largest bound whose database fits is " +
                      orvanta::numberText(orvanta::kLargestFittingBound));
    }
    // The text goes out as it is sieved, never held whole.
    if (target) {
        target->save(orvanta::files::ByteSource{[bound](const orvanta::files::ByteSink& put) {
                                                    orvanta::streamNewDatabase(bound, put);
                                                },
                                                std::nullopt});
        return 0;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    orvanta::files::failWritesPastTheSizeLimit();
    orvanta::streamNewDatabase(bound, writeToStandardOutput);
    if (std::fflush(stdout) != 0) {
        throw orvanta::Error(orvanta::ErrorKind::WriteFailed);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = orvanta::files::programArguments(argc, argv);
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The first and the last branch both take an operand: in between come the options.
        // NOLINTNEXTLINE(bugprone-branch-clone)
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "-h" || argument == "--help") {
            printHelp();
            return 0;
        } else if (argument == "--version") {
            std::printf("orvanta-prv %s\n", ORVANTA_VERSION);
            return 0;
        } else if (argument.starts_with("--")) {
            return wrongArguments("unrecognized option '" + argument + "'");
        } else {
            // A negative bound, or a name beginning with "-", as it always was.
            operands.push_back(argument);
        }
    }
    if (operands.size() != 2) {
        return wrongArguments("expected BOUND and FILE");
    }
    try {
        return build(operands[0], operands[1]);
    } catch (const orvanta::Error& error) {
        return failed(orvanta::inEnglish(error));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvanta-prv: %s\n", error.what());
    }
    return kFailed;
}
