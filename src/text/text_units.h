// The units a screen reader reads a text by (characters, words, lines) and the one way every text
// control of the program answers "the unit at, before and after this offset".
#pragma once

#include <cstddef>

namespace orvanta {

enum class TextUnit { Character, Word, Line, Whole };

// Characters [start, end) of a text.
struct TextSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const TextSpan&) const = default;
};

// Finds the units of one text; offsets are the reader's characters.
class TextUnitFinder {
public:
    virtual ~TextUnitFinder() = default;

    virtual std::size_t characterCount() const = 0;
    // The unit that holds the character at `offset`, as Qt's text edit chooses it: a line without
    // its line end, the word the offset touches (else the one left of it), one character.
    virtual TextSpan unitAt(std::size_t offset, TextUnit unit) const = 0;
    // The first unit that begins at or after `offset`; the empty span at the end where none does.
    virtual TextSpan unitFrom(std::size_t offset, TextUnit unit) const = 0;

    // The unit that holds the character before the one at `offset`; empty at the text's start.
    TextSpan unitBefore(std::size_t offset, TextUnit unit) const;
    // The unit that begins where the one at `offset` ends; empty at the text's end.
    TextSpan unitAfter(std::size_t offset, TextUnit unit) const;
};

}  // namespace orvanta
