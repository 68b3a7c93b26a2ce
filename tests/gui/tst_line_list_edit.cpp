// The database list's edit control on its own: moving and selecting by keys and mouse, editing
// that changes only the bytes it touches, the context menu in both modes, and what a screen reader
// reads of it.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <memory>

#include "forms/line_list_edit.h"
#include "forms/numeric_entry.h"
#include "forms/style.h"
#include "platform/platform.h"
#include "scripted_platform.h"
#include "text/pasted_text.h"
#include "text/scope_exit.h"

using namespace orvanta;
using namespace orvanta::testing_support;

namespace {

// Takes the length from the view, so a null byte or bytes that are no UTF-8 come through whole and
// QCOMPARE can compare and print them.
QByteArray bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Keys named in a table: "Down", "S+End" (with Shift), "C+Home" (with Ctrl), "S+C+Left" (both),
// or characters.
void press(QWidget* widget, const QString& keys) {
    static const QMap<QString, Qt::Key> named{
        {"Left", Qt::Key_Left},   {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},   {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
        {"PgUp", Qt::Key_PageUp}, {"PgDn", Qt::Key_PageDown}, {"Back", Qt::Key_Backspace},
        {"Del", Qt::Key_Delete},  {"Enter", Qt::Key_Return},  {"Ins", Qt::Key_Insert}};
    for (QString key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        Qt::KeyboardModifiers held;
        for (;;) {
            if (key.startsWith(QLatin1String("S+"))) {
                held |= Qt::ShiftModifier;
            } else if (key.startsWith(QLatin1String("C+"))) {
                held |= Qt::ControlModifier;
            } else {
                break;
            }
            key = key.mid(2);
        }
        if (named.contains(key)) {
            QTest::keyClick(widget, named.value(key), held);
        } else {
            QTest::keyClicks(widget, key, held);
        }
    }
}

// Text as the clipboard of this system holds it: CR LF on Windows, LF elsewhere.
QString systemLines(QString text) {
#ifndef Q_OS_WIN
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
#endif
    return text;
}

}  // namespace

class LineListEditTest : public QObject {
    Q_OBJECT

private:
    ScriptedPlatform scripted;
    LineList list;
    // Works on the list above itself, not on a text of its own. Members are destroyed in reverse
    // order, so the control goes before the list even when a test ends early.
    std::unique_ptr<LineListEdit> edit;
    // Change events since start() finished loading the text. One user action is expected to give
    // one event, however many bytes it replaces.
    int changes = 0;

    // The order matters. The old control goes before its list is replaced, and the text is loaded
    // while no callback is set, so that loading is not counted. The callback uses the control
    // without a null check, so nothing may change the list between setting it and creating the new
    // control.
    void start(std::string text, bool editable) {
        edit.reset();
        list.setOnChange({});  // a new list takes no change event over
        list = LineList();
        list.setText(std::move(text));
        changes = 0;
        list.setOnChange([this] {
            ++changes;
            edit->listChanged();
        });
        edit = std::make_unique<LineListEdit>(list);
        edit->resize(200, 120);
        // Typed characters pass the same numeric filter as a number field's. The rows that expect
        // letters and signs to be dropped depend on this line.
        edit->setKeyPressHandler([](KeyChar& key) { numericKeyFilter(key); });
        edit->setReadOnly(!editable);
        edit->show();
        // The window must be up before the focus is set, and the mouse and scroll tests need its
        // final geometry.
        QVERIFY(QTest::qWaitForWindowExposed(edit.get()));
        edit->setFocus();
    }

    // Where the caret and the anchor stand, as "caret" or "anchor-caret".
    QString where() const {
        // The anchor comes first, so the direction shows: "3-5" was selected forwards, and the
        // same bytes selected backwards would read "5-3".
        const QString caret = QString::number(edit->cursorPosition());
        return edit->hasSelection() ? QString::number(edit->anchorPosition()) + '-' + caret : caret;
    }

private slots:
    // The platform is handed over by address and stays in use until cleanup() takes it out again.
    void init() { setPlatform(&scripted); }
    // The control goes first because it works on the list. The callback goes next, as it would now
    // reach a null control. The log is emptied so that the next test does not find this one's
    // entries.
    void cleanup() {
        edit.reset();
        list.setOnChange({});
        list = LineList();
        scripted.takeLog();
        setPlatform(nullptr);
    }

