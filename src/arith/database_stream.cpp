#include "arith/database_stream.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "arith/primes.h"
#include "text/number_text.h"
#include "text/scope_exit.h"

namespace orvanta {

namespace {

// A piece is handed on once it holds this much; a sieve segment adds well under a third of it.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kPieceRoom = 2 * kPieceBytes;
// Below this a second thread costs more than it saves.
constexpr Candidate kThreadedBound = 1 << 22;

void appendLines(std::string& piece, std::span<const ListValue> primes) {
    std::size_t bytes = 0;
    for (ListValue prime : primes) {
        bytes += decimalLength(prime) + 2;
    }
    const std::size_t before = piece.size();
    piece.resize(before + bytes);
    char* out = piece.data() + before;
    for (ListValue prime : primes) {
        out += decimalLength(prime);
        writeDigitsBefore(out, prime);
        *out++ = '\r';
        *out++ = '\n';
    }
}

// The numbers a worker sieves at a time: at the top, about two mebibytes of text.
constexpr std::uint64_t kChunkNumbers = std::uint64_t{1} << 22;

// Chunks of the range, sieved by workers in any order and handed to the one writer in order. A
// worker starts a chunk only while fewer than `window` chunks wait to be written, so the text
// held at once stays bounded however slow the writer is.
class ChunkQueue {
public:
    ChunkQueue(std::uint64_t chunks, std::size_t window)
        : chunks_(chunks), slots_(window), ready_(window, false) {}

    // The worker's side: the next chunk to sieve and an empty text for it, or false once every
    // chunk is taken or the writer has stopped.
    bool take(std::uint64_t& chunk, std::string& text) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            return stopped_ || next_ == chunks_ || next_ < written_ + slots_.size();
        });
        if (stopped_ || next_ == chunks_) {
            return false;
        }
        chunk = next_++;
        text = std::move(slots_[slot(chunk)]);
        text.clear();
        return true;
    }
    void done(std::uint64_t chunk, std::string&& text) {
        const std::lock_guard lock(mutex_);
        slots_[slot(chunk)] = std::move(text);
        ready_[slot(chunk)] = true;
        changed_.notify_all();
    }
    void fail(std::exception_ptr fault) {
        const std::lock_guard lock(mutex_);
        if (!fault_) {
            fault_ = std::move(fault);
        }
        stopped_ = true;
        changed_.notify_all();
    }

    // The writer's side: the text of chunk `written`, the one after the last written, or false
    // when every chunk has been written.
    bool nextText(std::string& text) {
        std::unique_lock lock(mutex_);
        if (written_ == chunks_) {
            return false;
        }
        changed_.wait(lock, [this] { return fault_ || ready_[slot(written_)]; });
        if (fault_) {
            std::rethrow_exception(fault_);
        }
        text = std::move(slots_[slot(written_)]);
        return true;
    }
    void written(std::string&& text) {
        const std::lock_guard lock(mutex_);
        ready_[slot(written_)] = false;
        slots_[slot(written_)] = std::move(text);  // its room serves the chunk a window later
        ++written_;
        changed_.notify_all();
    }
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    std::size_t slot(std::uint64_t chunk) const {
        return static_cast<std::size_t>(chunk % slots_.size());
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint64_t chunks_;
    std::uint64_t next_ = 0;     // the next chunk to sieve
    std::uint64_t written_ = 0;  // chunks written
    std::vector<std::string> slots_;
    std::vector<bool> ready_;
    bool stopped_ = false;
    std::exception_ptr fault_;
};

// Sieves the primes up to `bound` into text pieces, starting with `piece`. `full` takes each full
// piece, and the last, leaving an empty one in its place, or returns false to stop.
template <class Full>
void sievePieces(std::uint64_t bound, std::string& piece, Full full) {
    bool going = true;
    forEachPrimeRun(2, bound, [&](std::span<const ListValue> primes) {
        appendLines(piece, primes);
        if (piece.size() >= kPieceBytes) {
            going = full(piece);
        }
        return going;
    });
    if (going && !piece.empty()) {
        full(piece);
    }
}

}  // namespace

void streamNewDatabase(Candidate bound, const std::function<void(std::string_view)>& put) {
    if (bound < 2) {
        return;
    }
    const auto last = static_cast<std::uint64_t>(bound);
    if (bound < kThreadedBound) {
        std::string piece;
        piece.reserve(kPieceRoom);
        sievePieces(last, piece, [&put](std::string& full) {
            put(full);
            full.clear();
            return true;
        });
        return;
    }
    const std::uint64_t chunks = last / kChunkNumbers + 1;
    const std::size_t cores = std::max(2U, std::thread::hardware_concurrency());
    const auto workers = static_cast<std::size_t>(std::min<std::uint64_t>(cores - 1, chunks));
    ChunkQueue queue(chunks, workers + 2);
    const auto work = [&queue, last] {
        try {
            std::uint64_t chunk = 0;
            std::string text;
            while (queue.take(chunk, text)) {
                const std::uint64_t from = chunk * kChunkNumbers;
                const std::uint64_t to = std::min(last, from + kChunkNumbers - 1);
                forEachPrimeRun(from, to, [&text](std::span<const ListValue> primes) {
                    appendLines(text, primes);
                    return true;
                });
                queue.done(chunk, std::move(text));
            }
        } catch (...) {
            queue.fail(std::current_exception());
        }
    };
    std::vector<std::thread> sieving;
    const ScopeExit joined([&] {
        queue.stop();
        for (std::thread& worker : sieving) {
            worker.join();
        }
    });
    try {
        for (std::size_t k = 0; k < workers; ++k) {
            sieving.emplace_back(work);
        }
    } catch (const std::system_error&) {  // the workers that started take every chunk
        if (sieving.empty()) {
            throw;
        }
    }
    std::string text;
    while (queue.nextText(text)) {
        if (!text.empty()) {
            put(text);
        }
        queue.written(std::move(text));
    }
}

}  // namespace orvanta
