// The number-text reader against an independent reading of the same text; the same bytes read as
// 32-bit numbers written as database lines against the standard library's decimal text.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "arith/database_stream.h"
#include "fuzz_targets.h"
#include "text/error.h"
#include "text/number_text.h"

namespace orvanta::fuzz {

namespace {

// Blanks, sign, prefix and digits taken apart with the standard library.
std::optional<long long> expectedValue(const std::string& text) {
    // Only the space counts as a blank here: a tab stays in the text and fails the digit check
    // below.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) {
        return std::nullopt;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // After a lone sign i equals the text's size, which compare accepts as an empty rest, so
    // nothing matches and the empty digits are refused below. A bare "$" or "0x" ends the same
    // way.
    if (text.compare(i, 1, "$") == 0 || text.compare(i, 1, "x") == 0 ||
        text.compare(i, 1, "X") == 0) {
        base = 16;
        i += 1;
    } else if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    }
    std::string digits = text.substr(std::min(i, text.size()));
    const char* allowed = base == 10 ? "0123456789" : "0123456789abcdefABCDEF";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) {
        return std::nullopt;
    }
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return 0;
    }
    // Leading zeros are not counted, so any number of them may precede the value. Ten significant
    // digits cover 2147483648, and even ten hexadecimal ones stay below 2^40, so stoll cannot
    // overflow.
    if (digits.size() - first > 10) {
        return std::nullopt;
    }
    long long magnitude = std::stoll(digits.substr(first), nullptr, base);
    long long value = negative ? -magnitude : magnitude;
    // The range is checked after the sign is applied: "-2147483648" is a value and "2147483648" is
    // not. Hexadecimal digits are a magnitude, not a bit pattern: "$FFFFFFFF" is 4294967295 and is
    // refused, not read as -1.
    if (value < -2147483648LL || value > 2147483647LL) {
        return std::nullopt;
    }
    return value;
}

void checkDatabaseLines(const std::uint8_t* data, std::size_t size) {
    // The division drops an incomplete last number: 10 bytes give two numbers, and the last 2
    // bytes are ignored here.
    std::vector<std::uint32_t> numbers(size / sizeof(std::uint32_t));
    if (!numbers.empty()) {  // memcpy's source must not be null, even for no bytes
        std::memcpy(numbers.data(), data, numbers.size() * sizeof(std::uint32_t));
    }
    std::string expected;
    for (std::uint32_t number : numbers) {
        expected += std::to_string(number) + "\r\n";
    }
    std::string lines;
    appendDatabaseLines(lines, numbers);
    require(lines == expected);
}

}  // namespace

int numberTextTarget(const std::uint8_t* data, std::size_t size) {
    checkDatabaseLines(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::int32_t value = 0;
    const bool read = tryReadNumber(text, value);
    const std::optional<long long> expected = expectedValue(text);
    // Both readings must agree on acceptance first, because expected may be dereferenced only when
    // it holds a value.
    require(read == expected.has_value());
    if (read) {
        require(value == *expected);
        require(readNumber(numberText(value)) == value);
        require(readNumber(text) == value);
    } else {
        try {
            readNumber(text);
            // Reached only when readNumber returned instead of throwing for text that
            // tryReadNumber refused.
            require(false);
        } catch (const Error& error) {
            require(error == notANumber(text));
        }
    }
    return 0;
}

}  // namespace orvanta::fuzz
