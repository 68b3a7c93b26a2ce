// Work split over threads: part 0 on the calling thread, each other part on a thread of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace orvanta {

// Runs work(k) for every k below `parts` at once and returns when all are done.
template <typename Work>
void runTogether(std::size_t parts, const Work& work) {
    std::vector<std::thread> helpers;
    helpers.reserve(parts > 0 ? parts - 1 : 0);
    for (std::size_t k = 1; k < parts; ++k) {
        helpers.emplace_back([&work, k] { work(k); });
    }
    if (parts > 0) {
        work(std::size_t{0});
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

// How many threads a text of `bytes` is worth: one for each `perThread` of it, as many as the
// processor has cores, four at most.
inline std::size_t threadsFor(std::size_t bytes, std::size_t perThread) {
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(bytes / perThread, 1, std::min<std::size_t>(cores, 4));
}

}  // namespace orvanta