    void keysMoveAndSelect_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // The text "2\r\n13\r\n5\r\n": lines start at 0, 3 and 7; the empty last place at 10.
        QTest::newRow("Right over a line end") << 1 << "Right"
                                               << "3";
        QTest::newRow("Left over a line end") << 3 << "Left"
                                              << "1";
        QTest::newRow("Down keeps the column") << 4 << "Down"
                                               << "8";
        QTest::newRow("Down into a shorter line, back Up") << 5 << "Down Up"
                                                           << "5";
        QTest::newRow("Up at the top") << 0 << "Up"
                                       << "0";
        QTest::newRow("Home and End") << 4 << "Home"
                                      << "3";
        QTest::newRow("End") << 3 << "End"
                             << "5";
        QTest::newRow("Ctrl+End to the empty last place") << 0 << "C+End"
                                                          << "10";
        QTest::newRow("Ctrl+Home") << 8 << "C+Home"
                                   << "0";
        QTest::newRow("Shift+End selects") << 3 << "S+End"
                                           << "3-5";
        QTest::newRow("Shift+Down selects over a line end") << 0 << "S+Down"
                                                            << "0-3";
        QTest::newRow("Shift, then a move without it") << 3 << "S+End Left"
                                                       << "4";
        QTest::newRow("PageDown") << 0 << "PgDn"
                                  << "10";
        // Ctrl moves by a number: to its end, over a line end, back to a number's start.
        QTest::newRow("Ctrl+Right to the number's end") << 0 << "C+Right"
                                                        << "1";
        QTest::newRow("Ctrl+Right over a line end, then a number") << 1 << "C+Right C+Right"
                                                                   << "5";
        QTest::newRow("Ctrl+Left to the number's start") << 5 << "C+Left"
                                                         << "3";
        QTest::newRow("Ctrl+Left over a line end") << 3 << "C+Left C+Left"
                                                   << "0";
        QTest::newRow("Ctrl+Shift+Right selects a number") << 3 << "S+C+Right"
                                                           << "3-5";
        QTest::newRow("Ctrl+Shift+Left selects back") << 8 << "S+C+Left S+C+Left"
                                                      << "8-5";
        QTest::newRow("keys that are no characters in read-only mode") << 4 << "Del Back"
                                                                       << "4";
    }

    void keysMoveAndSelect() {
        QFETCH(int, from);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        start("2\r\n13\r\n5\r\n", false);
        edit->setCursorPosition(static_cast<std::size_t>(from));
        press(edit.get(), keys);
        QCOMPARE(where(), expected);
        QCOMPARE(bytes(list.text()), QByteArray("2\r\n13\r\n5\r\n"));  // read-only: no change
    }

