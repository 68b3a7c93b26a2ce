#include "text/line_list.h"

#include <algorithm>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/error.h"

namespace orvanta {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::uint64_t nextVersion() {
    static std::uint64_t last = 0;
    return ++last;
}

bool hasLineEnd(std::string_view text) {
    return text.find(kLineEnd) != std::string_view::npos;
}

struct LineEndCount {
    std::size_t pairs = 0;  // CR LF
    std::size_t lone = 0;   // every other CR or LF
};

// One pass at memory speed, sixteen characters at a time where the processor allows. The matches
// are summed in byte lanes (a compare gives -1 per match), which needs nothing past SSE2.
LineEndCount countLineEnds(std::string_view text) {
    const char* bytes = text.data();
    const std::size_t size = text.size();
    std::size_t cr = 0;
    std::size_t lf = 0;
    std::size_t pairs = 0;
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    auto total = [&](__m128i lanes) {
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
               static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    };
    // A pair is an LF whose byte before is a CR, so the first block starts one byte in.
    if (size > 0) {
        cr += bytes[0] == '\r';
        lf += bytes[0] == '\n';
        k = 1;
    }
    while (k + 16 <= size) {
        __m128i crLanes = zero;
        __m128i lfLanes = zero;
        __m128i pairLanes = zero;
        for (int round = 0; round < 255 && k + 16 <= size; ++round, k += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k - 1));
            const __m128i isLf = _mm_cmpeq_epi8(block, lfs);
            crLanes = _mm_sub_epi8(crLanes, _mm_cmpeq_epi8(block, crs));
            lfLanes = _mm_sub_epi8(lfLanes, isLf);
            pairLanes = _mm_sub_epi8(pairLanes, _mm_and_si128(isLf, _mm_cmpeq_epi8(before, crs)));
        }
        cr += total(crLanes);
        lf += total(lfLanes);
        pairs += total(pairLanes);
    }
#endif
    for (; k < size; ++k) {
        cr += bytes[k] == '\r';
        lf += bytes[k] == '\n';
        pairs += bytes[k] == '\n' && k > 0 && bytes[k - 1] == '\r';
    }
    return {pairs, cr + lf - 2 * pairs};
}

// Turns every lone CR or LF into CR LF where it stands, working from the end.
void expandLoneLineEnds(std::string& text, std::size_t lone) {
    std::size_t read = text.size();
    text.resize(text.size() + lone);
    std::size_t write = text.size();
    char* bytes = text.data();
    while (read > 0) {
        const char c = bytes[--read];
        if (c == '\n' || c == '\r') {
            if (c == '\n' && read > 0 && bytes[read - 1] == '\r') {
                --read;
            }
            bytes[--write] = '\n';
            bytes[--write] = '\r';
        } else {
            bytes[--write] = c;
        }
    }
}

// Large pages for a large text: filling hundreds of megabytes page by page costs more in faults
// than in writing.
void preferLargePages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    if (bytes < 2 * kLarge) {
        return;
    }
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLarge - 1);
    if (end > begin) {
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
}

// Room for `capacity` characters, or line starts, in a new block that is advised before the old
// content is copied in, so the copy itself already fills large pages.
void growTo(std::string& text, std::size_t capacity) {
    if (capacity <= text.capacity()) {
        return;
    }
    std::string fresh;
    fresh.reserve(capacity);
    preferLargePages(fresh.data(), fresh.capacity());
    fresh.append(text);
    text.swap(fresh);
}

void growTo(std::vector<std::uint32_t>& starts, std::size_t capacity) {
    if (capacity <= starts.capacity()) {
        return;
    }
    std::vector<std::uint32_t> fresh;
    fresh.reserve(capacity);
    preferLargePages(fresh.data(), fresh.capacity() * sizeof(std::uint32_t));
    fresh.insert(fresh.end(), starts.begin(), starts.end());
    starts.swap(fresh);
}

// The start of every line of a text whose line ends are all CR LF.
std::vector<std::uint32_t> lineStarts(std::string_view text, std::size_t lineEnds) {
    const std::size_t size = text.size();
    std::vector<std::uint32_t> starts;
    if (size == 0) {
        return starts;
    }
    // One start at 0 and one after every line end; the last of them may begin no line.
    starts.reserve(lineEnds + 1);
    preferLargePages(starts.data(), starts.capacity() * sizeof(std::uint32_t));
    starts.push_back(0);
    const char* bytes = text.data();
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; k + 16 <= size; k += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)));
        while (mask != 0) {
            starts.push_back(
                static_cast<std::uint32_t>(k + static_cast<unsigned>(__builtin_ctz(mask)) + 1));
            mask &= mask - 1;
        }
    }
