// Every odd composite below 2^31 that is a strong probable prime to both bases 2 and 7, as
// strong_pseudoprimes_search.cpp finds them by a plain sieve and the two tests: a primality
// test on these two bases alone calls each of them prime.
#pragma once

#include <cstdint>

namespace orvanta::testing_support {

// clang-format off
// Below 10^9: numbers of up to nine digits, the ones the program factorizes.
inline constexpr std::int32_t kStrongPseudoprimesBelow1e9[] = {
    314821, 2269093, 2284453, 3539101, 5489641, 6386993, 15188557, 19328653,
    36307981, 36765901, 37769887, 51302353, 60581401, 69885649, 79417801, 99115297,
    116090081, 134767153, 143168581, 157405249, 240785047, 257590661, 284736091, 315351521,
    329153653, 348989101, 359394751, 414368641, 415476343, 417779909, 418226581, 483029821,
    579956653, 599135767, 682528687, 746331041, 751705597, 756205633, 773131927, 858687103,
    878940833, 910202509, 932148253,
};

// From 10^9 to 2^31: numbers the primality test takes beyond nine digits.
inline constexpr std::int32_t kStrongPseudoprimesAbove1e9[] = {
    1009140161, 1084444481, 1168256953, 1414154827, 1464568381, 1574362441, 1617921667, 1638294661,
    1650682153, 1792442737, 1856689453, 1914303841, 2101744837, 2141340833,
};
// clang-format on

}  // namespace orvanta::testing_support
