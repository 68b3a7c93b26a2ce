// The line list: the container of every list of the program, held as one text whose lines are
// separated by CR LF, with the rules of a multi-line edit control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

class LineList {
public:
    // The most text a list holds; loading or building more fails with kCapacityMessage.
    static constexpr std::size_t kCapacity = std::size_t{1} << 30;
    static constexpr const char* kCapacityMessage = "Text exceeds memo capacity";

    LineList() = default;
    explicit LineList(std::string_view text) { setText(text); }

    // Lines, not counting an empty last line.
    int count() const { return static_cast<int>(starts_.size()); }
    bool empty() const { return starts_.empty(); }
    // Line i for 0 <= i < count, the empty text for every other index.
    std::string_view line(int i) const;
    // The line at count - 1, empty for an empty list.
    std::string_view lastLine() const { return line(count() - 1); }
    std::string_view text() const { return {text_.data(), size_}; }
    bool endsWithLineEnd() const { return size_ != 0 && text_[size_ - 1] == '\n'; }

    // Makes `line` line number count (an empty line after a text without a final line end only
    // supplies that line end, as in the control). Notifies.
    void append(std::string_view line);
    // Replaces line i for 0 <= i < count, or fills the empty place at count of a list that is empty
    // or ends with a line end; every other index does nothing. Notifies when it changes the text.
    void replace(int i, std::string_view line);
    // Removes line i with its line end; other indices do nothing. Notifies when it removes a line.
    void remove(int i);
    // Replaces `length` characters of the text from `offset` by `replacement`, whose line ends
    // must be CR LF, as one change: the rest of the text keeps its bytes. Offsets past the end are
    // taken as the end. Notifies when the text changed; throws Error(kCapacityMessage) above the
    // capacity.
    void replaceText(std::size_t offset, std::size_t length, std::string_view replacement);
    // The line that holds the character at `offset`, or the count where the offset is past the
    // last line's end.
    int lineAt(std::size_t offset) const;
    // Where line i begins in the text; the text's size for every index from count on.
    std::size_t lineStart(int i) const;
    // Empties the list without notifying.
    void clear();
    // Clears, then appends the other's lines in order (one notification per line).
    void assign(const LineList& other);
    // Replaces the whole text, turning every lone CR or LF into CR LF. Returns whether the text
    // changed; only a change notifies. Throws Error(kCapacityMessage) above the capacity.
    bool setText(std::string_view text);

    // The control's change event.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Room for this many more characters of text, so a long build does not reallocate.
    void reserve(std::size_t characters, std::size_t lines);

private:
    std::size_t lineEnd(std::size_t i) const;
    void dropEmptyUnterminatedTail();
    void shiftStarts(std::size_t from, std::ptrdiff_t delta);
    void checkRoom(std::size_t extra) const;
    // Makes room for n more characters at the end and returns where they go.
    char* extend(std::size_t n);
    void notify() const {
        if (onChange_) {
            onChange_();
        }
    }

    // The text is the first size_ characters of text_; the rest is room to grow into, so appending
    // a short line is a copy and no more.
    std::string text_;
    std::size_t size_ = 0;
    std::vector<std::uint32_t> starts_;  // offset of each line's first character in the text
    std::function<void()> onChange_;
};

// `text` with every CR LF kept and every other CR or LF turned into CR LF.
std::string normalizeLineEnds(std::string_view text);

}  // namespace orvanta
