#include "arith/database_stream.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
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
#include "text/together.h"

namespace orvanta {

namespace {

// A piece is handed on once it holds this much; a sieve segment adds well under a third of it.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kPieceRoom = 2 * kPieceBytes;
// Below this a second thread costs more than it saves.
constexpr Candidate kThreadedBound = 1 << 22;

// The last four digits of a number of five or more and CR LF, for each of 0 to 9999, in the
// first six of eight bytes so that a line's tail is one copy of a word.
struct LineTails {
    std::array<std::array<char, 8>, 10000> tail{};
    constexpr LineTails() {
        for (std::size_t k = 0; k < tail.size(); ++k) {
            tail[k] = {static_cast<char>('0' + k / 1000),
                       static_cast<char>('0' + k / 100 % 10),
                       static_cast<char>('0' + k / 10 % 10),
                       static_cast<char>('0' + k % 10),
                       '\r',
                       '\n',
                       0,
                       0};
        }
    }
};
constexpr LineTails kLineTails;

// The digits before the last four: at most six for a 32-bit number.
struct LineHead {
    std::array<char, 8> digits{};
    unsigned length = 0;
    std::uint32_t value = 0;  // of the digits, 0 when none are made yet

    void make(std::uint32_t head) {
        value = head;
        length = decimalLength(head);
        writeDigitsBefore(digits.data() + length, head);
    }
};

}  // namespace

void appendDatabaseLines(std::string& text, std::span<const ListValue> numbers) {
    // Room for the longest lines and a word's overhang, cut back to what was written.
    constexpr std::size_t kLongestLine = 12;
    constexpr std::size_t kOverhang = 8;
    const std::size_t before = text.size();
    text.resize(before + numbers.size() * kLongestLine + kOverhang);
    char* out = text.data() + before;
    // Consecutive primes mostly share all digits but the last four: the head is made again only
    // when it changes, and each line is two word copies.
    LineHead head;
    for (const ListValue number : numbers) {
        if (number < 10000) {
            out += decimalLength(number);
            writeDigitsBefore(out, number);
            *out++ = '\r';
            *out++ = '\n';
            continue;
        }
        if (number / 10000 != head.value) {
            head.make(number / 10000);
        }
        std::memcpy(out, head.digits.data(), head.digits.size());
        out += head.length;
        std::memcpy(out, kLineTails.tail[number % 10000].data(), 8);
        out += 6;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
}

namespace {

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
        room_.wait(lock, [this] { return stopped_ || next_ == chunks_ || roomForNext(); });
        if (stopped_ || next_ == chunks_) {
            return false;
        }
        chunk = next_++;
        return true;
    }
    void made(std::uint64_t chunk) {
        std::unique_lock lock(mutex_);
        ready_[slot(chunk)] = true;
        const bool awaited = chunk == taken_;
        lock.unlock();
        if (awaited) {
            takeable_.notify_one();
        }
    }
    void fail(std::exception_ptr fault) {
        const std::lock_guard lock(mutex_);
        if (!fault_) {
            fault_ = std::move(fault);
        }
        stopped_ = true;
        room_.notify_all();
        takeable_.notify_one();
    }
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        room_.notify_all();
    }

    // The taker's side: the next chunk in order once it is made (Take), else a chunk to make
    // meanwhile (Make), or Done once every chunk is taken. Rethrows a helper's fault.
    enum class Step { Take, Make, Done };
    Step next(std::uint64_t& chunk) {
        std::unique_lock lock(mutex_);
        takeable_.wait(lock, [this] {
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
        std::unique_lock lock(mutex_);
        ready_[slot(taken_)] = false;  // the slot serves the chunk `slots` later
        ++taken_;
        lock.unlock();
        room_.notify_one();  // one more chunk may be made
    }

private:
    bool roomForNext() const { return next_ < taken_ + ready_.size(); }

    // Each side is woken only when it can go on: a helper when one more chunk may be made, the
    // taker when its next chunk is made (or a fault).
    std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable takeable_;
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
    forEachPrimeRun(2, bound, [&](std::span<const ListValue> primes) {
        appendDatabaseLines(piece, primes);
        if (piece.size() >= kPieceBytes) {
            going = full(piece);
        }
        return going;
    });
    if (going && !piece.empty()) {
        full(piece);
    }
}

// The writer copies text into the system's cache about three times as fast as a helper sieves
// and formats it: a few helpers keep it busy, and more only take turns with it and hold more text
// than the processor's cache keeps for the writer's copy (measured: 14 helpers slower than 3 to 5).
constexpr std::size_t kMostWritingHelpers = 5;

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
    makeChunksInOrder<std::string>(
        2, last, kChunkNumbers,
        [](std::string& text, std::uint64_t from, std::uint64_t to) {
            text.clear();
            forEachPrimeRun(from, to, [&text](std::span<const ListValue> primes) {
                appendDatabaseLines(text, primes);
                return true;
            });
        },
        [&put](const std::string& text) {
            if (!text.empty()) {
                put(text);
            }
        },
        kMostWritingHelpers);
}

void makeChunksInOrder(std::uint64_t first, std::uint64_t last, std::uint64_t chunkNumbers,
                       const ChunkWork& work) {
    if (last < first) {
        return;
    }
    chunkNumbers = std::max<std::uint64_t>(chunkNumbers, 1);
    const std::uint64_t chunks = (last - first) / chunkNumbers + 1;
    const auto helpers = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::min(usableCores() - 1, work.mostHelpers), chunks - 1));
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
