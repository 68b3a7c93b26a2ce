#include "arith/database_stream.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "arith/primes.h"
#include "text/number_text.h"
#include "text/scope_exit.h"

namespace orvanta {

namespace {

// A piece is handed on once it holds this much; a sieve segment adds well under a third of it.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kPieceRoom = 2 * kPieceBytes;
constexpr std::size_t kPieces = 4;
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

// Full pieces from the sieving thread to the writer, and empty ones back.
class PiecePipe {
public:
    PiecePipe() {
        for (std::size_t k = 0; k < kPieces; ++k) {
            empty_.emplace_back().reserve(kPieceRoom);
        }
    }

    // The sieving side. False once the writer has stopped.
    bool takeEmpty(std::string& piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopped_ || !empty_.empty(); });
        if (stopped_) {
            return false;
        }
        piece = std::move(empty_.front());
        empty_.pop_front();
        piece.clear();
        return true;
    }
    void handOn(std::string&& piece) {
        const std::lock_guard lock(mutex_);
        full_.push_back(std::move(piece));
        changed_.notify_all();
    }
    void finish(std::exception_ptr fault) {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        fault_ = std::move(fault);
        changed_.notify_all();
    }

    // The writing side. False once every piece is taken.
    bool takeFull(std::string& piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return finished_ || !full_.empty(); });
        if (full_.empty()) {
            if (fault_) {
                std::rethrow_exception(fault_);
            }
            return false;
        }
        piece = std::move(full_.front());
        full_.pop_front();
        return true;
    }
    void giveBack(std::string&& piece) {
        const std::lock_guard lock(mutex_);
        empty_.push_back(std::move(piece));
        changed_.notify_all();
    }
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> empty_;
    std::deque<std::string> full_;
    bool stopped_ = false;
    bool finished_ = false;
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
    PiecePipe pipe;
    std::thread sieving([&pipe, last] {
        try {
            std::string piece;
            if (pipe.takeEmpty(piece)) {
                sievePieces(last, piece, [&pipe](std::string& full) {
                    pipe.handOn(std::move(full));
                    return pipe.takeEmpty(full);
                });
            }
            pipe.finish(nullptr);
        } catch (...) {
            pipe.finish(std::current_exception());
        }
    });
    const ScopeExit joined([&] {
        pipe.stop();
        sieving.join();
    });
    std::string piece;
    while (pipe.takeFull(piece)) {
        put(piece);
        pipe.giveBack(std::move(piece));
    }
}

}  // namespace orvanta
