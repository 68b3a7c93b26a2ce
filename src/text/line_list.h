// The line list: the container of every list of the program, held as one text whose lines are
// separated by CR LF, with the rules of a multi-line edit control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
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
    // A copy shares the other's text until one of them changes; the change event is not copied.
    LineList(const LineList& other) : store_(other.store_) {}
    LineList& operator=(const LineList& other) {
        store_ = other.store_;
        return *this;
    }

    // Lines, not counting an empty last line.
    int count() const { return store_ ? static_cast<int>(store_->starts.size()) : 0; }
    bool empty() const { return count() == 0; }
    // Line i for 0 <= i < count, the empty text for every other index.
    std::string_view line(int i) const;
    // The line at count - 1, empty for an empty list.
    std::string_view lastLine() const { return line(count() - 1); }
    std::string_view text() const { return store_ ? std::string_view(store_->text) : ""; }
    bool endsWithLineEnd() const;

    // Makes `line` line number count (an empty line after a text without a final line end only
    // supplies that line end, as in the control). Notifies.
    void append(std::string_view line);
    // Appends each number as a line, as many as fit below the capacity, as one change: one
    // notification when any was appended. Returns how many were appended.
    std::size_t appendNumbers(std::span<const std::uint32_t> numbers);
    // How many of these numbers appendNumbers would append.
    std::size_t fittingNumbers(std::span<const std::uint32_t> numbers) const;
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
    // Clears, then appends the other's lines in order, as one change (one notification when the
    // other has lines). A text that ends with a line end is shared, not copied.
    void assign(const LineList& other);
    // Replaces the whole text, turning every lone CR or LF into CR LF. Returns whether the text
    // changed; only a change notifies. Throws Error(kCapacityMessage) above the capacity.
    bool setText(std::string_view text);
    // The same, taking over the given text's memory, so a loaded file is held once; the text must
    // also leave `room` characters free below the capacity.
    bool setText(std::string&& text, std::size_t room = 0);
    bool setText(const char* text) { return setText(std::string_view(text)); }

    // The control's change event.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Room for this many more characters of text, so a long build does not reallocate.
    void reserve(std::size_t characters, std::size_t lines);

    // Differs whenever the text differs: a change gives the list a value no list had before, a
    // copy takes the other's. Readers keep what they derived from a text under this key.
    std::uint64_t version() const { return store_ ? store_->version : 0; }

private:
    struct Store {
        std::string text;
        std::vector<std::uint32_t> starts;  // offset of each line's first character in the text
        std::uint64_t version = 0;
    };

    std::string_view rawLine(std::size_t i) const;
    std::size_t lineEnd(std::size_t i) const;
    // The text to change in place: a shared text is copied first.
    Store& own();
    void changed(Store& store);
    void dropEmptyUnterminatedTail(Store& store);
    // Line starts again from line i on, after line ends were written inside a line's text.
    void reindexFrom(Store& store, std::size_t i);
    void checkRoom(std::size_t extra) const;
    void notify() const {
        if (onChange_) {
            onChange_();
        }
    }

    std::shared_ptr<Store> store_;
    std::function<void()> onChange_;
};

// An empty text with room for `capacity` characters, on large pages where the system has them: a
// file read into it and handed to setText is held once and faults in a fraction of the time.
std::string reservedText(std::size_t capacity);

// The size of `text` once every lone CR or LF has become CR LF.
std::size_t normalizedSize(std::string_view text);

// `text` with every CR LF kept and every other CR or LF turned into CR LF.
std::string normalizeLineEnds(std::string_view text);

}  // namespace orvanta
