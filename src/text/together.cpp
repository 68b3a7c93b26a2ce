/*
 * Counts cores from the calling thread's affinity mask on Linux, else from the hardware.
 */
#include "text/together.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace orvanta {

std::size_t usableCores() {
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
    }
#endif
    // hardware_concurrency returns 0 where the count is unknown.
    return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace orvanta
