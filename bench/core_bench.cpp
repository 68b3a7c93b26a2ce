// Speed of the number work and the database files, with the program's own algorithms.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "arith/building.h"
#include "arith/factorization.h"
#include "arith/primes.h"
#include "files/line_file.h"
#include "peak_memory.h"
#include "reference.h"
#include "text/error.h"

namespace orvanta {
namespace {

class NoView : public BuildView {
public:
    void setStatus(const BuildStatus&) override {}
    void setInputEnabled(bool) override {}
    void focusBound() override {}
};

template <class Builder = DatabaseBuilder>
LineList buildNew(Candidate bound) {
    LineList database;
    Builder builder(database, [] { return 0u; });
    builder.Kandidat = 2;
    NoView view;
    builder.VypisBtnClick(std::to_string(bound), view);
    return database;
}

// The tables every number routine reads, made before any benchmark: the first benchmark would
// otherwise pay for them alone.
const bool kTablesMade = [] {
    benchmark::DoNotOptimize(isPrime(65537) && isPrime(2147483647));
    forEachPrimeRun(0, 100, [](std::span<const ListValue>) { return true; });
    benchmark::DoNotOptimize(primesUpToRoot(1000) + firstDividingPrimeToRoot(1001, 0, 100));
    return true;
}();

// Built on the first call and kept until the process ends, so callers share one list and must not
// expect a fresh one.
const LineList& primesBelow100000() {
    static const LineList database = buildNew(100000);
    return database;
}

void Scan(benchmark::State& state) {
    Candidate number = static_cast<Candidate>(state.range(0));
    RemainderScan scan(number);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scan.run());
    }
}
BENCHMARK(Scan)->Arg(999999937)->Unit(benchmark::kMicrosecond);

void Factorize(benchmark::State& state) {
    const LineList& database = primesBelow100000();
    const std::string entry = std::to_string(state.range(0));
    Candidate Cislo = 0;
    RemainderScan otestuj(Cislo);
    Factorization factorization;
    for (auto _ : state) {
        factorization.run(entry, database, [&](Candidate factor) {
            Cislo = factor;
            return otestuj.run();
        });
        benchmark::DoNotOptimize(factorization.result);
    }
    state.SetLabel(factorization.result);
}
BENCHMARK(Factorize)->Arg(999999937)->Arg(999999999)->Arg(223092870)->Arg(999634589)->Unit(
    benchmark::kMicrosecond);

// Each build's memory is met warm: one build of the same size is made and dropped first, so a
// large build measures the same whether or not a build of that size ran before it.
void BuildNew(benchmark::State& state) {
    benchmark::DoNotOptimize(buildNew(static_cast<Candidate>(state.range(0))).count());
    for (auto _ : state) {
        LineList database = buildNew(static_cast<Candidate>(state.range(0)));
        benchmark::DoNotOptimize(database.count());
    }
}
BENCHMARK(BuildNew)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildNew)->Arg(100000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildNew)->Arg(999999999)->Iterations(3)->Unit(benchmark::kMillisecond);

// The process id in the name keeps two benchmark processes running at once from writing to the
// same file.
std::string benchFile() {
    return (std::filesystem::temp_directory_path() /
            ("orvanta-bench-" + std::to_string(::getpid()) + ".prv"))
        .string();
}

// "Rozšířit" from the database to 10^8 up to 999,999,999, then saving it.
void ExtendAndSave(benchmark::State& state) {
    const std::string path = benchFile();
    for (auto _ : state) {
        state.PauseTiming();
        LineList database = buildNew(100000000);
        DatabaseBuilder builder(database, [] { return 0u; });
        builder.Kandidat = 99999989;
        NoView view;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        builder.VypisBtnClick("999999999", view);
        const auto extended = std::chrono::steady_clock::now();
        saveLines(database, path);
        const auto saved = std::chrono::steady_clock::now();
        using Milliseconds = std::chrono::duration<double, std::milli>;
        state.counters["extend_ms"] = Milliseconds(extended - start).count();
        state.counters["save_ms"] = Milliseconds(saved - extended).count();
        state.counters["lines"] = database.count();
    }
    std::filesystem::remove(path);
}
BENCHMARK(ExtendAndSave)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// "Nová" to 999,999,999, then "Uložit jako": the build as the window makes it, and its save.
void BuildNewAndSave(benchmark::State& state) {
    const std::string path = benchFile();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LineList database = buildNew(static_cast<Candidate>(state.range(0)));
        const auto built = std::chrono::steady_clock::now();
        saveLines(database, path);
        const auto saved = std::chrono::steady_clock::now();
        using Milliseconds = std::chrono::duration<double, std::milli>;
        state.counters["build_ms"] = Milliseconds(built - start).count();
        state.counters["save_ms"] = Milliseconds(saved - built).count();
        state.counters["runs"] = static_cast<double>(database.parts().size());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BuildNewAndSave)
    ->Arg(999999999)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The remainder-scan build that the sieve stands in for.
