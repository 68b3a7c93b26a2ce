// The database list's edit control beside a QPlainTextEdit holding the same text: switching to
// hand editing, and a typed digit reaching the screen, in the middle of a list of N primes.
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include "forms/line_list_edit.h"
#include "forms/numeric_entry.h"
#include "forms/style.h"
#include "gui_support.h"

namespace orvanta {
namespace {

LineList primeList(int bound) {
    LineList list;
    list.setText(testing_support::databaseText(bound));
    return list;
}

void ListEditSwitchToEditing(benchmark::State& state) {
    LineList list = primeList(static_cast<int>(state.range(0)));
    LineListEdit edit(list);
    edit.resize(289, 358);
    edit.show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&edit));
    for (auto _ : state) {
        edit.setReadOnly(false);
        edit.viewport()->repaint();
        state.PauseTiming();
        edit.setReadOnly(true);
        state.ResumeTiming();
    }
    state.counters["lines"] = list.count();
}
BENCHMARK(ListEditSwitchToEditing)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void ListEditKeystrokeInTheMiddle(benchmark::State& state) {
    LineList list = primeList(static_cast<int>(state.range(0)));
    LineListEdit edit(list);
    edit.setKeyPressHandler([](KeyChar& key) { numericKeyFilter(key); });
    edit.resize(289, 358);
    edit.show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&edit));
    edit.setReadOnly(false);
    edit.setFocus();
    edit.setCursorPosition(list.lineStart(list.count() / 2));
    for (auto _ : state) {
        QTest::keyClick(&edit, Qt::Key_7);
        edit.viewport()->repaint();
        state.PauseTiming();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        state.ResumeTiming();
    }
}
BENCHMARK(ListEditKeystrokeInTheMiddle)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// The control the list used before: the whole text in a QPlainTextEdit.
void PlainTextEditSwitchToEditing(benchmark::State& state) {
    const QString text =
        QString::fromStdString(testing_support::databaseText(static_cast<int>(state.range(0))))
            .replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(289, 358);
    edit.show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&edit));
    for (auto _ : state) {
        edit.setPlainText(text);
        edit.viewport()->repaint();
        state.PauseTiming();
        edit.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(PlainTextEditSwitchToEditing)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void PlainTextEditKeystrokeInTheMiddle(benchmark::State& state) {
    const QString text =
        QString::fromStdString(testing_support::databaseText(static_cast<int>(state.range(0))))
            .replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(289, 358);
    edit.setPlainText(text);
    edit.show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&edit));
    QTextCursor middle(edit.document()->findBlockByNumber(edit.document()->blockCount() / 2));
    edit.setTextCursor(middle);
    // The window wrote the editor's whole text back into the list at every change.
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit,
                     [&edit] { benchmark::DoNotOptimize(edit.toPlainText().toStdString()); });
    for (auto _ : state) {
        QTest::keyClick(&edit, Qt::Key_7);
        edit.viewport()->repaint();
        state.PauseTiming();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        state.ResumeTiming();
    }
}
BENCHMARK(PlainTextEditKeystrokeInTheMiddle)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanta

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    orvanta::applyProgramStyle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
