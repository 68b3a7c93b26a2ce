// Entry points of the fuzz targets, shared by the libFuzzer programs and the corpus replay test.
// Each aborts when an invariant breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace orvanta::fuzz {

int numberTextTarget(const std::uint8_t* data, std::size_t size);
int lineFileTarget(const std::uint8_t* data, std::size_t size);
int settingsTarget(const std::uint8_t* data, std::size_t size);
int lineListTarget(const std::uint8_t* data, std::size_t size);
int lineEditTarget(const std::uint8_t* data, std::size_t size);
int factorizationTarget(const std::uint8_t* data, std::size_t size);
int buildingTarget(const std::uint8_t* data, std::size_t size);
int pastedTextTarget(const std::uint8_t* data, std::size_t size);

// The check of every target's oracle: a broken invariant aborts, which the fuzzer reports.
inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace orvanta::fuzz
