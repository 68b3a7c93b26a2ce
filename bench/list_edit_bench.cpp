// The database list's edit control beside a QPlainTextEdit holding the same text: switching to
// hand editing, and a typed digit reaching the screen, in the middle of a list of N primes.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <benchmark/benchmark.h>

#include "files/line_file.h"
#include "forms/line_list_edit.h"
#include "forms/numeric_entry.h"
#include "forms/style.h"
#include "gui_support.h"
#include "peak_memory.h"

namespace orvanta {
namespace {

LineList primeList(int bound) {
    LineList list;
    list.setText(testing_support::databaseText(bound));
    return list;
}

// Shown at the size the database window gives its list.
void showAsTheList(QAbstractScrollArea& edit) {
    edit.resize(289, 358);
    edit.show();
    benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&edit));
}

// A digit typed where the caret is and drawn, timed; the Backspace that takes it back, not.
void timeTypedDigits(benchmark::State& state, QAbstractScrollArea& edit) {
    for (auto _ : state) {
        QTest::keyClick(&edit, Qt::Key_7);
        edit.viewport()->repaint();
        state.PauseTiming();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        state.ResumeTiming();
    }
}

void ListEditSwitchToEditing(benchmark::State& state) {
    LineList list = primeList(static_cast<int>(state.range(0)));
    LineListEdit edit(list);
    showAsTheList(edit);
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
    showAsTheList(edit);
    edit.setReadOnly(false);
    edit.setFocus();
    edit.setCursorPosition(list.lineStart(list.count() / 2));
    timeTypedDigits(state, edit);
}
BENCHMARK(ListEditKeystrokeInTheMiddle)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

