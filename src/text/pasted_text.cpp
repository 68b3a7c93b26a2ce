/*
 * Turns text arriving in arbitrary runs into one list of lines. The runs are gathered and cut
 * after line ends, each piece is repaired, given paired line ends and indexed on another thread,
 * and the results are joined in the order they were cut. The gathered bytes and the joined list
 * are touched only by the calling thread; the making threads share just the repair function.
 * finish comes last, since it makes the remainder into a piece and waits for those under way.
 */
#include "text/pasted_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "text/line_edit_model.h"
#include "text/line_ends.h"
#include "text/together.h"

namespace orvanta {

std::size_t PastedText::pieceSize_ = std::size_t{1} << 20;

// Returns the size before, so that a caller can restore it. With at least 2, a byte is left to
// search after pieceEnd sets the last one aside.
std::size_t PastedText::setPieceSize(std::size_t bytes) {
    return std::exchange(pieceSize_, std::max<std::size_t>(bytes, 2));
}

namespace {

// Copies the text with every lone CR or LF made a CR LF pair, in one pass; `out` has room for it.
void pairLineEnds(std::string_view text, char* out) {
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char byte = *at++;
        if (byte == '\r' || byte == '\n') {
            *out++ = '\r';
            *out++ = '\n';
            // The pair is already written, so its own LF is skipped: "a\rb\r\n" becomes
            // "a\r\nb\r\n".
            if (byte == '\r' && at < end && *at == '\n') {
                ++at;
            }
        } else {
            *out++ = byte;
        }
    }
}

// Whether the eight bytes from `at` are all below 0x80.
bool eightAscii(const unsigned char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    // The mask holds the top bit of each byte, so byte order makes no difference.
    return (word & 0x8080808080808080u) == 0;
}

}  // namespace

bool isWellFormedUtf8(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = at + bytes.size();
    while (at < end) {
        if (end - at >= 8 && eightAscii(at)) {
            at += 8;
            continue;
        }
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The second byte's range depends on the lead (no overlong form, no surrogate, nothing
        // past U+10FFFF); every later byte is a plain continuation.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        std::size_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length is compared first, so at[1] is read only inside the text and a character cut
        // off at the end is refused.
        if (static_cast<std::size_t>(end - at) < length || at[1] < low || at[1] > high) {
            return false;
        }
        for (std::size_t k = 2; k < length; ++k) {
            if ((at[k] & 0xC0) != 0x80) {
                return false;
            }
        }
        at += length;
    }
    return true;
}

// One core is left to the calling thread: 4 usable cores give 3 pieces at once, and the range is 1
// to 8.
PastedText::PastedText(const LineEditModel& into, Repair repair)
    : into_(into),
      repair_(std::move(repair)),
      threads_(std::clamp<std::size_t>(usableCores(), 2, 9) - 1) {}

void PastedText::take(std::string_view bytes) {
    gathered_.append(bytes);
    std::size_t kept = 0;
    while (gathered_.size() - kept >= pieceSize_) {
        const std::size_t end = pieceEnd(std::string_view(gathered_).substr(kept));
        if (end == 0) {
            break;
        }
        keep(gathered_.substr(kept, end));
        kept += end;
    }
    // Erased once after the loop, so the remaining bytes move once and not for each piece.
    gathered_.erase(0, kept);
}

std::size_t PastedText::pieceEnd(std::string_view pending) {
    // The last byte may be a CR whose LF is still to come.
    const std::string_view known = pending.substr(0, pending.size() - 1);
    const auto isLineEnd = [](char byte) { return byte == '\r' || byte == '\n'; };
    const std::size_t first = std::min(pieceSize_, known.size());
    std::size_t after = 0;
    // Backwards, for the longest piece that fits: with a piece size of 4, "ab\ncd\ne" is cut after
    // "ab\n".
    for (std::size_t k = first; k > searched_; --k) {
        if (isLineEnd(known[k - 1])) {
            after = k;
            break;
        }
    }
    if (after == 0) {  // a line longer than a piece
        const std::size_t next = known.find_first_of("\r\n", std::max(searched_, first));
        if (next == std::string_view::npos) {
            // The next call resumes here, so a long line is not searched again from its start with
            // each run.
            searched_ = known.size();
            return 0;
        }
        after = next + 1;
    }
    // pending[after] exists, since after is at most known.size(), the index of the last pending
    // byte.
    if (pending[after - 1] == '\r' && pending[after] == '\n') {
        ++after;  // a pair stays whole
    }
    // The next pending bytes begin at this cut, so the old offset no longer applies.
    searched_ = 0;
    return after;
}

const LineList& PastedText::finish() {
    if (!gathered_.empty()) {
        keep(std::move(gathered_));
        gathered_.clear();
    }
    while (!making_.empty()) {
        LineList piece = making_.front().get();
        making_.pop_front();
        join(std::move(piece));
    }
    return lines_;
}

void PastedText::keep(std::string piece) {
    // Waiting for the oldest piece limits the threads and the bytes in flight, and keeps the
    // order. get rethrows what the making threw.
    if (making_.size() >= threads_) {
        LineList oldest = making_.front().get();
        making_.pop_front();
        join(std::move(oldest));
    }
    // Held by pointer, so the bytes are still at hand for the catch when no thread starts.
    auto bytes = std::make_shared<std::string>(std::move(piece));
    try {
        making_.push_back(std::async(std::launch::async,
                                     [bytes, this] { return made(std::move(*bytes), repair_); }));
    } catch (const std::system_error&) {  // no thread: made here, after those under way
        for (; !making_.empty(); making_.pop_front()) {
            join(making_.front().get());
        }
        join(made(std::move(*bytes), repair_));
    }
}

LineList PastedText::made(std::string piece, const Repair& repair) {
    // Repaired before the line ends are counted, as the repair may change the length.
    if (!isWellFormedUtf8(piece)) {
        piece = repair(piece);
    }
    const std::size_t lone = countLineEnds(piece).lone;
    std::string text = reservedText(piece.size() + lone);
    if (lone == 0) {
        text.assign(piece);
    } else {
        // Each lone CR or LF grows by one byte, so this is the exact size pairLineEnds fills.
        text.resize(piece.size() + lone);
        pairLineEnds(piece, text.data());
    }
    LineStartsFinder found;
    found.take(text, 0, text.size());
    LineList lines;
    lines.setText(std::move(text), std::move(found));
    return lines;
}

void PastedText::join(LineList piece) {
    made_ += piece.size();
    into_.checkRoomFor(made_);
    // Pieces before the last were cut after a line end, so lines_ ends with one whenever another
    // piece follows.
    if (lines_.empty()) {
        lines_ = std::move(piece);
    } else if (piece.endsWithLineEnd()) {
        lines_.appendList(piece);
    } else {
        lines_.replaceText(lines_.size(), 0, piece, 0, piece.size());  // the text's last line
    }
}

}  // namespace orvanta
