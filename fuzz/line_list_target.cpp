// Line-list operations against a plain model: a string edited by the list's rules, whose lines are
// the pieces between CR LF pairs. Text, lines, line end, change events and versions must agree,
// and the list's own structure must hold after every step. Each input runs twice: with the
// program's block size, and with tiny blocks, a different size in each of the two lists that
// share blocks, so that edits split and merge pieces.
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit_input.h"
#include "fuzz_targets.h"
#include "text/error.h"
#include "text/line_list.h"
#include "text_model.h"

namespace orvanta::fuzz {

namespace {

// The texts' characters: line ends frequent.
constexpr char kAlphabet[8] = {'\r', '\n', '7', 'a', ' ', '\r', '\n', '0'};

// The operations that can double a text stop short of this size; the model's checks cost its
// square.
constexpr std::size_t kLongestText = 1024;

struct Piece {
    std::size_t start;
    std::size_t end;   // of the line's characters
    std::size_t next;  // after its line end, or end
};

// The lines of a text: the pieces between CR LF pairs, no piece after a final CR LF.
std::vector<Piece> pieces(const std::string& text) {
    std::vector<Piece> lines;
    std::size_t start = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            lines.push_back({start, k, k + 2});
            start = k + 2;
            ++k;
        }
    }
    if (start < text.size()) {
        lines.push_back({start, text.size(), text.size()});
    }
    return lines;
}

// The model of one list: its text and the number of change events it has raised.
struct Model {
    std::string text;
    int events = 0;

    void setText(const std::string& changed) {
        if (changed != text) {
            text = changed;
            ++events;
        }
    }
    void append(const std::string& line) {
        text += text.empty() || endsWithLineEnd(text) ? line + "\r\n" : "\r\n" + line;
        ++events;
    }
    void replace(int i, const std::string& line) {
        const std::vector<Piece> lines = pieces(text);
        if (i >= 0 && i < static_cast<int>(lines.size())) {
            const Piece& piece = lines[static_cast<std::size_t>(i)];
            setText(text.substr(0, piece.start) + line + text.substr(piece.end));
        } else if (i == static_cast<int>(lines.size()) && (text.empty() || endsWithLineEnd(text))) {
            setText(text + line);
        }
    }
    void remove(int i) {
        const std::vector<Piece> lines = pieces(text);
        if (i >= 0 && i < static_cast<int>(lines.size())) {
            const Piece& piece = lines[static_cast<std::size_t>(i)];
            text.erase(piece.start, piece.next - piece.start);
            ++events;
        }
    }
    // A copy is one change when it copies any line.
    void assign(const std::string& other) {
        const std::vector<Piece> lines = pieces(other);
        text.clear();
        for (const Piece& piece : lines) {
            text += other.substr(piece.start, piece.end - piece.start) + "\r\n";
        }
        events += lines.empty() ? 0 : 1;
    }
};

void compare(const LineList& list, const Model& model, int events) {
    require(list.text() == model.text);
    require(events == model.events);
    const std::vector<Piece> lines = pieces(model.text);
    require(list.count() == static_cast<int>(lines.size()));
    require(list.empty() == lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Piece& piece = lines[i];
        require(list.line(static_cast<int>(i)) ==
                std::string_view(model.text).substr(piece.start, piece.end - piece.start));
    }
    require(list.line(-1).empty() && list.line(list.count()).empty());
    require(list.line(list.count() + 5).empty());
    require(list.lastLine() == list.line(list.count() - 1));
    require(list.endsWithLineEnd() == endsWithLineEnd(model.text));
    require(list.size() == model.text.size());
    std::string joined;
    for (std::string_view part : list.parts()) {
        joined += part;
    }
    require(joined == model.text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        require(list.lineStart(static_cast<int>(i)) == lines[i].start);
    }
    require(list.lineStart(list.count()) == model.text.size());
    // The line of an offset: the last that starts at or before it, or the next one past its end.
    std::size_t startsBefore = 0;  // the last line that starts at or before the offset
    for (std::size_t offset = 0; offset <= model.text.size() + 1; ++offset) {
        while (startsBefore + 1 < lines.size() && lines[startsBefore + 1].start <= offset) {
            ++startsBefore;
        }
        const bool pastEnd = !lines.empty() && offset > lines[startsBefore].end;
        require(list.lineAt(offset) == static_cast<int>(startsBefore + (pastEnd ? 1 : 0)));
    }
}

