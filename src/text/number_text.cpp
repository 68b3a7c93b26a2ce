/*
 * Converts 32-bit signed numbers to decimal text and back. Writing fills the fixed buffer of
 * NumberChars, which numberText copies into a string. Reading is done by tryReadNumber alone;
 * readNumber only turns its false into an exception.
 */
#include "text/number_text.h"

#include <charconv>

#include "text/error.h"

namespace orvanta {

// The longest text, "-2147483648", has 11 characters, so the 12-byte buffer suffices and the error
// code of to_chars needs no check. No terminating zero is written.
NumberChars::NumberChars(std::int32_t value) {
    auto end = std::to_chars(chars_, chars_ + sizeof chars_, value).ptr;
    length_ = static_cast<unsigned char>(end - chars_);
}

std::string numberText(std::int32_t value) {
    return std::string(NumberChars(value).view());
}

namespace {

int digitValue(char c, int base) {
    int value = 99;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    // A character that is no digit keeps 99, above both bases, so one comparison refuses it as
    // well as 'a' (10) in a decimal number.
    return value < base ? value : -1;
}

}  // namespace

bool tryReadNumber(std::string_view text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Refuses empty text, and a sign or prefix without digits, such as "-" or "0x".
    if (i == text.size()) {
        return false;
    }
    // The magnitude may reach 2^31 only for a negative number; checked per digit, so it never
    // overflows however long the text is.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = digitValue(text[i], base);
        if (digit < 0) {
            return false;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > limit) {
            return false;
        }
    }
    // Negated in 64 bits, so 2147483648 becomes -2147483648 without overflow.
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

std::int32_t readNumber(std::string_view text) {
    std::int32_t value = 0;
    if (!tryReadNumber(text, value)) {
        throw notANumber(text);
    }
    return value;
}

}  // namespace orvanta
