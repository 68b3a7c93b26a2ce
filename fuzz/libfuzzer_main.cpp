// One libFuzzer program per target; ORVANTA_FUZZ_TARGET names the entry point.
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return orvanta::fuzz::ORVANTA_FUZZ_TARGET(data, size);
}
