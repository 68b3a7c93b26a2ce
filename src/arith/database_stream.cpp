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

#ifdef __linux__
#include <sched.h>
#endif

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

void appendDatabaseLines(std::string& text, std::span<const std::uint32_t> numbers) {
    // Room for the longest lines and a word's overhang, cut back to what was written.
    constexpr std::size_t kLongestLine = 12;
    constexpr std::size_t kOverhang = 8;
    const std::size_t before = text.size();
    text.resize(before + numbers.size() * kLongestLine + kOverhang);
    char* out = text.data() + before;
    // Consecutive primes mostly share all digits but the last four: the head is made again only
    // when it changes, and each line is two word copies.
    LineHead head;
    for (const std::uint32_t number : numbers) {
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

// The numbers a worker sieves at a time: at the top, about two mebibytes of text.
constexpr std::uint64_t kChunkNumbers = std::uint64_t{1} << 22;

// Chunks of the range, sieved by workers in any order and handed to the one writer in order. A
// chunk is started only while fewer than `window` chunks wait to be written, so the text held at
// once stays bounded however slow the writer is; the writer sieves one itself while the next to
// write is not ready.
class ChunkQueue {
public:
    ChunkQueue(std::uint64_t chunks, std::size_t window)
        : chunks_(chunks), slots_(window), ready_(window, false) {}

    // The worker's side: the next chunk to sieve and an empty text for it, or false once every
    // chunk is taken or the writer has stopped.
    bool take(std::uint64_t& chunk, std::string& text) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return stopped_ || next_ == chunks_ || mayStart(); });
        if (stopped_ || next_ == chunks_) {
            return false;
        }
        start(chunk, text);
        return true;
    }
    void done(std::uint64_t chunk, std::string&& text) {
        std::unique_lock lock(mutex_);
        slots_[slot(chunk)] = std::move(text);
        ready_[slot(chunk)] = true;
        const bool awaited = chunk == written_;
        lock.unlock();
        if (awaited) {
            writable_.notify_one();
        }
    }
    void fail(std::exception_ptr fault) {
        const std::lock_guard lock(mutex_);
        if (!fault_) {
            fault_ = std::move(fault);
        }
        stopped_ = true;
        room_.notify_all();
        writable_.notify_one();
    }

    // The writer's side. Write: `text` is the text of the chunk after the last written. Sieve:
    // that one is not ready, and `chunk` is the writer's to sieve meanwhile into the empty `text`.
    // End: every chunk has been written.
    enum class Next { Write, Sieve, End };
    Next next(std::uint64_t& chunk, std::string& text) {
        std::unique_lock lock(mutex_);
        if (written_ == chunks_) {
            return Next::End;
        }
        writable_.wait(lock, [this] { return fault_ || ready_[slot(written_)] || mayStart(); });
        if (fault_) {
            std::rethrow_exception(fault_);
        }
        if (ready_[slot(written_)]) {
            text = std::move(slots_[slot(written_)]);
            return Next::Write;
        }
        start(chunk, text);
        return Next::Sieve;
    }
    void written(std::string&& text) {
        std::unique_lock lock(mutex_);
        ready_[slot(written_)] = false;
        slots_[slot(written_)] = std::move(text);  // its room serves the chunk a window later
        ++written_;
        lock.unlock();
        room_.notify_one();  // one more chunk may start
    }
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        room_.notify_all();
    }

private:
    bool mayStart() const {
        return !stopped_ && next_ < chunks_ && next_ < written_ + slots_.size();
    }
    void start(std::uint64_t& chunk, std::string& text) {
        chunk = next_++;
        text = std::move(slots_[slot(chunk)]);
        text.clear();
    }
    std::size_t slot(std::uint64_t chunk) const {
        return static_cast<std::size_t>(chunk % slots_.size());
    }

    std::mutex mutex_;
    std::condition_variable room_;      // for the workers: a chunk may start
    std::condition_variable writable_;  // for the writer: its next chunk is ready, or a fault
    const std::uint64_t chunks_;
    std::uint64_t next_ = 0;     // the next chunk to start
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
    forEachPrimeRun(2, bound, [&](std::span<const std::uint32_t> primes) {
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

void sieveChunk(std::uint64_t chunk, std::uint64_t last, std::string& text) {
    const std::uint64_t from = chunk * kChunkNumbers;
    const std::uint64_t to = std::min(last, from + kChunkNumbers - 1);
    forEachPrimeRun(from, to, [&text](std::span<const std::uint32_t> primes) {
        appendDatabaseLines(text, primes);
        return true;
    });
}

// The writer copies text into the system's cache about three times as fast as a worker sieves
// and formats it: a few workers keep it busy, and more only take turns with it and hold more text
// than the processor's cache keeps for the writer's copy (measured: 14 workers slower than 3 to 5).
constexpr std::size_t kMostWorkers = 5;

// The cores this process may run on (fewer than the machine's under taskset or a container's
// limit): a thread more than those only takes turns with the writer.
std::size_t usableCores() {
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&allowed)));
    }
#endif
    return std::max(1U, std::thread::hardware_concurrency());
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
    const std::uint64_t chunks = last / kChunkNumbers + 1;
    const auto workers = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::min(usableCores() - 1, kMostWorkers), chunks));
    ChunkQueue queue(chunks, workers + 2);
    const auto work = [&queue, last] {
        try {
            std::uint64_t chunk = 0;
            std::string text;
            while (queue.take(chunk, text)) {
                sieveChunk(chunk, last, text);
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
    } catch (const std::system_error&) {  // the writer and the workers that started do it all
    }
    std::string text;
    std::uint64_t chunk = 0;
    for (ChunkQueue::Next next; (next = queue.next(chunk, text)) != ChunkQueue::Next::End;) {
        if (next == ChunkQueue::Next::Sieve) {
            sieveChunk(chunk, last, text);
            queue.done(chunk, std::move(text));
            continue;
        }
        if (!text.empty()) {
            put(text);
        }
        queue.written(std::move(text));
    }
}

}  // namespace orvanta
