// Building and extending against trial division: the lines, the extension list, the status text,
// Kandidat and the refusal, for bounds anywhere in 32 bits (each run spans a short range), made
// in one pass or in chunks of a few numbers on every core.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "arith/building.h"
#include "fuzz_targets.h"
#include "text/error.h"
#include "text/number_text.h"

namespace orvanta::fuzz {

namespace {

// Trial division by the primes up to 46,341, found once by trial division themselves.
bool prime(std::int64_t n) {
    // 46341 squared is 2147488281, just above the largest 32-bit value, so these primes settle any
    // n the target tests. The 64-bit type keeps p * p from overflowing.
    static const std::vector<std::int64_t> divisors = [] {
        std::vector<std::int64_t> found;
        for (std::int64_t d = 2; d <= 46341; ++d) {
            bool isPrime = true;
            for (std::int64_t p : found) {
                if (p * p > d) {
                    break;
                }
                isPrime = isPrime && d % p != 0;
            }
            if (isPrime) {
                found.push_back(d);
            }
        }
        return found;
    }();
    if (n < 2) {
        return false;
    }
    for (std::int64_t p : divisors) {
        // This test must come before the remainder: for n = 2 the first divisor is 2 itself, and 4
        // > 2 ends the loop before 2 % 2 would reject it.
        if (p * p > n) {
            break;
        }
        if (n % p == 0) {
            return false;
        }
    }
    return true;
}

class Quiet : public BuildView {
public:
    void setStatus(const BuildStatus& shown) override { status = shown; }
    void setInputEnabled(bool enabled) override { events += enabled ? "on;" : "off;"; }
    void focusBound() override { events += "focus;"; }
    BuildStatus status;
    std::string events;
};

// Reads four bytes, highest first. The shifts are done unsigned, and the cast then makes values
// with the top bit set negative: FF FF FF FE becomes -2.
std::int32_t read32(const std::uint8_t* data) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
        value = value << 8 | data[k];
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

int buildingTarget(const std::uint8_t* data, std::size_t size) {
    if (size < 7) {
        return 0;
    }
    // Byte 0: new or extend, and the list's ending; bytes 1-4: the start; bytes 5-6: the span;
    // byte 7, where given: the numbers a chunk holds (0: as a build chooses).
    const BuildChunks chunks(size > 7 ? data[7] : 0);
    const bool extend = data[0] & 1;
    const bool openEnd = data[0] & 2;
    std::int32_t start = read32(data + 1);
    const std::int32_t span = ((data[5] << 8 | data[6]) & 0x3FFF) - 2000;
    if (!extend) {
        start = start & 0x3FFF;  // a new database reaches from 0: keep it short
    }
    const std::int64_t wanted = extend ? std::int64_t{start} + span : start;
    const std::int32_t bound =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, -2147483647 - 1, 2147483647));

    std::string before = extend ? numberText(start) : "x";
    if (!openEnd) {
        before += "\r\n";
    }
    LineList database(before);
    std::uint32_t now = 7;
    DatabaseBuilder builder(database, [&now] { return now += 1500; });
    builder.Kandidat = extend ? start : 2;
    Quiet view;
    std::string end = "sound";
    try {
        builder.VypisBtnClick(numberText(bound), view);
    } catch (const SilentAbort&) {
        end = "abort";
    }

    if (!extend || start == 2) {
        std::string lines;
        for (std::int64_t n = 2; n <= bound; ++n) {
            if (prime(n)) {
                lines += std::to_string(n) + "\r\n";
            }
        }
        require(database.text() == lines);
        require(end == (bound <= 2 ? "abort" : "sound"));
        const std::optional<std::uint32_t> timed =
            bound <= 2 ? std::nullopt : std::optional<std::uint32_t>(1500);
        require(view.status == BuildStatus::built(database.count(), 0, bound, timed));
        require(builder.Kandidat == (bound <= 2 ? 2 : bound));
    } else if (start < 2) {
        require(end == "sound" && view.status == BuildStatus::working() &&
                database.text() == before);
        require(builder.Kandidat == start);
    } else if (bound <= start) {
        require(end == "sound" && database.text() == before);
        require(view.status == BuildStatus::boundNotAbove());
        require(view.events == "off;on;focus;" && builder.Kandidat == start);
    } else {
        std::string added;
        int count = 0;
        for (std::int64_t n = std::int64_t{start} + 1; n <= bound; ++n) {
            if (prime(n)) {
                added += std::to_string(n) + "\r\n";
                ++count;
            }
        }
        require(builder.RozsireniMemo.text() == added);
        if (openEnd && !added.empty()) {
            added = "\r\n" + added.substr(0, added.size() - 2);
        }
        require(database.text() == before + added);
        require(view.status == BuildStatus::built(count, start, bound, 1500));
        require(builder.Kandidat == bound && end == "sound");
    }
    return 0;
}

}  // namespace orvanta::fuzz
