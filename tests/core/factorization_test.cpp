#include "arith/factorization.h"

#include <gtest/gtest.h>

#include "primes.h"
#include "text/error.h"

namespace orvanta {
namespace {

using testing_support::primeList;

// The check runs the test window's instance, as the main window does; it records what it tested.
class FactorizationTest : public testing::Test {
protected:
    void factorize(const std::string& entry, const LineList& database) {
        tested.clear();
        factorization.run(entry, database, [this](std::int32_t factor) {
            tested.push_back(factor);
            Cislo = factor;
            return otestuj.run();
        });
    }

    std::string factors() const { return std::string(factorization.RozkladMemo.text()); }

    std::int32_t Cislo = 0;
    RemainderScan otestuj{Cislo};
    Factorization factorization;
    std::vector<std::int32_t> tested;
};

struct FactorCase {
    const char* entry;
    int databaseBound;
    const char* result;
    const char* warning;
};

class FactorizesOverADatabase : public FactorizationTest,
                                public testing::WithParamInterface<FactorCase> {};

TEST_P(FactorizesOverADatabase, ResultAndWarning) {
    factorize(GetParam().entry, primeList(GetParam().databaseBound));
    EXPECT_EQ(factorization.result, GetParam().result);
    EXPECT_EQ(factorization.warning, GetParam().warning);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FactorizesOverADatabase,
    testing::Values(FactorCase{"360", 100, "2*2*2*3*3*5", ""}, FactorCase{"2", 100, "2", ""},
                    FactorCase{"97", 100, "97", ""}, FactorCase{"1", 100, "1", "1 není prvočíslo!"},
                    FactorCase{"10403", 100, "10403", "10403 není prvočíslo!"},
                    FactorCase{"20806", 100, "2*10403", "10403 není prvočíslo!"},
                    FactorCase{"999999937", 100, "999999937", ""},
                    FactorCase{"999999999", 100000, "3*3*3*3*37*333667", ""},
                    FactorCase{"223092870", 100000, "2*3*5*7*11*13*17*19*23", ""},
                    FactorCase{"999634589", 100000, "31607*31627", ""},
                    FactorCase{"999634589", 1000, "999634589", "999634589 není prvočíslo!"},
                    FactorCase{"-12", 100, "2*2*3*-1", ""}, FactorCase{"0", 100, "0", ""},
                    FactorCase{"05", 100, "5", ""}));

TEST_F(FactorizationTest, TestsEveryFactorAboveTwoInListOrder) {
    factorize("360", primeList(100));
    EXPECT_EQ(factors(), "2\r\n2\r\n2\r\n3\r\n3\r\n5\r\n");
    EXPECT_EQ(tested, (std::vector<std::int32_t>{3, 3, 5}));
    EXPECT_EQ(Cislo, 5);
}

TEST_F(FactorizationTest, NamesEveryCompositeFactorOfAHandEditedList) {
    factorize("36", LineList("4\r\n9\r\n"));
    EXPECT_EQ(factorization.result, "4*9");
    EXPECT_EQ(factorization.warning, "4, 9 není prvočíslo!");

    factorize("16", LineList("4\r\n"));
    EXPECT_EQ(factorization.warning, "4, 4 není prvočíslo!");
}

TEST_F(FactorizationTest, KeepsTheDatabaseLinesOwnText) {
    factorize("49", LineList("2\r\n007\r\n"));
    EXPECT_EQ(factorization.result, "007*007");
}

TEST_F(FactorizationTest, PassesOverLinesOfOneOrMinusOne) {
    factorize("12", LineList("1\r\n2\r\n-1\r\n3\r\n"));
    EXPECT_EQ(factorization.result, "2*2*3");
    factorize("7", LineList("-1\r\n1\r\n"));
    EXPECT_EQ(factorization.result, "7");
}

struct FailureCase {
    const char* entry;
    const char* database;
    const char* message;
    const char* factorsSoFar;
};

class StopsOnBadInput : public FactorizationTest,
                        public testing::WithParamInterface<FailureCase> {};

TEST_P(StopsOnBadInput, WithItsMessageAndTheFactorsFoundSoFar) {
    factorization.result = "old";
    factorization.warning = "old";
    try {
        factorize(GetParam().entry, LineList(GetParam().database));
        FAIL() << "no failure";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    EXPECT_EQ(factors(), GetParam().factorsSoFar);
    EXPECT_EQ(factorization.result, "");
    EXPECT_EQ(factorization.warning, "");
    EXPECT_TRUE(tested.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, StopsOnBadInput,
    testing::Values(FailureCase{"", "2\r\n", "'' is not a valid integer value", ""},
                    FailureCase{"12a", "2\r\n", "'12a' is not a valid integer value", ""},
                    FailureCase{"12", "", "'' is not a valid integer value", ""},
                    FailureCase{"12", "2\r\n3\r\nERROR!!!\r\n5\r\n",
                                "'ERROR!!!' is not a valid integer value", "2\r\n2\r\n3\r\n"},
                    FailureCase{"12", "2\r\n\r\n3\r\n", "'' is not a valid integer value",
                                "2\r\n2\r\n"},
                    FailureCase{"12", "2\r\n0\r\n3\r\n", "Division by zero", "2\r\n2\r\n"}));

}  // namespace
}  // namespace orvanta
