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
// throws notANumber(text).
std::int32_t readNumber(std::string_view text);

// The same reading without the failure, for callers that only ask whether the text is a number.
bool tryReadNumber(std::string_view text, std::int32_t& value);

// The digits of a number without sign, for writing millions of lines straight into a text.
inline unsigned decimalLength(std::uint32_t value) {
    unsigned length = 1;
    for (std::uint32_t limit :
         {10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u}) {
        length += value >= limit ? 1 : 0;
    }
    return length;
}

// Writes the digits of value ending just before `end`.
inline void writeDigitsBefore(char* end, std::uint32_t value) {
    constexpr char kDigitPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    while (value >= 100) {
        const std::uint32_t pair = value % 100 * 2;
        value /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (value >= 10) {
        *--end = kDigitPairs[std::size_t{value} * 2 + 1];
        *--end = kDigitPairs[std::size_t{value} * 2];
    } else {
        *--end = static_cast<char>('0' + value);
    }
}

}  // namespace orvanta
