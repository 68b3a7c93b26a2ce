// Speed of the windows on the offscreen platform: start-up to the main window shown with the
// default database, Enter to the result shown, and a database of 664,579 primes opened in the
// database window and scrolled to its end.
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "forms/Databaze_p.h"
#include "forms/Main.h"
#include "forms/application.h"
#include "forms/style.h"
#include "gui_support.h"
#include "peak_memory.h"

namespace orvanta {
namespace {

using testing_support::FolderFiles;
using testing_support::Session;

FolderFiles defaultFolder() {
    return {{"Dats", "0_100000.prv\r\n"}, {"0_100000.prv", testing_support::databaseText(100000)}};
}

void StartToMainWindowShown(benchmark::State& state) {
    const FolderFiles files = defaultFolder();
    for (auto _ : state) {
        Session session(files, false);
        session.create();
        Rozklad->show();
        if (!QTest::qWaitForWindowExposed(Rozklad)) {
            state.SkipWithError("the main window was not shown");
        }
        state.PauseTiming();
        session.destroy();
        state.ResumeTiming();
    }
}
BENCHMARK(StartToMainWindowShown)->Unit(benchmark::kMillisecond);

void EnterToResultShown(benchmark::State& state) {
    Session session(defaultFolder());
    testing_support::showActive(Rozklad);
    Rozklad->KRozlozeniEdit->setFocus();
    Rozklad->KRozlozeniEdit->setText(QStringLiteral("999999937"));
    for (auto _ : state) {
        QTest::keyClick(Rozklad->KRozlozeniEdit, Qt::Key_Return);
        QApplication::processEvents();
    }
    state.SetLabel(Rozklad->RozkladEdit->text().toStdString());
}
BENCHMARK(EnterToResultShown)->Unit(benchmark::kMicrosecond);

void OpenLargeDatabaseAndScroll(benchmark::State& state) {
    Session session({{"Dats", "db.prv\r\n"},
                     {"db.prv", "2\r\n"},
                     {"big.prv", testing_support::databaseText(10000000)}});
    testing_support::showActive(Databaze);
    for (auto _ : state) {
        session.platform.chooseFile(QString::fromStdString(session.path("big.prv")));
        Databaze->Otevtvytvoenou1->trigger();
        QApplication::processEvents();
        QScrollBar* bar = Databaze->PrvocislaView->verticalScrollBar();
        bar->setValue(bar->maximum());
        Databaze->PrvocislaView->viewport()->repaint();
        state.PauseTiming();
        session.platform.chooseFile(QString::fromStdString(session.path("db.prv")));
        Databaze->Otevtvytvoenou1->trigger();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = 664579;
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(OpenLargeDatabaseAndScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Nová" and "Vypiš" in the database window: the core's build with the window's change
// notifications, then the list shown and scrolled to its end.
void BuildInDatabaseWindow(benchmark::State& state) {
    Session session({{"Dats", "db.prv\r\n"}, {"db.prv", "2\r\n"}});
    testing_support::showActive(Databaze);
    for (auto _ : state) {
        session.platform.answerBox(kAnswerOk);
        Databaze->Nov1->trigger();
        Databaze->CisloEdit->setText(QString::number(state.range(0)));
        Databaze->VypisBtn->click();
        QApplication::processEvents();
        QScrollBar* bar = Databaze->PrvocislaView->verticalScrollBar();
        bar->setValue(bar->maximum());
        Databaze->PrvocislaView->viewport()->repaint();
    }
    state.counters["lines"] = Databaze->PrvocislaMemo.count();
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BuildInDatabaseWindow)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// "Nová", "Vypiš" and "Uložit jako" in the database window, the list scrolled to its end, the
// window closed (the saved file is handed over) and one number factorized over it.
void BuildSaveHandOverFactorize(benchmark::State& state) {
    Session session({{"Dats", "db.prv\r\n"}, {"db.prv", "2\r\n"}});
    testing_support::showActive(Rozklad);
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    for (auto _ : state) {
        Clock::time_point start, built, saved, shown;
        testing_support::whileModal(Databaze, [&] {
            session.platform.answerBox(kAnswerOk);
            Databaze->Nov1->trigger();
            Databaze->CisloEdit->setText(QString::number(state.range(0)));
            start = Clock::now();
            Databaze->VypisBtn->click();
            built = Clock::now();
            session.platform.chooseFile(QString::fromStdString(session.path("built")));
            Databaze->Uloitjako1->trigger();
            saved = Clock::now();
            QApplication::processEvents();
            QScrollBar* bar = Databaze->PrvocislaView->verticalScrollBar();
            bar->setValue(bar->maximum());
            Databaze->PrvocislaView->viewport()->repaint();
            shown = Clock::now();
            Databaze->close();
        });
        Rozklad->Nast1->trigger();
        const auto handed = Clock::now();
        Rozklad->KRozlozeniEdit->setText(QStringLiteral("999999999"));
        Rozklad->RozlozitBtn->click();
        const auto factorized = Clock::now();
        state.counters["build_ms"] = ms(start, built);
        state.counters["save_ms"] = ms(built, saved);
        state.counters["shown_at_end_ms"] = ms(saved, shown);
        state.counters["hand_over_ms"] = ms(shown, handed);
        state.counters["first_factorization_ms"] = ms(handed, factorized);
        state.SetLabel(Rozklad->RozkladEdit->text().toStdString() + " over " +
                       std::to_string(Rozklad->PrvocislaMemo.count()) + " lines");
    }
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BuildSaveHandOverFactorize)
    ->Arg(100000000)
    ->Arg(999999999)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Start-up with the database file that ORVANTA_BENCH_DATABASE names (bench/compare.sh makes the
// one to 999,999,999) until the main window is shown; then, untimed, the database window opened
// and closed, which compares the file with the list it holds. Peak memory is the process's: run
// this one alone.
void StartWithDatabase(benchmark::State& state) {
    const char* database = std::getenv("ORVANTA_BENCH_DATABASE");
    if (database == nullptr) {
        state.SkipWithError("ORVANTA_BENCH_DATABASE names no database file");
        return;
    }
    for (auto _ : state) {
        Session session({{"Dats", std::string(database) + "\r\n"}}, false);
        session.create();
        Rozklad->show();
        if (!QTest::qWaitForWindowExposed(Rozklad)) {
            state.SkipWithError("the main window was not shown");
        }
        state.PauseTiming();
        state.counters["peak_MiB_shown"] = peakMemoryMiB();
        testing_support::whileModal(Databaze, [] { Databaze->close(); });
        Rozklad->Nast1->trigger();
        state.counters["peak_MiB_after_window"] = peakMemoryMiB();
        session.destroy();
        state.ResumeTiming();
    }
    state.counters["file_MiB"] =
        static_cast<double>(std::filesystem::file_size(database)) / (1024.0 * 1024.0);
}
BENCHMARK(StartWithDatabase)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanta

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CANBERRA_DRIVER", "none");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    orvanta::applyProgramStyle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
