#include "text/pasted_text.h"

#include <algorithm>
#include <utility>

#include "text/line_edit_model.h"

namespace orvanta {

std::size_t PastedText::pieceSize_ = std::size_t{1} << 20;

std::size_t PastedText::setPieceSize(std::size_t bytes) {
    return std::exchange(pieceSize_, std::max<std::size_t>(bytes, 2));
}

bool isWellFormedUtf8(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = at + bytes.size();
    while (at < end) {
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

PastedText::PastedText(const LineEditModel& into, Repair repair)
    : into_(into), repair_(std::move(repair)) {}

void PastedText::take(std::string_view bytes) {
    gathered_.append(bytes);
    while (gathered_.size() >= pieceSize_) {
        // After the last line end whose pair is known: a CR as the last byte may still be
        // followed by its LF.
        std::size_t after = gathered_.size() - 1;
        while (after > searched_ && gathered_[after - 1] != '\r' && gathered_[after - 1] != '\n') {
            --after;
        }
        if (after == searched_) {
            searched_ = gathered_.size() - 1;  // one long line so far
            return;
        }
        const bool pair = gathered_[after - 1] == '\r' && gathered_[after] == '\n';
        keep(after + (pair ? 1 : 0));
    }
}

const LineList& PastedText::finish() {
    if (!gathered_.empty()) {
        keep(gathered_.size());
    }
    return lines_;
}

void PastedText::keep(std::size_t end) {
    const std::string_view piece(gathered_.data(), end);
    std::string text;
    if (isWellFormedUtf8(piece)) {
        text.reserve(normalizedSize(piece));
        text.assign(piece);
    } else {
        text = repair_(piece);
        text.reserve(normalizedSize(text));
    }
    made_ += normalizedSize(text);
    into_.checkRoomFor(made_);
    LineList lines;
    lines.setText(std::move(text));  // its lone line ends become pairs in place
    if (lines_.empty()) {
        lines_ = std::move(lines);
    } else if (lines.endsWithLineEnd()) {
        lines_.appendList(lines);
    } else {
        lines_.replaceText(lines_.size(), 0, lines, 0, lines.size());  // the text's last line
    }
    gathered_.erase(0, end);
    searched_ = 0;
}

}  // namespace orvanta