void runEdits(const std::uint8_t* data, std::size_t size, LineList::Options first,
              LineList::Options second) {
    EditInput input(data, size, kAlphabet);
    LineList lists[2] = {LineList(first), LineList(second)};
    Model models[2];
    int events[2] = {0, 0};
    lists[0].setOnChange([&] { ++events[0]; });
    lists[1].setOnChange([&] { ++events[1]; });
    while (!input.done()) {
        const std::uint8_t op = input.byte();
        const int which = op & 1;
        LineList& list = lists[which];
        Model& model = models[which];
        const std::uint64_t versionBefore = list.version();
        const std::string textBefore(list.text());
        // Indices around the ends matter most: count - 2 .. count + 1, and a few absolute ones.
        auto index = [&] {
            const std::uint8_t b = input.byte();
            return b & 1 ? list.count() - 2 + (b >> 1) % 4 : static_cast<int>(b >> 1) % 6 - 1;
        };
        // The rarer operations take the highest codes.
        const int code = op >> 1;
        switch (code < 117 ? code % 9 : 9 + code % 4) {
            case 0: {
                const std::string line = input.text();
                list.append(line);
                model.append(line);
                break;
            }
            case 1: {
                const int i = index();
                const std::string line = input.text();
                list.replace(i, line);
                model.replace(i, line);
                break;
            }
            case 2: {
                const int i = index();
                list.remove(i);
                model.remove(i);
                break;
            }
            case 3:
                list.clear();
                model.text.clear();
                break;
            case 4: {
                std::string raw = input.text();
                raw += input.text();
                // Half of them held outside the list, as a mapped file is, in runs of whole lines
                // on threads of their own where the tiny blocks make them many.
                const auto outside = std::make_shared<const std::string>(raw);
                const bool changed =
                    (code / 9) % 2 == 0 ? list.setText(raw) : list.setText(outside, *outside);
                require(changed == (crlfText(raw) != model.text));
                model.setText(crlfText(raw));
                break;
            }
            case 5:
                list.assign(lists[1 - which]);
                model.assign(models[1 - which].text);
                break;
            case 6: {
                std::vector<std::uint32_t> numbers(input.byte() % 4);
                for (std::uint32_t& n : numbers) {
                    const std::uint32_t high = input.byte();
                    n = high * 40000u + input.byte();
                }
                require(list.appendNumbers(numbers) == numbers.size());
                for (std::uint32_t n : numbers) {
                    model.text += model.text.empty() || endsWithLineEnd(model.text)
                                      ? std::to_string(n) + "\r\n"
                                      : "\r\n" + std::to_string(n);
                }
                model.events += numbers.empty() ? 0 : 1;
                break;
            }
            case 7: {
                const std::size_t offset = input.byte() % (model.text.size() + 2);
                const std::size_t length = input.byte() % 8;
                const std::string replacement = input.text();
                list.replaceText(offset, length, replacement);
                std::string changed = model.text;
                const std::size_t from = std::min(offset, changed.size());
                changed.replace(from, std::min(length, changed.size() - from), replacement);
                model.setText(changed);
                require(list.slice(from, replacement.size()) == replacement);
                break;
            }
            case 8:
                list = lists[1 - which];  // shares the other's text, raises no event
                model.text = models[1 - which].text;
                require(list.version() == lists[1 - which].version());
                break;
            case 9: {
                const std::size_t characters = input.byte();
                list.reserve(characters, characters / 3);
                break;
            }
            case 10: {
                // The list's own last line, which lives in the block that grows.
                const std::string line(list.lastLine());
                if (model.text.size() + line.size() > kLongestText) {
                    break;  // joined and appended again, a line doubles: the model stays short
                }
                list.append(list.lastLine());
                model.append(line);
                break;
            }
            case 11: {
                const int from = input.byte() & 1;  // this list itself, or the other
                const std::string other = models[from].text;
                if (model.text.size() + other.size() > kLongestText) {
                    break;  // a list given itself doubles: the model stays short
                }
                const bool joins =
                    (model.text.empty() || endsWithLineEnd(model.text)) && endsWithLineEnd(other);
                try {
                    list.appendList(lists[from]);
                    require(joins || other.empty());
                } catch (const std::logic_error&) {
                    require(!joins && !other.empty());
                }
                if (joins) {
                    model.text += other;
                    ++model.events;
                }
                break;
            }
            case 12: {
                // Bytes of this list or the other over a selection, their whole lines shared.
                const int from = input.byte() & 1;
                const std::string source = models[from].text;
                const std::size_t at = input.byte() % (source.size() + 1);
                const std::size_t length = std::size_t{input.byte()} * 4 % (source.size() - at + 1);
                const std::size_t offset = input.byte() % (model.text.size() + 1);
                const std::size_t removed = input.byte() % 8;
                if (model.text.size() + length > kLongestText) {
                    break;
                }
                list.replaceText(offset, removed, lists[from], at, length);
                std::string changed = model.text;
                changed.replace(offset, std::min(removed, changed.size() - offset),
                                source.substr(at, length));
                model.setText(changed);
                break;
            }
        }
        lists[0].checkInvariants();
        lists[1].checkInvariants();
        compare(lists[0], models[0], events[0]);
        compare(lists[1], models[1], events[1]);
        // A different text never keeps the version; lists of one version hold one text.
        require(list.text() == textBefore || list.version() != versionBefore);
        require(lists[0].version() != lists[1].version() || lists[0].text() == lists[1].text());
    }
}

}  // namespace

int lineListTarget(const std::uint8_t* data, std::size_t size) {
    runEdits(data, size, {}, {});
    runEdits(data, size, {.smallBlock = 4}, {.smallBlock = 1});
    return 0;
}

}  // namespace orvanta::fuzz