#endif
    for (; k < size; ++k) {
        if (bytes[k] == '\n') {
            starts.push_back(static_cast<std::uint32_t>(k + 1));
        }
    }
    if (starts.back() == size) {
        starts.pop_back();
    }
    return starts;
}

}  // namespace

bool LineList::endsWithLineEnd() const {
    std::string_view all = text();
    return all.size() >= 2 && all.substr(all.size() - 2) == kLineEnd;
}

std::size_t LineList::lineEnd(std::size_t i) const {
    const Store& store = *store_;
    if (i + 1 < store.starts.size()) {
        return store.starts[i + 1] - kLineEnd.size();
    }
    return endsWithLineEnd() ? store.text.size() - kLineEnd.size() : store.text.size();
}

std::string_view LineList::rawLine(std::size_t i) const {
    std::size_t start = store_->starts[i];
    return std::string_view(store_->text).substr(start, lineEnd(i) - start);
}

std::string_view LineList::line(int i) const {
    if (i < 0 || i >= count()) {
        return {};
    }
    return rawLine(static_cast<std::size_t>(i));
}

void LineList::checkRoom(std::size_t extra) const {
    if (text().size() + extra > kCapacity) {
        throw Error(kCapacityMessage);
    }
}

LineList::Store& LineList::own() {
    if (!store_) {
        store_ = std::make_shared<Store>();
    } else if (store_.use_count() > 1) {
        auto copy = std::make_shared<Store>();
        growTo(copy->text, store_->text.size() + 64);
        copy->text.append(store_->text);
        growTo(copy->starts, store_->starts.size() + 1);
        copy->starts.insert(copy->starts.end(), store_->starts.begin(), store_->starts.end());
        copy->version = store_->version;
        store_ = std::move(copy);
    }
    return *store_;
}

void LineList::changed(Store& store) {
    store.version = nextVersion();
}

// A line that starts at the very end of the text is no line at all.
void LineList::dropEmptyUnterminatedTail(Store& store) {
    if (!store.starts.empty() && store.starts.back() == store.text.size()) {
        store.starts.pop_back();
    }
}

void LineList::reindexFrom(Store& store, std::size_t i) {
    std::size_t position = i < store.starts.size() ? store.starts[i] : store.text.size();
    store.starts.resize(i);
    std::string_view all = store.text;
    while (position < all.size()) {
        store.starts.push_back(static_cast<std::uint32_t>(position));
        std::size_t end = all.find(kLineEnd, position);
        if (end == std::string_view::npos) {
            break;
        }
        position = end + kLineEnd.size();
    }
}

void LineList::append(std::string_view line) {
    checkRoom(line.size() + kLineEnd.size());
    Store& store = own();
    const std::size_t index = store.starts.size();
    if (store.text.empty() || endsWithLineEnd()) {
        store.starts.push_back(static_cast<std::uint32_t>(store.text.size()));
        store.text += line;
        store.text += kLineEnd;
    } else {
        store.text += kLineEnd;
        if (!line.empty()) {
            store.starts.push_back(static_cast<std::uint32_t>(store.text.size()));
            store.text += line;
        }
    }
    if (hasLineEnd(line)) {
        reindexFrom(store, index);
    }
    changed(store);
    notify();
}

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

unsigned decimalLength(std::uint32_t value) {
    unsigned length = 1;
    for (std::uint32_t limit :
         {10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u}) {
        length += value >= limit ? 1 : 0;
    }
    return length;
}

// Writes the digits of value ending just before `end`.
void writeDigitsBefore(char* end, std::uint32_t value) {
    while (value >= 100) {
        const std::uint32_t pair = value % 100 * 2;
        value /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (value >= 10) {
        *--end = kDigitPairs[value * 2 + 1];
        *--end = kDigitPairs[value * 2];
    } else {
        *--end = static_cast<char>('0' + value);
    }
}

}  // namespace