void BuildNewLiteral(benchmark::State& state) {
    for (auto _ : state) {
        LineList database =
            buildNew<reference::RemainderScanBuilder>(static_cast<Candidate>(state.range(0)));
        benchmark::DoNotOptimize(database.count());
    }
}
BENCHMARK(BuildNewLiteral)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100,000 seeded nine-digit numbers, each factorized with its factors checked, as the main window
// does; the time per number is the total divided by 100,000.
void FactorizeRandomOver(benchmark::State& state, const LineList& database) {
    std::vector<std::string> entries;
    if (const char* file = std::getenv("ORVANTA_BENCH_NUMBERS")) {
        std::ifstream numbers(file);
        for (std::string line; entries.size() < 100000 && std::getline(numbers, line);) {
            entries.push_back(line);
        }
    }
    std::mt19937 random(9);
    while (entries.size() < 100000) {
        entries.push_back(std::to_string(100000000 + random() % 900000000));
    }
    Candidate Cislo = 0;
    RemainderScan otestuj(Cislo);
    Factorization factorization;
    auto check = [&](Candidate factor) {
        Cislo = factor;
        return otestuj.run();
    };
    factorization.run("12", database, check);  // the list is read once per change, not timed
    for (auto _ : state) {
        for (const std::string& entry : entries) {
            factorization.run(entry, database, check);
            benchmark::DoNotOptimize(factorization.result);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

const LineList& primesTo(Candidate bound) {
    static std::map<Candidate, LineList> built;
    auto found = built.find(bound);
    if (found == built.end()) {
        found = built.emplace(bound, buildNew(bound)).first;
    }
    return found->second;
}

// The 5,761,455 primes below 10^8 with the first line written "02": no longer the plain
// consecutive primes. Each call edits afresh, so the edited block has been read by nobody.
LineList handEditedAfresh() {
    LineList edited = primesTo(100000000);
    edited.replace(0, "02");
    return edited;
}

const LineList& handEdited() {
    static const LineList list = handEditedAfresh();
    return list;
}

// The lists are made when a benchmark that reads them runs, not when it is registered.
using ListOf = const LineList& (*)();

const LineList& defaultDatabase() {
    return primesTo(100000);
}

const LineList& largestBuilt() {
    return primesTo(999999999);
}

void FactorizeRandom(benchmark::State& state, ListOf listOf) {
    FactorizeRandomOver(state, listOf());
}

BENCHMARK_CAPTURE(FactorizeRandom, default_database, defaultDatabase)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FactorizeRandom, database_to_999999999, largestBuilt)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FactorizeRandom, hand_edited_5761455_lines, handEdited)
    ->Unit(benchmark::kMillisecond);

// One factorization by the walk over every line, the reference the fast paths stand in for.
void FullWalk(benchmark::State& state, ListOf listOf) {
    const LineList& database = listOf();
    Candidate Cislo = 0;
    RemainderScan otestuj(Cislo);
    reference::FullWalkFactorization factorization;
    for (auto _ : state) {
        factorization.run("999999999", database, [&](Candidate factor) {
            Cislo = factor;
            return otestuj.run();
        });
        benchmark::DoNotOptimize(factorization.result);
    }
}
BENCHMARK_CAPTURE(FullWalk, default_database, defaultDatabase)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FullWalk, hand_edited_5761455_lines, handEdited)->Unit(benchmark::kMillisecond);

// Recognising a list, once per change: the first factorization after a build (which notes its
// list as it makes it), after loading, and after a hand edit. Each iteration reads a list made
// for it outside the timing, so what ran before cannot have read it already.
using MadeList = LineList (*)();

void ReadList(benchmark::State& state, MadeList make) {
    for (auto _ : state) {
        state.PauseTiming();
        const LineList database = make();
        state.ResumeTiming();
        Factorization factorization;
        factorization.run("12", database, [](Candidate) { return Outcome::Prime; });
        benchmark::DoNotOptimize(factorization.result);
    }
}

