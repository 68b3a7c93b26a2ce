// Replays every kept fuzz input, among them each one that once found a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_targets.h"

namespace orvanta {
namespace {

// Feeds each file of one corpus folder to the target as raw bytes. The target's return value is
// dropped, so a fault has to show itself inside the call.
void replay(const char* corpus, int (*target)(const std::uint8_t*, std::size_t)) {
    int replayed = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(ORVANTA_FUZZ_CORPUS) / corpus)) {
        // Binary mode keeps CR LF pairs as they are on Windows too.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        // Adds the file's path to failures reported during this pass.
        SCOPED_TRACE(entry.path().string());
        target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    // Without this, an empty folder would pass with nothing replayed.
    EXPECT_GT(replayed, 0);
}

TEST(FuzzCorpus, NumberText) {
    replay("number_text", fuzz::numberTextTarget);
}
TEST(FuzzCorpus, LineFile) {
    replay("line_file", fuzz::lineFileTarget);
}
TEST(FuzzCorpus, Settings) {
    replay("settings", fuzz::settingsTarget);
}
TEST(FuzzCorpus, LineList) {
    replay("line_list", fuzz::lineListTarget);
}
TEST(FuzzCorpus, Factorization) {
    replay("factorization", fuzz::factorizationTarget);
}
TEST(FuzzCorpus, Building) {
    replay("building", fuzz::buildingTarget);
}

}  // namespace
}  // namespace orvanta
