#include "text/line_ends.h"

#if defined(ORVANTA_LINE_ENDS_SSE2)
#include <emmintrin.h>

namespace orvanta::line_ends {

namespace {

// The sum of a vector's sixteen byte lanes.
std::size_t laneSum(__m128i lanes) {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}

// Starts gathered on the stack and handed to the vector a batch at a time: a push_back per line
// keeps the vector's end in memory and costs as much as the search itself. The last batch is
// handed over by flush(), not on destruction: handing it over may fail for want of memory.
class StartBatch {
public:
    explicit StartBatch(std::vector<std::uint32_t>& starts) : starts_(starts) {}
    StartBatch(const StartBatch&) = delete;
    StartBatch& operator=(const StartBatch&) = delete;
    ~StartBatch() = default;

    // The starts after each LF that `mask` marks in the sixteen bytes from `base`.
    void addAfter(unsigned mask, std::size_t base) {
        if (count_ > kSize - 16) {
            flush();
        }
        while (mask != 0) {
            batch_[count_++] =
                static_cast<std::uint32_t>(base + static_cast<unsigned>(__builtin_ctz(mask)) + 1);
            mask &= mask - 1;
        }
    }
    void flush() {
        starts_.insert(starts_.end(), batch_, batch_ + count_);
        count_ = 0;
    }

private:
    static constexpr std::size_t kSize = 512;
    std::vector<std::uint32_t>& starts_;
    std::uint32_t batch_[kSize];
    std::size_t count_ = 0;
};

}  // namespace

// The matches are summed in byte lanes (a compare gives -1 per match), emptied before they could
// overflow, which needs nothing past SSE2.
LineEndCount countSse2(std::string_view text) {
    const char* bytes = text.data();
    const std::size_t size = text.size();
    Tally tally;
    if (size == 0) {
        return tally.count();
    }
    // A pair is an LF whose byte before is a CR, so the first block starts one byte in.
    tallyPortable(text.substr(0, 1), 0, tally);
    std::size_t k = 1;
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    while (k + 16 <= size) {
        __m128i crLanes = _mm_setzero_si128();
        __m128i lfLanes = _mm_setzero_si128();
        __m128i pairLanes = _mm_setzero_si128();
        for (int round = 0; round < 255 && k + 16 <= size; ++round, k += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k - 1));
            const __m128i isLf = _mm_cmpeq_epi8(block, lfs);
            crLanes = _mm_sub_epi8(crLanes, _mm_cmpeq_epi8(block, crs));
            lfLanes = _mm_sub_epi8(lfLanes, isLf);
            pairLanes = _mm_sub_epi8(pairLanes, _mm_and_si128(isLf, _mm_cmpeq_epi8(before, crs)));
        }
        tally.cr += laneSum(crLanes);
        tally.lf += laneSum(lfLanes);
        tally.pairs += laneSum(pairLanes);
    }
    tallyPortable(text, k, tally);
    return tally.count();
}

void findLineFeedsSse2(std::string_view text, std::size_t from,
                       std::vector<std::uint32_t>& starts) {
    const char* bytes = text.data();
    const __m128i lf = _mm_set1_epi8('\n');
    std::size_t k = from;
    StartBatch batch(starts);
    for (; k + 16 <= text.size(); k += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        batch.addAfter(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf))), k);
    }
    batch.flush();
    findLineFeedsPortable(text, k, starts);
}

// The line ends are all pairs exactly where an LF stands at every place after a CR and nowhere
// else: one comparison of the two masks per block.
void findPairedStartsSse2(std::string_view run, std::size_t at, PairedStarts& found) {
    const char* bytes = run.data();
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    unsigned crBefore = found.crBefore ? 1u : 0u;
    unsigned mismatch = 0;
    std::size_t k = 0;
    StartBatch batch(found.starts);
    for (; k + 16 <= run.size(); k += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        const auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lfs)));
        const auto cr = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, crs)));
        mismatch |= lf ^ (((cr << 1) | crBefore) & 0xFFFFu);
        crBefore = cr >> 15;
        batch.addAfter(lf, at + k);
    }
    batch.flush();
    found.crBefore = crBefore != 0;
    found.lone = found.lone || mismatch != 0;
    findPairedStartsPortable(run, k, at, found);
}

}  // namespace orvanta::line_ends

#endif
