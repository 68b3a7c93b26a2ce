// A fuzz input read as a stream of edits: bytes, and short texts over an alphabet of eight
// characters, so that line ends and the characters around them come often.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvanta::fuzz {

class EditInput {
public:
    EditInput(const std::uint8_t* data, std::size_t size, const char (&alphabet)[8])
        : data_(data), size_(size), alphabet_(alphabet) {}
    bool done() const { return at_ >= size_; }
    // The next byte, 0 past the end.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Up to six characters of the alphabet.
    std::string text() {
        std::string text(byte() % 7, ' ');
        for (char& c : text) {
            c = alphabet_[byte() % 8];
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    const char* alphabet_;
    std::size_t at_ = 0;
};

}  // namespace orvanta::fuzz
