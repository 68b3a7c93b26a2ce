// Number text: how every number of the program is written as text and read back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvanta {

// The decimal text of one 32-bit number, held without touching the heap (the remainder scan writes
// millions of them).
class NumberChars {
public:
    explicit NumberChars(std::int32_t value);
    std::string_view view() const { return {chars_, length_}; }
    operator std::string_view() const { return view(); }

private:
    char chars_[12];
    unsigned char length_;
};

// Plain decimal digits, a leading "-" for negatives, no leading zeros, no grouping.
std::string numberText(std::int32_t value);

// Reads optional leading blanks, an optional sign, then decimal digits or hexadecimal digits after
// "$", "x" or "0x"; nothing may follow and the value must fit in 32 signed bits. Anything else
// throws Error("'<text>' is not a valid integer value").
std::int32_t readNumber(std::string_view text);

// The same reading without the failure, for callers that only ask whether the text is a number.
bool tryReadNumber(std::string_view text, std::int32_t& value);

std::string notANumberMessage(std::string_view text);

}  // namespace orvanta
