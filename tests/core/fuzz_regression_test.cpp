// Replays every kept fuzz input, among them each one that once found a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "fuzz_targets.h"

namespace orvanta {
namespace {

// Pairs a folder of kept inputs with the fuzz target that replays them; the table at the end gives
// the one test body a run for each pair.
struct Corpus {
    const char* folder;
    int (*target)(const std::uint8_t*, std::size_t);
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Corpus;
// without it a failure shows the struct as raw bytes.
void PrintTo(const Corpus& corpus, std::ostream* out) {
    *out << corpus.folder;
}

class FuzzCorpus : public testing::TestWithParam<Corpus> {};

TEST_P(FuzzCorpus, ReplaysEveryKeptInput) {
    int replayed = 0;
    const auto folder = std::filesystem::path(ORVANTA_FUZZ_CORPUS) / GetParam().folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Binary mode keeps the input exact: text mode on Windows would turn CR LF into LF.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        SCOPED_TRACE(entry.path().string());
        // The result is dropped, so an input fails only through what the target itself does, such
        // as crashing.
        GetParam().target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    // An empty folder would otherwise pass with nothing replayed.
    EXPECT_GT(replayed, 0);
}

INSTANTIATE_TEST_SUITE_P(, FuzzCorpus,
                         testing::Values(Corpus{"number_text", fuzz::numberTextTarget},
                                         Corpus{"line_file", fuzz::lineFileTarget},
                                         Corpus{"settings", fuzz::settingsTarget},
                                         Corpus{"line_list", fuzz::lineListTarget},
                                         Corpus{"line_edit", fuzz::lineEditTarget},
                                         Corpus{"factorization", fuzz::factorizationTarget},
                                         Corpus{"building", fuzz::buildingTarget},
                                         Corpus{"pasted_text", fuzz::pastedTextTarget}),
                         [](const testing::TestParamInfo<Corpus>& corpus) {
                             // The folder becomes the test name's suffix, as in
                             // ReplaysEveryKeptInput/line_file, so it must be unique and hold only
                             // letters, digits and underscores.
                             return std::string(corpus.param.folder);
                         });

}  // namespace
}  // namespace orvanta
