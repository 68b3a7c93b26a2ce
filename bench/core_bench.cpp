// Speed of the number work and the database files, with the program's own algorithms.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "arith/building.h"
#include "arith/factorization.h"
#include "files/line_file.h"
#include "reference.h"
#include "text/error.h"

namespace orvanta {
namespace {

class NoView : public BuildView {
public:
    void setStatus(std::string_view) override {}
    void setInputEnabled(bool) override {}
    void focusBound() override {}
};

template <class Builder = DatabaseBuilder>
LineList buildNew(std::int32_t bound) {
    LineList database;
    Builder builder(
        database, [] { return 0u; }, ",");
    builder.Kandidat = 2;
    NoView view;
    builder.VypisBtnClick(std::to_string(bound), view);
    return database;
}

const LineList& primesBelow100000() {
    static const LineList database = buildNew(100000);
    return database;
}

void Scan(benchmark::State& state) {
    std::int32_t number = static_cast<std::int32_t>(state.range(0));
    RemainderScan scan(number);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scan.run());
    }
}
BENCHMARK(Scan)->Arg(999999937)->Unit(benchmark::kMicrosecond);

void Factorize(benchmark::State& state) {
    const LineList& database = primesBelow100000();
    const std::string entry = std::to_string(state.range(0));
    std::int32_t Cislo = 0;
    RemainderScan otestuj(Cislo);
    Factorization factorization;
    for (auto _ : state) {
        factorization.run(entry, database, [&](std::int32_t factor) {
            Cislo = factor;
            return otestuj.run();
        });
        benchmark::DoNotOptimize(factorization.result);
    }
    state.SetLabel(factorization.result);
}
BENCHMARK(Factorize)->Arg(999999937)->Arg(999999999)->Arg(223092870)->Arg(999634589)->Unit(
    benchmark::kMicrosecond);

void BuildNew(benchmark::State& state) {
    for (auto _ : state) {
        LineList database = buildNew(static_cast<std::int32_t>(state.range(0)));
        benchmark::DoNotOptimize(database.count());
    }
}
BENCHMARK(BuildNew)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildNew)->Arg(100000000)->Arg(999999999)->Iterations(1)->Unit(benchmark::kMillisecond);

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
        DatabaseBuilder builder(
            database, [] { return 0u; }, ",");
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

// The remainder-scan build that the sieve stands in for.
void BuildNewLiteral(benchmark::State& state) {
    for (auto _ : state) {
        LineList database =
            buildNew<reference::RemainderScanBuilder>(static_cast<std::int32_t>(state.range(0)));
        benchmark::DoNotOptimize(database.count());
    }
}
BENCHMARK(BuildNewLiteral)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100,000 seeded nine-digit numbers, each factorized with its factors checked, as the main window
// does; the time per number is the total divided by 100,000.
void FactorizeRandom(benchmark::State& state, const LineList& database) {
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
    std::int32_t Cislo = 0;
    RemainderScan otestuj(Cislo);
    Factorization factorization;
    auto check = [&](std::int32_t factor) {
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

const LineList& primesTo(std::int32_t bound) {
    static std::map<std::int32_t, LineList> built;
    auto found = built.find(bound);
    if (found == built.end()) {
        found = built.emplace(bound, buildNew(bound)).first;
    }
    return found->second;
}

// The 5,761,455 primes below 10^8 with the first line written "02": no longer the plain
// consecutive primes.
const LineList& handEdited() {
    static const LineList list = [] {
        LineList edited = primesTo(100000000);
        edited.replace(0, "02");
        return edited;
    }();
    return list;
}

BENCHMARK_CAPTURE(FactorizeRandom, default_database, primesTo(100000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FactorizeRandom, database_to_999999999, primesTo(999999999))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FactorizeRandom, hand_edited_5761455_lines, handEdited())
    ->Unit(benchmark::kMillisecond);

// One factorization by the walk over every line, the reference the fast paths stand in for.
void FullWalk(benchmark::State& state, const LineList& database) {
    std::int32_t Cislo = 0;
    RemainderScan otestuj(Cislo);
    reference::FullWalkFactorization factorization;
    for (auto _ : state) {
        factorization.run("999999999", database, [&](std::int32_t factor) {
            Cislo = factor;
            return otestuj.run();
        });
        benchmark::DoNotOptimize(factorization.result);
    }
}
BENCHMARK_CAPTURE(FullWalk, default_database, primesTo(100000))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FullWalk, hand_edited_5761455_lines, handEdited())->Unit(benchmark::kMillisecond);

// The same text as a build's, but of a new version that no build recorded, as after loading it.
const LineList& loadedCopy(const LineList& built) {
    static LineList copy;
    copy = built;
    copy.append("2");
    copy.remove(copy.count() - 1);
    return copy;
}

// Recognising a list, once per change: the first factorization after a build (recorded), after
// loading the same text, and after a hand edit.
void ReadList(benchmark::State& state, const LineList& database) {
    for (auto _ : state) {
        Factorization factorization;
        factorization.run("12", database, [](std::int32_t) { return Outcome::Prime; });
        benchmark::DoNotOptimize(factorization.result);
    }
}
BENCHMARK_CAPTURE(ReadList, built_to_999999999, primesTo(999999999))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadList, loaded_to_999999999, loadedCopy(primesTo(999999999)))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadList, hand_edited_5761455_lines, handEdited())
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