// Each line costs its digits and a line end, wherever the line end goes; a line that does not
// fit stops the appending as it would stop a single append.
std::size_t LineList::fittingNumbers(std::span<const std::uint32_t> numbers) const {
    std::size_t size = text().size();
    if (size + numbers.size() * 12 <= kCapacity) {
        return numbers.size();
    }
    std::size_t fitting = 0;
    for (std::uint32_t number : numbers) {
        size += decimalLength(number) + kLineEnd.size();
        if (size > kCapacity) {
            break;
        }
        ++fitting;
    }
    return fitting;
}

std::size_t LineList::appendNumbers(std::span<const std::uint32_t> numbers) {
    const std::size_t fitting = fittingNumbers(numbers);
    if (fitting == 0) {
        return 0;
    }
    const bool open = !text().empty() && !endsWithLineEnd();
    Store& store = own();
    const std::size_t before = store.text.size();
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < fitting; ++k) {
        bytes += decimalLength(numbers[k]) + kLineEnd.size();
    }
    store.text.resize(before + bytes);
    if (store.starts.capacity() < store.starts.size() + fitting) {
        growTo(store.starts, std::max(store.starts.size() + fitting, 2 * store.starts.capacity()));
    }
    if (store.text.capacity() < before + bytes) {
        growTo(store.text, std::max(before + bytes, 2 * store.text.capacity()));
    }
    char* out = store.text.data() + before;
    for (std::size_t k = 0; k < fitting; ++k) {
        const std::uint32_t number = numbers[k];
        const unsigned length = decimalLength(number);
        if (open) {
            *out++ = '\r';
            *out++ = '\n';
        }
        store.starts.push_back(static_cast<std::uint32_t>(out - store.text.data()));
        writeDigitsBefore(out + length, number);
        out += length;
        if (!open) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    changed(store);
    notify();
    return fitting;
}

void LineList::replace(int i, std::string_view line) {
    if (i >= 0 && i < count()) {
        const std::size_t index = static_cast<std::size_t>(i);
        if (rawLine(index) == line) {
            return;
        }
        const std::size_t length = rawLine(index).size();
        if (line.size() > length) {
            checkRoom(line.size() - length);
        }
        Store& store = own();
        const std::size_t start = store.starts[index];
        store.text.replace(start, length, line);
        if (hasLineEnd(line)) {
            reindexFrom(store, index);
        } else {
            const auto delta =
                static_cast<std::int64_t>(line.size()) - static_cast<std::int64_t>(length);
            for (std::size_t k = index + 1; k < store.starts.size(); ++k) {
                store.starts[k] = static_cast<std::uint32_t>(store.starts[k] + delta);
            }
            dropEmptyUnterminatedTail(store);
        }
        changed(store);
        notify();
    } else if (i == count() && (text().empty() || endsWithLineEnd()) && !line.empty()) {
        checkRoom(line.size());
        Store& store = own();
        const std::size_t index = store.starts.size();
        store.starts.push_back(static_cast<std::uint32_t>(store.text.size()));
        store.text += line;
        if (hasLineEnd(line)) {
            reindexFrom(store, index);
        }
        changed(store);
        notify();
    }
}

void LineList::remove(int i) {
    if (i < 0 || i >= count()) {
        return;
    }
    Store& store = own();
    const std::size_t index = static_cast<std::size_t>(i);
    const std::size_t start = store.starts[index];
    const std::size_t end =
        index + 1 < store.starts.size() ? store.starts[index + 1] : store.text.size();
    store.text.erase(start, end - start);
    store.starts.erase(store.starts.begin() + i);
    for (std::size_t k = index; k < store.starts.size(); ++k) {
        store.starts[k] = static_cast<std::uint32_t>(store.starts[k] - (end - start));
    }
    changed(store);
    notify();
}

void LineList::replaceText(std::size_t offset, std::size_t length, std::string_view replacement) {
    const std::size_t size = text().size();
    offset = std::min(offset, size);
    length = std::min(length, size - offset);
    const std::string_view removed = text().substr(offset, length);
    if (removed == replacement) {
        return;
    }
    if (replacement.size() > length) {
        checkRoom(replacement.size() - length);
    }
    const int line = lineAt(offset);
    auto noLineEnd = [](std::string_view part) { return part.find_first_of("\r\n") == part.npos; };
    const bool sameLines = line < count() && noLineEnd(removed) && noLineEnd(replacement);
    Store& store = own();
    if (sameLines) {  // within one line: the later lines only move
        store.text.replace(offset, length, replacement);
        const auto delta =
            static_cast<std::int64_t>(replacement.size()) - static_cast<std::int64_t>(length);
        for (std::size_t k = static_cast<std::size_t>(line) + 1; k < store.starts.size(); ++k) {
            store.starts[k] = static_cast<std::uint32_t>(store.starts[k] + delta);
        }
        dropEmptyUnterminatedTail(store);
    } else {
        // Lines are found again from the one before the change on: a removed line end joins it.
        const auto first = static_cast<std::size_t>(std::max(0, line - 1));
        std::size_t start = first < store.starts.size() ? store.starts[first] : 0;
        store.text.replace(offset, length, replacement);
        store.starts.resize(std::min(store.starts.size(), first));
        const std::string_view all = store.text;
        while (start < all.size()) {
            store.starts.push_back(static_cast<std::uint32_t>(start));
            const std::size_t end = all.find(kLineEnd, start);
            if (end == std::string_view::npos) {
                break;
            }
            start = end + kLineEnd.size();
        }
    }
    changed(store);
    notify();
}

int LineList::lineAt(std::size_t offset) const {
    if (!store_) {
        return 0;
    }
    const std::vector<std::uint32_t>& starts = store_->starts;
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    if (after == starts.begin()) {
        return 0;
    }
    const int i = static_cast<int>(after - starts.begin()) - 1;
    return offset <= lineEnd(static_cast<std::size_t>(i)) ? i : i + 1;
}

std::size_t LineList::lineStart(int i) const {
    return i >= 0 && i < count() ? store_->starts[static_cast<std::size_t>(i)] : text().size();
}

void LineList::clear() {
    store_.reset();
}

void LineList::assign(const LineList& other) {
    if (other.empty()) {
        clear();
        return;
    }
    if (other.endsWithLineEnd()) {
        store_ = other.store_;
        notify();
        return;
    }
    // Every line but the last is copied with its line end; the last gains one if it fits.
    auto copy = std::make_shared<Store>();
    const std::string_view source = other.text();
    const bool lastFits = source.size() + kLineEnd.size() <= kCapacity;
    if (lastFits) {
        growTo(copy->text, source.size() + kLineEnd.size());
        copy->text.append(source);
        copy->text += kLineEnd;
        copy->starts = other.store_->starts;
    } else {
        copy->text = source.substr(0, other.store_->starts.back());
        copy->starts.assign(other.store_->starts.begin(), other.store_->starts.end() - 1);
    }
    copy->version = nextVersion();
    store_ = std::move(copy);
    if (!empty()) {
        notify();
    }
    if (!lastFits) {
        throw Error(kCapacityMessage);
    }
}

void LineList::reserve(std::size_t characters, std::size_t lines) {
    Store& store = own();
    growTo(store.text, store.text.size() + characters);
    growTo(store.starts, store.starts.size() + lines);
}

std::string reservedText(std::size_t capacity) {
    std::string text;
    growTo(text, capacity);
    return text;
}

std::size_t normalizedSize(std::string_view text) {
    return text.size() + countLineEnds(text).lone;
}

std::string normalizeLineEnds(std::string_view text) {
    std::string result(text);
    const LineEndCount ends = countLineEnds(result);
    if (result.size() + ends.lone > LineList::kCapacity) {
        throw Error(LineList::kCapacityMessage);
    }
    if (ends.lone != 0) {
        expandLoneLineEnds(result, ends.lone);
    }
    return result;
}

bool LineList::setText(std::string_view newText) {
    return setText(std::string(newText));
}

bool LineList::setText(std::string&& newText, std::size_t room) {
    const LineEndCount ends = countLineEnds(newText);
    if (newText.size() + ends.lone + room > kCapacity) {
        throw Error(kCapacityMessage);
    }
    if (ends.lone != 0) {
        expandLoneLineEnds(newText, ends.lone);
    }
    if (newText == text()) {
        return false;
    }
    store_.reset();  // the old text goes before the new one is indexed
    auto store = std::make_shared<Store>();
    store->starts = lineStarts(newText, ends.pairs + ends.lone);
    store->text = std::move(newText);
    store->version = nextVersion();
    store_ = std::move(store);
    notify();
    return true;
}

}  // namespace orvanta
