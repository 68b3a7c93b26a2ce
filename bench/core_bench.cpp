// Speed of the number work and the database files, with the program's own algorithms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "arith/building.h"
#include "arith/factorization.h"
#include "files/line_file.h"
#include "text/error.h"

namespace orvanta {
namespace {

class NoView : public BuildView {
public:
    void setStatus(std::string_view) override {}
    void setInputEnabled(bool) override {}
    void focusBound() override {}
};

LineList buildNew(std::int32_t bound) {
    LineList database;
    DatabaseBuilder builder(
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
BENCHMARK(BuildNew)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildNew)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

std::string benchFile() {
    return (std::filesystem::temp_directory_path() /
            ("orvanta-bench-" + std::to_string(::getpid()) + ".prv"))
        .string();
}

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
