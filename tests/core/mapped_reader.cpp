// mapped_reader FILE LINES: loads the database FILE, whose lines are the numbers from 1 to LINES,
// then limits its own address space to what it holds and a mebibyte more, says "mapped" or
// "read" on standard output, waits for a line on standard input and reads every line of the
// list. Ends 0 when they are still the numbers the file held, 3 when they are not; a fault of
// the memory it reads ends it with its signal.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/line_file.h"
#include "text/number_text.h"

namespace {

// The address space the process uses now, in bytes; 0 where the system does not tell.
unsigned long long addressSpace() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) {
            return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
        }
    }
    return 0;
}

bool mapped(const std::string& file) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.size() >= file.size() &&
            line.compare(line.size() - file.size(), file.npos, file) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::string file = argv[1];
    const int lines = std::atoi(argv[2]);
    orvanta::LineList list;
    orvanta::loadLines(list, file);
    const bool isMapped = mapped(file);
    const unsigned long long used = addressSpace();
    const rlimit limit{used + (1u << 20), used + (1u << 20)};
    if (used == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
        return 2;
    }
    std::printf("%s\n", isMapped ? "mapped" : "read");
    std::fflush(stdout);
    char go[8];
    if (std::fgets(go, sizeof go, stdin) == nullptr) {
        return 2;
    }
    int wrong = list.count() == lines ? 0 : 1;
    for (int i = 0; i < list.count(); ++i) {
        wrong += list.line(i) != orvanta::NumberChars(i + 1).view() ? 1 : 0;
    }
    return wrong == 0 ? 0 : 3;
}