double millisecondsOf(const std::function<void()>& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Whether `saved` is `original` with a "7" before each of the sorted offsets, read a block at a
// time so that neither file is held whole.
bool savedWithInsertions(const std::string& original, const std::string& saved,
                         const std::vector<std::size_t>& offsets) {
    std::ifstream from(original, std::ios::binary);
    std::ifstream to(saved, std::ios::binary);
    std::vector<char> expected(1 << 20);
    std::vector<char> actual(1 << 20);
    std::size_t at = 0;
    std::size_t next = 0;
    for (;;) {
        const std::size_t until = next < offsets.size() ? offsets[next] : SIZE_MAX;
        const auto want =
            static_cast<std::streamsize>(std::min<std::size_t>(expected.size(), until - at));
        from.read(expected.data(), want);
        const std::streamsize got = from.gcount();
        to.read(actual.data(), got);
        if (to.gcount() != got ||
            !std::equal(expected.begin(), expected.begin() + got, actual.begin())) {
            return false;
        }
        at += static_cast<std::size_t>(got);
        if (at == until) {
            char digit = 0;
            if (!to.get(digit) || digit != '7') {
                return false;
            }
            ++next;
            continue;
        }
        if (got < want || got == 0) {
            break;
        }
    }
    char extra = 0;
    return next == offsets.size() && !to.get(extra);
}

// Hand editing of the database named by ORVANTA_BENCH_DATABASE (made for the largest bound):
// switching to editing, a digit typed far from the last one, Ctrl+End, dragging the scroll bar to
// the end, selecting all and copying, and a save checked byte for byte. The figures are counters;
// the iteration's time is the whole session.
void HandEditTheDatabase(benchmark::State& state) {
    const char* database = std::getenv("ORVANTA_BENCH_DATABASE");
    if (database == nullptr) {
        state.SkipWithError("ORVANTA_BENCH_DATABASE names no database file");
        return;
    }
    const std::string saved = std::filesystem::temp_directory_path() / "orvanta-bench-edited.prv";
    for (auto _ : state) {
        LineList list;
        loadLines(list, database);
        LineListEdit edit(list);
        edit.setKeyPressHandler([](KeyChar& key) { numericKeyFilter(key); });
        showAsTheList(edit);
        edit.setFocus();
        state.counters["switch_ms"] = millisecondsOf([&] {
            edit.setReadOnly(false);
            edit.viewport()->repaint();
        });
        // Each digit goes far from the one before, at the start of a line of the file as it was.
        const LineList original = list;
        std::vector<std::size_t> offsets;
        double slowest = 0;
        for (double where : {0.999, 0.0, 0.5, 0.25, 0.75, 1.0}) {
            const int line = static_cast<int>(where * (original.count() - 1));
            const std::size_t before = original.lineStart(line);
            const auto earlier = std::count_if(offsets.begin(), offsets.end(),
                                               [&](std::size_t o) { return o < before; });
            edit.setCursorPosition(before + static_cast<std::size_t>(earlier));
            slowest = std::max(slowest, millisecondsOf([&] {
                                   QTest::keyClick(&edit, Qt::Key_7);
                                   edit.viewport()->repaint();
                               }));
            offsets.push_back(before);
        }
        std::sort(offsets.begin(), offsets.end());
        state.counters["slowest_keystroke_ms"] = slowest;
        state.counters["ctrl_end_ms"] = millisecondsOf([&] {
            QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
            edit.viewport()->repaint();
        });
        state.counters["at_end"] = edit.cursorPosition() == list.size() ? 1 : 0;
        QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
        QScrollBar* bar = edit.verticalScrollBar();
        const int x = bar->width() / 2;
        const int top = bar->width() + 3;  // just inside the slider, below the up arrow
        state.counters["scrollbar_drag_ms"] = millisecondsOf([&] {
            QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(x, top));
            QMouseEvent move(QEvent::MouseMove, QPointF(x, bar->height() + 50),
                             bar->mapToGlobal(QPointF(x, bar->height() + 50)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, bar->height() + 50));
            edit.viewport()->repaint();
        });
        state.counters["scrolled_to_end"] = bar->value() == bar->maximum() ? 1 : 0;
        state.counters["select_all_copy_ms"] = millisecondsOf([&] {
            edit.selectAll();  // as the context menu's "Select All"
            QTest::keyClick(&edit, Qt::Key_Insert, Qt::ControlModifier);
        });
        state.counters["save_ms"] = millisecondsOf([&] { saveLines(list, saved); });
        state.counters["peak_MiB"] = peakMemoryMiB();
        state.counters["saved_right"] = savedWithInsertions(database, saved, offsets) ? 1 : 0;
        state.counters["pieces"] = static_cast<double>(list.pieceCount());
        state.counters["copied_characters"] =
            static_cast<double>(QApplication::clipboard()->mimeData()->text().size());
        // What another program reading the copy gets: UTF-8 bytes.
        qsizetype offered = 0;
        state.counters["offer_utf8_ms"] = millisecondsOf([&] {
            offered =
                QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")).size();
        });
        state.counters["offered_MiB"] = static_cast<double>(offered) / (1024.0 * 1024.0);
        // Select all, Delete, and the context menu's Undo, then Undo again (Delete once more).
        const std::size_t whole = list.size();
        edit.selectAll();
        state.counters["delete_all_ms"] =
            millisecondsOf([&] { QTest::keyClick(&edit, Qt::Key_Delete); });
        state.counters["undo_ms"] = millisecondsOf([&] {
            edit.undo();
            edit.viewport()->repaint();
        });
        state.counters["undone_right"] = list.size() == whole ? 1 : 0;
        state.counters["redo_ms"] = millisecondsOf([&] { edit.undo(); });
        // The copy of the whole list pasted back into the emptied list (Shift+Insert).
        state.counters["paste_own_copy_ms"] = millisecondsOf([&] {
            QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
            edit.viewport()->repaint();
        });
        state.counters["pasted_right"] = list.size() == whole ? 1 : 0;
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        // A paste of 100 MB from another program (Shift+Insert), into the emptied list.
        QApplication::clipboard()->setText(
            QString(qsizetype{100} * 1024 * 1024, QLatin1Char('x'))
                .replace(QLatin1String("xxxxxxxxxx"), QLatin1String("123456789\n")));
        state.counters["paste_100MB_ms"] =
            millisecondsOf([&] { QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier); });
        state.counters["peak_after_edits_MiB"] = peakMemoryMiB();
    }
    std::filesystem::remove(saved);
    state.counters["file_MiB"] =
        static_cast<double>(std::filesystem::file_size(database)) / (1024.0 * 1024.0);
}
BENCHMARK(HandEditTheDatabase)->Iterations(1)->Unit(benchmark::kMillisecond);

// The database text as the editor held it, with LF line ends.
QString editorText(int bound) {
    return QString::fromStdString(testing_support::databaseText(bound))
        .replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// The control the list used before: the whole text in a QPlainTextEdit.
void PlainTextEditSwitchToEditing(benchmark::State& state) {
    const QString text = editorText(static_cast<int>(state.range(0)));
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    showAsTheList(edit);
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
    const QString text = editorText(static_cast<int>(state.range(0)));
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setPlainText(text);
    showAsTheList(edit);
    QTextCursor middle(edit.document()->findBlockByNumber(edit.document()->blockCount() / 2));
    edit.setTextCursor(middle);
    // The window wrote the editor's whole text back into the list at every change.
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit,
                     [&edit] { benchmark::DoNotOptimize(edit.toPlainText().toStdString()); });
    timeTypedDigits(state, edit);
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