LineList builtLargest() {
    return primesTo(999999999);  // shares the build's blocks and the notes it made of them
}

BENCHMARK_CAPTURE(ReadList, built_to_999999999, builtLargest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadList, hand_edited_5761455_lines, handEditedAfresh)
    ->Unit(benchmark::kMillisecond);

// The database to 999,999,999 as a file: ORVANTA_BENCH_DATABASE where that is set (orvanta-prv's
// file), or else built and saved once, and removed when the benchmarks end.
const std::string& largestFile() {
    struct Saved {
        std::string path;
        bool made = false;
        Saved(std::string file, bool madeHere) : path(std::move(file)), made(madeHere) {}
        // Moved, the file is the new holder's to remove, and only its.
        Saved(Saved&& other) noexcept
            : path(std::move(other.path)), made(std::exchange(other.made, false)) {}
        Saved(const Saved&) = delete;
        Saved& operator=(const Saved&) = delete;
        Saved& operator=(Saved&&) = delete;
        ~Saved() {
            if (made) {
                std::filesystem::remove(path);
            }
        }
    };
    static const Saved saved = [] {
        if (const char* file = std::getenv("ORVANTA_BENCH_DATABASE")) {
            return Saved{file, false};
        }
        Saved built{benchFile() + ".largest", true};
        saveLines(primesTo(999999999), built.path);
        return built;
    }();
    return saved.path;
}

// The largest database read from its file afresh: nobody has read its lines yet.
LineList loadedLargest() {
    LineList loaded;
    loadLines(loaded, largestFile());
    return loaded;
}

// The largest database read once, then edited by hand: the first line "2" made "23", and for
// more edits, one digit changed in each of that many lines spread over the list.
LineList editedLargest(const LineList& read, int edits) {
    LineList edited = read;
    std::mt19937 random(3);
    for (int k = 0; k < edits; ++k) {
        const int line =
            k == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(edited.count()));
        std::string text(edited.line(line));
        text.back() = text.back() == '1' ? '3' : '1';
        edited.replace(line, k == 0 ? "23" : text);
    }
    return edited;
}

void factorizeOnce(const std::string& entry, const LineList& database) {
    Factorization factorization;
    factorization.run(entry, database, [](Candidate) { return Outcome::Prime; });
    benchmark::DoNotOptimize(factorization.result);
}

// The first factorization after a list was read, over it unedited (0) and after so many edits;
// the peak memory of a run of this benchmark alone is the list's and the factorization's.
void FirstFactorizationAfterEdits(benchmark::State& state) {
    const int edits = static_cast<int>(state.range(0));
    const LineList loaded = loadedLargest();
    factorizeOnce("12", loaded);  // read once, as the window's first factorization does
    for (auto _ : state) {
        state.PauseTiming();
        LineList edited = editedLargest(loaded, edits);
        state.ResumeTiming();
        factorizeOnce("999999999", edited);
    }
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(FirstFactorizationAfterEdits)
    ->Arg(0)
    ->Arg(1)
    ->Arg(1000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

const LineList& editedLargestOnce(int edits) {
    static std::map<int, LineList> edited;
    auto found = edited.find(edits);
    if (found == edited.end()) {
        found = edited.emplace(edits, editedLargest(loadedLargest(), edits)).first;
    }
    return found->second;
}

// The list read from the file, and the same after so many edits by hand, made only when run.
BENCHMARK_CAPTURE(ReadList, loaded_999999999, loadedLargest)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void FactorizeRandomEdited(benchmark::State& state) {
    FactorizeRandomOver(state, editedLargestOnce(static_cast<int>(state.range(0))));
}
BENCHMARK(FactorizeRandomEdited)->Arg(0)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

void SaveDatabase(benchmark::State& state) {
    const std::string path = benchFile();
    for (auto _ : state) {
        saveLines(primesBelow100000(), path);
    }
    std::filesystem::remove(path);
}
BENCHMARK(SaveDatabase)->Unit(benchmark::kMillisecond);

void LoadDatabase(benchmark::State& state) {
    const std::string path = benchFile();
    // The file is written before the loop, and each iteration loads it into a new, empty list, so
    // only construction and loading are timed.
    saveLines(primesBelow100000(), path);
    for (auto _ : state) {
        LineList database;
        loadLines(database, path);
        benchmark::DoNotOptimize(database.count());
    }
    std::filesystem::remove(path);
}
BENCHMARK(LoadDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanta
