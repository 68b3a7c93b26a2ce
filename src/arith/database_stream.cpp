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
constexpr std::int32_t kThreadedBound = 1 << 22;

void appendLines(std::string& piece, std::span<const std::uint32_t> primes) {
    std::size_t bytes = 0;
    for (std::uint32_t prime : primes) {
        bytes += decimalLength(prime) + 2;
    }
    const std::size_t before = piece.size();
    piece.resize(before + bytes);
    char* out = piece.data() + before;
    for (std::uint32_t prime : primes) {
        out += decimalLength(prime);
        writeDigitsBefore(out, prime);
        *out++ = '\r';
        *out++ = '\n';
    }
}

// The numbers a chunk of the stream holds: at the top, about two mebibytes of text.
constexpr std::uint64_t kChunkNumbers = std::uint64_t{1} << 22;

// The order in which chunks are made and taken. A chunk is made only while fewer than `slots`
// chunks wait to be taken, so that the products held at once stay bounded however slow the
// taker is, and chunk k's product is in slot k % slots.
class ChunkOrder {
public:
    ChunkOrder(std::uint64_t chunks, std::size_t slots) : chunks_(chunks), ready_(slots, false) {}

    std::size_t slot(std::uint64_t chunk) const {
        return static_cast<std::size_t>(chunk % ready_.size());
    }

    // A helper's side: the next chunk to make, or false once every chunk is claimed or the work
    // has stopped.
    bool claim(std::uint64_t& chunk) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopped_ || next_ == chunks_ || roomForNext(); });
        if (stopped_ || next_ == chunks_) {
            return false;
        }
        chunk = next_++;
        return true;
    }
    void made(std::uint64_t chunk) {
        const std::lock_guard lock(mutex_);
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
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

    // The taker's side: the next chunk in order once it is made (Take), else a chunk to make
    // meanwhile (Make), or Done once every chunk is taken. Rethrows a helper's fault.
    enum class Step { Take, Make, Done };
    Step next(std::uint64_t& chunk) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            return fault_ || taken_ == chunks_ || ready_[slot(taken_)] ||
                   (next_ < chunks_ && roomForNext());
        });
        if (fault_) {
            std::rethrow_exception(fault_);
        }
        if (taken_ == chunks_) {
            return Step::Done;
        }
        if (ready_[slot(taken_)]) {
            chunk = taken_;
            return Step::Take;
        }
        chunk = next_++;
        return Step::Make;
    }
    void taken() {
        const std::lock_guard lock(mutex_);
        ready_[slot(taken_)] = false;  // the slot serves the chunk `slots` later
        ++taken_;
        changed_.notify_all();
    }

private:
    bool roomForNext() const { return next_ < taken_ + ready_.size(); }

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint64_t chunks_;
    std::uint64_t next_ = 0;   // the next chunk to make
    std::uint64_t taken_ = 0;  // chunks taken
    std::vector<bool> ready_;
    bool stopped_ = false;
    std::exception_ptr fault_;
};

// Sieves the primes up to `bound` into text pieces, starting with `piece`. `full` takes each full
// piece, and the last, leaving an empty one in its place, or returns false to stop.
template <class Full>
void sievePieces(std::uint64_t bound, std::string& piece, Full full) {
    bool going = true;
    forEachPrimeRun(2, bound, [&](std::span<const std::uint32_t> primes) {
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

void streamNewDatabase(std::int32_t bound, const std::function<void(std::string_view)>& put) {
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
    makeChunksInOrder<std::string>(
        2, last, kChunkNumbers,
        [](std::string& text, std::uint64_t from, std::uint64_t to) {
            text.clear();
            forEachPrimeRun(from, to, [&text](std::span<const std::uint32_t> primes) {
                appendLines(text, primes);
                return true;
            });
        },
        [&put](const std::string& text) {
            if (!text.empty()) {
                put(text);
            }
        });
}

void makeChunksInOrder(std::uint64_t first, std::uint64_t last, std::uint64_t chunkNumbers,
                       const ChunkWork& work) {
    if (last < first) {
        return;
    }
    chunkNumbers = std::max<std::uint64_t>(chunkNumbers, 1);
    const std::uint64_t chunks = (last - first) / chunkNumbers + 1;
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    const auto helpers = static_cast<std::size_t>(std::min<std::uint64_t>(cores - 1, chunks - 1));
    ChunkOrder order(chunks, helpers + 2);
    work.prepare(helpers + 2);
    const auto makeChunk = [&](std::uint64_t chunk) {
        const std::uint64_t from = first + chunk * chunkNumbers;
        work.make(order.slot(chunk), from, std::min(last, from + (chunkNumbers - 1)));
        order.made(chunk);
    };
    const auto help = [&order, &makeChunk] {
        try {
            std::uint64_t chunk = 0;
            while (order.claim(chunk)) {
                makeChunk(chunk);
            }
        } catch (...) {
            order.fail(std::current_exception());
        }
    };
    std::vector<std::thread> helping;
    const ScopeExit joined([&] {
        order.stop();
        for (std::thread& helper : helping) {
            helper.join();
        }
    });
    try {
        for (std::size_t k = 0; k < helpers; ++k) {
            helping.emplace_back(help);
        }
    } catch (const std::system_error&) {  // the helpers that started and this thread do it all
    }
    std::uint64_t chunk = 0;
    for (;;) {
        switch (order.next(chunk)) {
            case ChunkOrder::Step::Done:
                return;
            case ChunkOrder::Step::Take:
                work.take(order.slot(chunk));
                order.taken();
                break;
            case ChunkOrder::Step::Make:
                makeChunk(chunk);
                break;
        }
    }
}

}  // namespace orvanta
