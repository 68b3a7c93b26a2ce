// Work split over threads: part 0 on the calling thread, each other part on a thread of its own.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace orvanta {

// Runs work(k) for every k below `parts` at once and returns when all are done. What a part
// throws reaches the caller once every part has ended (the first part's, where several throw);
// a part whose thread cannot be started runs on the calling thread.
template <typename Work>
void runTogether(std::size_t parts, const Work& work) {
    std::vector<std::exception_ptr> thrown(parts);
    const auto run = [&work, &thrown](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            thrown[k] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    std::size_t started = 1;
    try {
        helpers.reserve(parts > 0 ? parts - 1 : 0);
        for (; started < parts; ++started) {
            helpers.emplace_back(run, started);
        }
    } catch (const std::exception&) {  // no memory or no thread: the rest runs here
    }
    for (std::size_t k = 0; k < parts; ++k) {
        if (k == 0 || k >= started) {
            run(k);
        }
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (const std::exception_ptr& error : thrown) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

// One job at a time on a thread of its own, handed a flag that asks it to end early: a new job
// or the end of its owner cancels the one under way and waits for it. Such a job only prepares
// what its owner would otherwise do itself, so what it throws is dropped, and where no thread can
// start the job is left undone.
class BackgroundJob {
public:
    using Job = std::function<void(const std::atomic<bool>& cancelled)>;

    BackgroundJob() = default;
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    ~BackgroundJob() { cancel(); }

    void restart(Job job) {
        cancel();
        cancelled_.store(false, std::memory_order_relaxed);
        try {
            thread_ = std::thread([this, job = std::move(job)] {
                try {
                    job(cancelled_);
                } catch (...) {  // the owner does the work itself and meets the error there
                }
            });
        } catch (const std::exception&) {  // no thread: the owner does the work itself
        }
    }
    // Until the job under way has ended.
    void wait() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // Asks the job under way to end early and waits for it.
    void cancel() {
        cancelled_.store(true, std::memory_order_relaxed);
        wait();
    }

private:
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

// The cores this process may run on: fewer than the machine has under taskset, a container's
// limit or a job object, and a thread more than those only takes turns with the others.
std::size_t usableCores();

// How many threads a text of `bytes` is worth: one for each `perThread` of it, as many as the
// processor has cores, four at most.
inline std::size_t threadsFor(std::size_t bytes, std::size_t perThread) {
    return std::clamp<std::size_t>(bytes / perThread, 1, std::min<std::size_t>(usableCores(), 4));
}

// The runs, a text in order, cut into at most `wanted` ranges of about the same size for as many
// threads. Each range but the last ends after an LF, so that no CR LF pair and no line lies
// across two; none is empty.
inline std::vector<std::vector<std::string_view>> rangesAfterLineFeeds(
    const std::vector<std::string_view>& runs, std::size_t wanted) {
    std::size_t total = 0;
    for (std::string_view run : runs) {
        total += run.size();
    }
    std::vector<std::vector<std::string_view>> ranges;
    bool closed = true;  // whether the last range is done
    std::size_t taken = 0;
    for (std::string_view run : runs) {
        while (!run.empty()) {
            if (closed) {
                ranges.emplace_back();
                closed = false;
            }
            std::size_t length = run.size();
            const std::size_t goal = total / wanted * ranges.size();
            if (ranges.size() < wanted && taken + run.size() > goal) {
                const std::size_t lf = run.find('\n', goal > taken ? goal - taken : 0);
                if (lf != std::string_view::npos) {
                    length = lf + 1;
                    closed = true;
                }
            }
            ranges.back().push_back(run.substr(0, length));
            taken += length;
            run.remove_prefix(length);
        }
    }
    return ranges;
}

}  // namespace orvanta
