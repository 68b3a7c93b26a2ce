#include "text/line_list.h"

#include <algorithm>
#include <cstring>

#include "text/error.h"

namespace orvanta {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}

std::size_t LineList::lineEnd(std::size_t i) const {
    if (i + 1 < starts_.size()) {
        return starts_[i + 1] - kLineEnd.size();
    }
    return endsWithLineEnd() ? size_ - kLineEnd.size() : size_;
}

std::string_view LineList::line(int i) const {
    if (i < 0 || i >= count()) {
        return {};
    }
    std::size_t start = starts_[i];
    return std::string_view(text_.data() + start, lineEnd(i) - start);
}

void LineList::checkRoom(std::size_t extra) const {
    if (size_ + extra > kCapacity) {
        throw Error(kCapacityMessage);
    }
}

char* LineList::extend(std::size_t n) {
    if (size_ + n > text_.size()) {
        text_.resize(std::max({size_ + n, 2 * text_.size(), std::size_t{64}}));
    }
    char* place = text_.data() + size_;
    size_ += n;
    return place;
}

namespace {
void copyLine(char* place, std::string_view line) {
    std::memcpy(place, line.data(), line.size());
}
void copyLineEnd(char* place) {
    place[0] = '\r';
    place[1] = '\n';
}
}  // namespace

void LineList::append(std::string_view line) {
    checkRoom(line.size() + kLineEnd.size());
    if (size_ == 0 || endsWithLineEnd()) {
        starts_.push_back(static_cast<std::uint32_t>(size_));
        char* place = extend(line.size() + kLineEnd.size());
        copyLine(place, line);
        copyLineEnd(place + line.size());
    } else {
        copyLineEnd(extend(kLineEnd.size()));
        if (!line.empty()) {
            starts_.push_back(static_cast<std::uint32_t>(size_));
            copyLine(extend(line.size()), line);
        }
    }
    notify();
}

void LineList::shiftStarts(std::size_t from, std::ptrdiff_t delta) {
    for (std::size_t k = from; k < starts_.size(); ++k) {
        starts_[k] = static_cast<std::uint32_t>(starts_[k] + delta);
    }
}

// A last line without a line end that became empty is no line at all in the text.
void LineList::dropEmptyUnterminatedTail() {
    if (!starts_.empty() && starts_.back() == size_ && !endsWithLineEnd()) {
        starts_.pop_back();
    }
}

void LineList::replace(int i, std::string_view line) {
    if (i >= 0 && i < count()) {
        std::size_t start = starts_[i];
        std::size_t length = lineEnd(i) - start;
        if (std::string_view(text_.data() + start, length) == line) {
            return;
        }
        if (line.size() > length) {
            checkRoom(line.size() - length);
        }
        text_.resize(size_);
        text_.replace(start, length, line);
        size_ = text_.size();
        shiftStarts(i + 1,
                    static_cast<std::ptrdiff_t>(line.size()) - static_cast<std::ptrdiff_t>(length));
        dropEmptyUnterminatedTail();
        notify();
    } else if (i == count() && (size_ == 0 || endsWithLineEnd()) && !line.empty()) {
        checkRoom(line.size());
        starts_.push_back(static_cast<std::uint32_t>(size_));
        copyLine(extend(line.size()), line);
        notify();
    }
}

void LineList::remove(int i) {
    if (i < 0 || i >= count()) {
        return;
    }
    std::size_t start = starts_[i];
    std::size_t end = i + 1 < count() ? starts_[i + 1] : size_;
    std::memmove(text_.data() + start, text_.data() + end, size_ - end);
    size_ -= end - start;
    starts_.erase(starts_.begin() + i);
    shiftStarts(i, -static_cast<std::ptrdiff_t>(end - start));
    notify();
}

void LineList::replaceText(std::size_t offset, std::size_t length, std::string_view replacement) {
    offset = std::min(offset, size_);
    length = std::min(length, size_ - offset);
    if (text().substr(offset, length) == replacement) {
        return;
    }
    if (replacement.size() > length) {
        checkRoom(replacement.size() - length);
    }
    // Lines are found again from the one before the change on: a removed line end joins it.
    const auto first = static_cast<std::size_t>(std::max(0, lineAt(offset) - 1));
    std::size_t start = first < starts_.size() ? starts_[first] : 0;
    text_.resize(size_);
    text_.replace(offset, length, replacement);
    size_ = text_.size();
    starts_.resize(std::min(starts_.size(), first));
    while (start < size_) {
        starts_.push_back(static_cast<std::uint32_t>(start));
        const std::size_t end = text().find(kLineEnd, start);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + kLineEnd.size();
    }
    notify();
}

int LineList::lineAt(std::size_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    if (after == starts_.begin()) {
        return 0;
    }
    const int i = static_cast<int>(after - starts_.begin()) - 1;
    return offset <= lineEnd(static_cast<std::size_t>(i)) ? i : i + 1;
}

std::size_t LineList::lineStart(int i) const {
    return i >= 0 && i < count() ? starts_[static_cast<std::size_t>(i)] : size_;
}

void LineList::clear() {
    size_ = 0;
    starts_.clear();
}

void LineList::assign(const LineList& other) {
    if (&other == this) {
        LineList copy = other;
        assign(copy);
        return;
    }
    clear();
    reserve(other.size_ + kLineEnd.size(), other.starts_.size());
    for (int i = 0; i < other.count(); ++i) {
        append(other.line(i));
    }
}

void LineList::reserve(std::size_t characters, std::size_t lines) {
    if (size_ + characters > text_.size()) {
        text_.resize(size_ + characters);
    }
    starts_.reserve(starts_.size() + lines);
}

std::string normalizeLineEnds(std::string_view text) {
    std::size_t loneEnds = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\r' ? !(k + 1 < text.size() && text[k + 1] == '\n')
                            : text[k] == '\n' && !(k > 0 && text[k - 1] == '\r')) {
            ++loneEnds;
        }
    }
    if (text.size() + loneEnds > LineList::kCapacity) {
        throw Error(LineList::kCapacityMessage);
    }
    std::string result;
    result.reserve(text.size() + loneEnds);
    for (std::size_t k = 0; k < text.size(); ++k) {
        char c = text[k];
        if (c == '\r') {
            result += kLineEnd;
            if (k + 1 < text.size() && text[k + 1] == '\n') {
                ++k;
            }
        } else if (c == '\n') {
            result += kLineEnd;
        } else {
            result += c;
        }
    }
    return result;
}

bool LineList::setText(std::string_view newText) {
    std::string normalized = normalizeLineEnds(newText);
    if (normalized == text()) {
        return false;
    }
    std::vector<std::uint32_t> starts;
    std::size_t start = 0;
    while (start < normalized.size()) {
        starts.push_back(static_cast<std::uint32_t>(start));
        std::size_t end = normalized.find(kLineEnd, start);
        if (end == std::string::npos) {
            break;
        }
        start = end + kLineEnd.size();
    }
    text_ = std::move(normalized);
    size_ = text_.size();
    starts_ = std::move(starts);
    notify();
    return true;
}

}  // namespace orvanta
