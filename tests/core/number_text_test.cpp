/*
 * Pins down how text becomes a 32-bit number and back, and how a refused text is reported. The
 * parameterized tests run one body over tables of accepted and refused texts; a refusal arrives as
 * an Error whose kind and text are both checked. The later tests cover long quotes, writing
 * numbers out and the closing full stop of a message.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include "text/error.h"

namespace orvanta {
namespace {

struct Reading {
    const char* text;
    std::int32_t value;
};

class ReadsNumberText : public testing::TestWithParam<Reading> {};

TEST_P(ReadsNumberText, ToItsValue) {
    EXPECT_EQ(readNumber(GetParam().text), GetParam().value);
}

// Leading spaces, then one sign, then a $, x or 0x prefix may precede the digits: " -$10" reads as
// -16. The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadsNumberText,
    testing::Values(Reading{"0", 0}, Reading{"360", 360}, Reading{"007", 7}, Reading{"-5", -5},
                    Reading{"+12", 12}, Reading{"   42", 42}, Reading{"-0", 0},
                    Reading{"999999937", 999999937}, Reading{"2147483647", 2147483647},
                    Reading{"-2147483648", -2147483647 - 1}, Reading{"$1A", 26}, Reading{"x1a", 26},
                    Reading{"X1A", 26}, Reading{"0x1A", 26}, Reading{"0X7fffffff", 2147483647},
                    Reading{"-$80000000", -2147483647 - 1}, Reading{" -$10", -16},
                    Reading{"0000000000000000000001", 1}));

class RefusesText : public testing::TestWithParam<const char*> {};

TEST_P(RefusesText, AsNoNumber) {
    try {
        readNumber(GetParam());
        // Reached only when nothing was thrown; FAIL records the failure and leaves the test.
        FAIL() << "read " << GetParam();
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::NotANumber);
        EXPECT_EQ(error.text(), GetParam());
    }
}

// Spaces may lead but not trail, and a tab may not lead. $80000000 is one past the highest value,
// though with a minus sign it is the lowest one and reads.
INSTANTIATE_TEST_SUITE_P(Texts, RefusesText,
                         testing::Values("", " ", "+", "-", "$", "0x", "x", "12a", "12 ", "1 2",
                                         "\t5", "ERROR!!!", "1.5", "1,5", "2147483648",
                                         "-2147483649", "$80000000", "0xFFFFFFFF",
                                         "99999999999999999999", "--5", "+-5", "$-5", "0x0x1",
                                         "١٢"));

TEST(NumberText, TheFailureKeepsTextPastANulByte) {
    // The length 5 is needed: without it the string would end at the NUL and hold "12", which is a
    // number.
    const std::string text("12\0ab", 5);
    try {
        readNumber(text);
        FAIL() << "no failure";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), text);
    }
}

TEST(NumberText, TheFailureQuotesOnlyTheStartOfALongText) {
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        std::string text;
        std::string quoted;
    };
    const std::string digits(kMostQuoted, '7');
    // kMostQuoted counts bytes. In the last case its final byte would be the first half of "é", so
    // the quote ends one byte earlier.
    for (const Case& c :
         {Case{digits, digits}, Case{digits + "8", digits + ellipsis},
          Case{std::string(10'000'000, '9'),  // NOLINT(bugprone-string-constructor): meant
               std::string(kMostQuoted, '9') + ellipsis},
          // never cut inside a character: "é" is two bytes
          Case{std::string(kMostQuoted - 2, '1') + "\xC3\xA9",
               std::string(kMostQuoted - 2, '1') + "\xC3\xA9"},
          Case{std::string(kMostQuoted - 1, '1') + "\xC3\xA9",
               std::string(kMostQuoted - 1, '1') + ellipsis}}) {
        EXPECT_EQ(notANumber(c.text).text(), c.quoted);
    }
}

TEST(NumberText, WritesPlainDecimal) {
    EXPECT_EQ(numberText(0), "0");
    EXPECT_EQ(numberText(-430), "-430");
    EXPECT_EQ(numberText(2147483647), "2147483647");
    EXPECT_EQ(numberText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(NumberChars(999999937).view(), "999999937");
}

// The last byte decides: '!' and '-' sort before '.', so they stay as they are, while digits and
// letters get the stop.
TEST(ErrorBox, AddsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(withFullStop("'12a' is not a valid integer value"),
              "'12a' is not a valid integer value.");
    EXPECT_EQ(withFullStop("Zadaná databáze neexistuje!!!"), "Zadaná databáze neexistuje!!!");
    EXPECT_EQ(withFullStop("Konec."), "Konec.");
    EXPECT_EQ(withFullStop("a-"), "a-");
    EXPECT_EQ(withFullStop("soubor 7"), "soubor 7.");
    EXPECT_EQ(withFullStop("Přímá editace"), "Přímá editace.");
    EXPECT_EQ(withFullStop("čeština é"), "čeština é.");  // a letter outside ASCII sorts after it
    EXPECT_EQ(withFullStop(""), "");
}

}  // namespace
}  // namespace orvanta