    void editing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("changeEvents");
        QTest::newRow("a digit") << QByteArray("2\r\n3") << 4 << "7" << QByteArray("2\r\n37") << 1;
        QTest::newRow("letters and signs are dropped")
            << QByteArray("2\r\n3") << 4 << "a-+ ." << QByteArray("2\r\n3") << 0;
        QTest::newRow("Enter splits a line")
            << QByteArray("23") << 1 << "Enter" << QByteArray("2\r\n3") << 1;
        QTest::newRow("Backspace at a line start joins")
            << QByteArray("2\r\n3") << 3 << "Back" << QByteArray("23") << 1;
        QTest::newRow("Delete at a line end joins")
            << QByteArray("2\r\n3") << 1 << "Del" << QByteArray("23") << 1;
        QTest::newRow("Backspace at the start does nothing")
            << QByteArray("2\r\n3") << 0 << "Back" << QByteArray("2\r\n3") << 0;
        QTest::newRow("Delete at the end does nothing")
            << QByteArray("2\r\n3") << 4 << "Del" << QByteArray("2\r\n3") << 0;
        QTest::newRow("a selection typed over")
            << QByteArray("2\r\n13\r\n5") << 3 << "S+Down 7" << QByteArray("2\r\n75") << 1;
        QTest::newRow("Backspace takes a selection")
            << QByteArray("2\r\n13\r\n5") << 0 << "S+End Back" << QByteArray("\r\n13\r\n5") << 1;
        QTest::newRow("Ctrl+C, Ctrl+V and Ctrl+X typed are dropped")
            << QByteArray("2") << 1 << "C+c C+v C+x" << QByteArray("2") << 0;
    }

    // The empty log is part of the result: neither a dropped key nor one at the edge of the text
    // may show a box or play a sound.
    void editing() {
        QFETCH(QByteArray, text);
        QFETCH(int, from);
        QFETCH(QString, keys);
        QFETCH(QByteArray, expected);
        QFETCH(int, changeEvents);
        start(text.toStdString(), true);
        edit->setCursorPosition(static_cast<std::size_t>(from));
        press(edit.get(), keys);
        QCOMPARE(bytes(list.text()), expected);
        QCOMPARE(changes, changeEvents);
        QCOMPARE(scripted.takeLog(), QStringList());
    }

    void pastingSeveralLinesGivesThemLineEndsAndPassesNoFilter() {
        start("2\r\n3\r\n", true);
        edit->setCursorPosition(std::string::npos);
        QApplication::clipboard()->setText(QStringLiteral("5\n7\rx11"));
        edit->paste();
        QCOMPARE(bytes(list.text()), QByteArray("2\r\n3\r\n5\r\n7\r\nx11"));
        QCOMPARE(changes, 1);
    }

    // Another program's text of many pieces over a selection: its characters as UTF-8 with CR LF
    // line ends, whatever the line ends were and wherever a piece was cut; one change, which
    // Undo takes back.
    void aLargePasteOverASelectionIsOneEditThatUndoTakesBack() {
        const std::size_t pieceBefore = PastedText::setPieceSize(4096);
        const ScopeExit restore([pieceBefore] { PastedText::setPieceSize(pieceBefore); });
        const QString ends[] = {"\n", "\r\n", "\r"};
        QString text;
        for (int n = 0; n < 30000; ++n) {  // larger than the list's small blocks, to be shared
            text += QString::number(n) + (n % 7 == 0 ? QString::fromUtf8("ř€😀") : QString()) +
                    ends[n % 3];
        }
        start("2\r\n13\r\n5", true);
        edit->setCursorPosition(1);
        edit->setCursorPosition(7, true);  // "\r\n13\r\n" selected
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(bytes(list.text()),
                 "2" + bytes(normalizeLineEnds(text.toStdString())) + QByteArray("5"));
        QCOMPARE(changes, 1);
        QVERIFY(list.pieceCount() > 10);  // held as pieces, not as one copy of the whole
        edit->undo();
        QCOMPARE(bytes(list.text()), QByteArray("2\r\n13\r\n5"));
        QCOMPARE(scripted.takeLog(), QStringList());
    }

    // The clipboard's text is read a mebibyte of characters at a time; one of two UTF-16 units
    // where a run ends stays one character.
    void aCharacterAcrossTheClipboardsRunsStaysWhole() {
        const QString text = QString((1 << 20) - 1, QLatin1Char('7')) + QString::fromUtf8("😀\n");
        start("", true);
        QApplication::clipboard()->setText(text);
        edit->paste();
        QCOMPARE(bytes(list.text()), bytes(normalizeLineEnds(text.toStdString())));
    }

    // Shift+Insert of a text the list cannot take: the standard error box, and a control that
    // goes on as before.
    void aPasteBeyondTheCapacityShowsTheErrorBoxAndChangesNothing() {
        const std::string line = std::string(65534, '7') + "\r\n";
        std::string text = reservedText(LineList::kCapacity);
        while (text.size() + line.size() <= LineList::kCapacity) {
            text += line;
        }
        text.resize(LineList::kCapacity - 4 - 2, '7');  // four characters short of the capacity
        text += "\r\n";
        const std::size_t full = text.size();
        start(std::move(text), true);
        edit->setCursorPosition(std::string::npos);
        QApplication::clipboard()->setText(QStringLiteral("11\n13\n17"));
        QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(scripted.takeLog(), QStringList{"error Text exceeds memo capacity."});
        QCOMPARE(list.size(), full);
        QCOMPARE(changes, 0);
        QVERIFY(!edit->canUndo());
        press(edit.get(), "Back 5");
        QCOMPARE(bytes(list.slice(full - 4, 10)), QByteArray("775"));
        QCOMPARE(changes, 2);
        QCOMPARE(scripted.takeLog(), QStringList());
        // The list's own copy is refused by its length, before a byte of it is made.
        edit->selectAll();
        edit->copy();
        edit->setCursorPosition(std::string::npos);
        QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(scripted.takeLog(), QStringList{"error Text exceeds memo capacity."});
        QCOMPARE(changes, 2);
        // Read-only, Shift+Insert does nothing at all, and says nothing.
        edit->setReadOnly(true);
        QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(scripted.takeLog(), QStringList());
        QCOMPARE(changes, 2);
    }

    // Another program asking for the copied text gets it as UTF-8 bytes, the same characters as
    // Qt's text of it, with the system's line ends; a paste of it into a list keeps its bytes.
    void copiedTextIsOfferedAsUtf8AndPastedAsItsBytes() {
        const std::string text =
            "2\r\n\xff"
            "3\r\n\xc3\xa9"
            "5\r\n";
        start(text, true);
        edit->selectAll();
        edit->copy();
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        QCOMPARE(copied->data(QStringLiteral("text/plain")), copied->text().toUtf8());
        QCOMPARE(copied->data(QStringLiteral("text/plain")),
                 systemLines(QString::fromUtf8("2\r\n\xef\xbf\xbd"
                                               "3\r\n\xc3\xa9"
                                               "5\r\n"))
                     .toUtf8());
        edit->setCursorPosition(std::string::npos);
        edit->paste();
        QCOMPARE(bytes(list.text()), bytes(text + text));
        edit->undo();
        QCOMPARE(bytes(list.text()), bytes(text));
        // A lone CR, which an edit keeps, stays where it stands, also before a line end and at
        // either end of a selection.
        start("2\r\n3\r\n5", true);
        list.replaceText(4, 0, "\r");
        const std::pair<std::size_t, std::size_t> selections[] = {{0, 9}, {3, 8}, {4, 5}, {5, 9}};
        for (const auto& [from, to] : selections) {
            edit->setCursorPosition(from);
            edit->setCursorPosition(to, true);
            edit->copy();
            const std::string selected = edit->selectedText();
            QCOMPARE(bytes(selected), bytes(list.text().substr(from, to - from)));
            QCOMPARE(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")),
                     systemLines(QString::fromStdString(selected)).toUtf8());
        }
        // A line longer than the pieces the bytes are made in, a character where a piece would
        // end, and many lines after it.
        std::string longLines =
            std::string((1 << 20) - 1, '7') + "\xc3\xa9" + std::string(1 << 20, '3') + "\r\n";
        for (int line = 0; line < 200000; ++line) {
            longLines += std::to_string(line) + "\r\n";
        }
        start(longLines, false);
        edit->selectAll();
        edit->copy();
        const QByteArray offered =
            QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
        QCOMPARE(offered, systemLines(QString::fromStdString(longLines)).toUtf8());
    }

    void theContextMenuOffersWhatTheModeAllows_data() {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("read-only") << false << false << QStringList{"&Copy", "Select All"};
        QTest::newRow("editable") << true << false
                                  << QStringList{"Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
        QTest::newRow("editable after an edit")
            << true << true
            << QStringList{"&Undo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
    }

    // The state is set up so that only the mode and the earlier edit decide: the clipboard holds
    // text for Paste, and one character is selected for Cut, Copy and Delete.
    void theContextMenuOffersWhatTheModeAllows() {
        QFETCH(bool, editable);
        QFETCH(bool, edited);
        QFETCH(QStringList, enabled);
        start("2\r\n3\r\n", editable);
        if (edited) {
            press(edit.get(), QStringLiteral("C+End 5"));
        }
        QApplication::clipboard()->setText(QStringLiteral("7"));
        edit->setCursorPosition(0);
        edit->setCursorPosition(1, true);
        // Created without a parent, so the test owns the menu and must delete it.
        std::unique_ptr<QMenu> menu(edit->createContextMenu(nullptr));
        QStringList shown;
        for (QAction* item : menu->actions()) {
            // Disabled items are left out, not expected to be missing. The comparison covers the
            // order of the others too.
            if (item->isEnabled() && !item->isSeparator()) {
                shown << item->text();
            }
        }
        QCOMPARE(shown, enabled);
    }

    void copyingTakesTheSelectionAndSelectAllTakesEverything() {
        start("2\r\n3\r\n5", false);
        edit->selectAll();
        edit->copy();
        QCOMPARE(QApplication::clipboard()->text(), systemLines("2\r\n3\r\n5"));
        edit->cut();  // read-only: nothing is cut
        QCOMPARE(bytes(list.text()), QByteArray("2\r\n3\r\n5"));
    }

    // The clipboard holds what was copied, whatever happens to the list after, also when the list
    // is cleared or its control is gone.
    void copiedTextStaysAsItWasCopied() {
        start(
            "2\r\n\xff"
            "3\r\n5",
            true);
        edit->setCursorPosition(3);
        edit->setCursorPosition(9, true);
        edit->copy();
        press(edit.get(), "7");
        QCOMPARE(bytes(list.text()), QByteArray("2\r\n7"));
        list.clear();
        edit.reset();
        QCOMPARE(QApplication::clipboard()->text(),
                 QString(QChar::ReplacementCharacter) + systemLines("3\r\n5"));
        QVERIFY(QApplication::clipboard()->mimeData()->hasText());
    }

    // Where the system has a primary selection (X11): a selection sets it, a middle click pastes
    // it as pasted text where the list is editable, and the list keeps its CR LF.
    void theSelectionIsThePrimarySelectionAndAMiddleClickPastesIt() {
        QClipboard* clipboard = QApplication::clipboard();
        if (!clipboard->supportsSelection()) {
            QSKIP("this platform has no primary selection");
        }
        start("2\r\n13\r\n5\r\n", false);
        press(edit.get(), QStringLiteral("C+Home S+Down S+Down"));
        QTRY_COMPARE(clipboard->text(QClipboard::Selection), systemLines("2\r\n13\r\n"));
        const int line = edit->fontMetrics().height();
        QTest::mouseClick(edit->viewport(), Qt::MiddleButton, {}, QPoint(1, 2 * line + 2));
        QCOMPARE(bytes(list.text()), QByteArray("2\r\n13\r\n5\r\n"));  // read-only
        clipboard->setText(QStringLiteral("11\nx"), QClipboard::Selection);
        edit->setReadOnly(false);
        QTest::mouseClick(edit->viewport(), Qt::MiddleButton, {}, QPoint(1, 2 * line + 2));
        QCOMPARE(bytes(list.text()), QByteArray("2\r\n13\r\n11\r\nx5\r\n"));
        QCOMPARE(scripted.takeLog(), QStringList());
    }

    void theMouseSetsTheCaretAndSelects() {
        start("2\r\n131\r\n5\r\n", false);
        const int line = edit->fontMetrics().height();
        QWidget* area = edit->viewport();
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(1, line + line / 2));
        QCOMPARE(where(), QStringLiteral("3"));
        QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, QPoint(1, 2 * line + 2));
        QCOMPARE(where(), QStringLiteral("3-8"));
        QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(4, line + line / 2));
        QCOMPARE(where(), QStringLiteral("3-6"));  // the whole number
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(4, line + line / 2));
        QCOMPARE(where(), QStringLiteral("3-8"));  // a third click: the line with its end
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(1, 2));
        QTest::mouseMove(area, QPoint(1, 2 * line + 2));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(1, 2 * line + 2));
        QCOMPARE(where(), QStringLiteral("0-8"));
    }

    void aLongLineScrollsSidewaysAndIsNeverWrapped() {
        // 400 digits are far wider than the 200 pixels of the control, so there must be something
        // to scroll.
        start(std::string(400, '7') + "\r\n3\r\n", false);
        QVERIFY(edit->horizontalScrollBar()->maximum() > 0);
        press(edit.get(), QStringLiteral("End"));
        QCOMPARE(edit->horizontalScrollBar()->value(), edit->horizontalScrollBar()->maximum());
        QCOMPARE(edit->verticalScrollBar()->maximum(), 0);  // three lines fit: none was split
    }

    void aLineOfAnyLengthIsHitWhereItIsDrawn_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("characterBytes");
        QTest::newRow("digits") << QByteArray(20000, '7') << 1;
        QTest::newRow("two-byte characters") << QByteArray("\xC3\xA9").repeated(6000) << 2;
    }

    void aLineOfAnyLengthIsHitWhereItIsDrawn() {
        QFETCH(QByteArray, line);
        QFETCH(int, characterBytes);
        start(line.toStdString() + "\r\n3\r\n", false);
        press(edit.get(), QStringLiteral("End"));
        QScrollBar* bar = edit->horizontalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        const QRect caret = edit->characterRect(edit->cursorPosition());
        QVERIFY(edit->viewport()->rect().contains(caret.topLeft()));
        // A click a few characters left of the caret lands there, at a character's start.
        const int height = edit->fontMetrics().height();
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {},
                          QPoint(caret.left() - 3 * caret.width(), height / 2));
        const auto hit = static_cast<std::size_t>(edit->cursorPosition());
        const auto bytes = static_cast<std::size_t>(characterBytes);
        QVERIFY2(hit + 6 * bytes >= std::size_t(line.size()) && hit < std::size_t(line.size()),
                 qPrintable(QString::number(hit)));
        QCOMPARE(hit % bytes, std::size_t{0});
        // The characters there are drawn: the row holds more than the background.
        const QImage row = edit->viewport()->grab(QRect(0, 0, caret.left(), height)).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < row.height(); ++y) {
            for (int x = 0; x < row.width(); ++x) {
                colours.insert(row.pixel(x, y));
            }
        }
        QVERIFY(colours.size() > 1);
        // A selection of the last three characters is drawn over three of them.
        press(edit.get(), QStringLiteral("End S+Left S+Left S+Left"));
        QCOMPARE(edit->selectionEnd() - edit->selectionStart(), std::size_t(3 * characterBytes));
        const QImage end =
            edit->viewport()->grab(QRect(0, 0, edit->viewport()->width(), height)).toImage();
        const QRgb marked = edit->palette().color(QPalette::Highlight).rgb();
        int markedWidth = 0;
        for (int x = 0; x < end.width(); ++x) {
            markedWidth += end.pixel(x, height - 1) == marked ? 1 : 0;  // below the glyphs
        }
        const int threeWide = edit->characterRect(edit->selectionEnd()).left() -
                              edit->characterRect(edit->selectionStart()).left();
        QVERIFY2(std::abs(markedWidth - threeWide) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(markedWidth).arg(threeWide)));
    }

    void aScreenReaderReadsTheTextTheCaretAndTheSelection() {
        start("2\r\n13\r\n5\r\n", true);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(edit.get());
        QVERIFY(reader != nullptr);
        QAccessibleTextInterface* text = reader->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), 10);
        QCOMPARE(text->text(0, 10), QStringLiteral("2\r\n13\r\n5\r\n"));
        edit->setCursorPosition(4);
        QCOMPARE(text->cursorPosition(), 4);
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(4, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("13"));
        QCOMPARE(std::pair(start, end), std::pair(3, 5));
        QCOMPARE(text->textAfterOffset(4, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("5"));
        QCOMPARE(text->textBeforeOffset(7, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("13"));
        text->setSelection(0, 3, 5);
        QCOMPARE(where(), QStringLiteral("3-5"));
        QAccessibleEditableTextInterface* editable = reader->editableTextInterface();
        QVERIFY(editable != nullptr);
        editable->insertText(10, QStringLiteral("7"));
        QCOMPARE(bytes(list.text()), QByteArray("2\r\n13\r\n5\r\n7"));
        QVERIFY(reader->state().editable && reader->state().multiLine);
        edit->setReadOnly(true);
        QVERIFY(reader->state().readOnly);
        editable->deleteText(0, 3);  // read-only: refused
        QCOMPARE(bytes(list.text()), QByteArray("2\r\n13\r\n5\r\n7"));
    }

    // A NUL would end the text on its way to the reader: it is read as the symbol for null, one
    // character for one, so the offsets after it stay.
    void aScreenReaderReadsPastANulInALine() {
        start(std::string("2\r\n1\0"
                          "3\r\n5\r\n",
                          10),
              true);
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(edit.get())->textInterface();
        QCOMPARE(text->characterCount(), 11);
        QCOMPARE(text->text(0, 11), QString::fromUtf8("2\r\n1\u24003\r\n5\r\n"));
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(4, QAccessible::LineBoundary, &start, &end),
                 QString::fromUtf8("1\u24003"));
        QCOMPARE(std::pair(start, end), std::pair(3, 6));
    }

    // Lines, words and characters as Qt's own text edit gives them for the same text, where one
    // line end is one character. Before and after are taken from Qt's units at the characters
    // either side: Qt's text edit answers the first unit before itself, and any unit after
    // itself again.
    void aScreenReaderReadsUnitsAsQtsOwnTextEditDoes_data() {
        QTest::addColumn<QString>("shown");
        QTest::newRow("database") << QStringLiteral("2\n3\n5\n7\n11\n");
        QTest::newRow("no final line end, blanks") << QStringLiteral("12 34\n\n5 7");
        QTest::newRow("wide characters") << QStringLiteral("7\u00e9\U0001F600z\n\uFFFD9\n");
    }

    void aScreenReaderReadsUnitsAsQtsOwnTextEditDoes() {
        QFETCH(QString, shown);
        QString listed = shown;
        start(listed.replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString(), false);
        QAccessibleTextInterface* ours =
            QAccessible::queryAccessibleInterface(edit.get())->textInterface();
        QPlainTextEdit plain;
        plain.setPlainText(shown);
        QAccessibleTextInterface* qts =
            QAccessible::queryAccessibleInterface(&plain)->textInterface();
        const int count = qts->characterCount();
        QCOMPARE(ours->characterCount(), count + int(shown.count(QLatin1Char('\n'))));
        // Qt's offset in ours: every line end before it counts twice.
        auto inOurs = [&](int offset) { return offset + int(shown.left(offset).count('\n')); };
        using Span = QPair<int, int>;
        auto ask = [](QAccessibleTextInterface* text, int place, int offset,
                      QAccessible::TextBoundaryType type) {
            int from = 0;
            int to = 0;
            place<0 ? text->textBeforeOffset(offset, type, &from, &to) : place> 0
                ? text->textAfterOffset(offset, type, &from, &to)
                : text->textAtOffset(offset, type, &from, &to);
            return Span(from, to);
        };
        for (const auto type :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary}) {
            for (int offset = 0; offset <= count; ++offset) {
                if (offset < count && shown.at(offset).isLowSurrogate()) {
                    continue;  // inside a character: no place a reader stands
                }
                const QString where = QStringLiteral("type %1 offset %2").arg(type).arg(offset);
                const Span at = ask(qts, 0, offset, type);
                const Span mapped(inOurs(at.first), inOurs(at.second));
                QVERIFY2(ask(ours, 0, inOurs(offset), type) == mapped, qPrintable(where));
                // Qt's own rule, the unit at the character before, a character a code point.
                int previous = at.first - 1;
                previous -= previous > 0 && shown.at(previous).isLowSurrogate() ? 1 : 0;
                const Span before = at.first > 0 ? ask(qts, 0, previous, type) : Span(0, 0);
                QVERIFY2(ask(ours, -1, inOurs(offset), type) ==
                             Span(inOurs(before.first), inOurs(before.second)),
                         qPrintable(where));
                if (type == QAccessible::WordBoundary) {
                    continue;  // Qt's word after a blank line is that line's empty word
                }
                const int next = at.second + (type == QAccessible::LineBoundary ? 1 : 0);
                const Span after = at.second < count ? ask(qts, 0, next, type) : Span(count, count);
                QVERIFY2(ask(ours, 1, inOurs(offset), type) ==
                             Span(inOurs(after.first), inOurs(after.second)),
                         qPrintable(where));
            }
        }
    }

    void aScreenReaderGetsAWholeDefaultSizedDatabaseInOneAnswer() {
        // The 15,000 numbers have 63,890 digits, and their line ends add 30,000 bytes: 93,890
        // characters in one answer.
        std::string lines;
        for (int number = 0; number < 15000; ++number) {  // some 73 KB, more than 64 KiB
            lines += std::to_string(number) + "\r\n";
        }
        start(lines, false);
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(edit.get())->textInterface();
        QCOMPARE(text->characterCount(), static_cast<int>(lines.size()));
        QCOMPARE(text->text(0, text->characterCount()).size(),
                 static_cast<qsizetype>(lines.size()));
    }

    // The caret at 9 would be outside the new text of three bytes, so it must end up at 3. The
    // wait allows the control to follow the change later than the call that made it. The outside
    // change must not become an undo step either.
    void aChangeFromOutsideMovesTheCaretIntoTheNewText() {
        start("2\r\n13\r\n5\r\n", false);
        edit->setCursorPosition(9);
        list.setText("2\r\n");
        QTRY_COMPARE(edit->cursorPosition(), std::size_t{3});
        QVERIFY(!edit->canUndo());
    }
};

// The application object has to exist before the style is set and before a test creates a widget.
// The test object is declared after it and so is destroyed first.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    applyProgramStyle();
    LineListEditTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_line_list_edit.moc"
