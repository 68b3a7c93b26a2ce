// A file's bytes given as runs that follow one another, as a list holds its text.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace orvanta::files {

using ByteParts = std::span<const std::string_view>;

inline std::size_t totalSize(ByteParts parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) {
        size += part.size();
    }
    return size;
}

// Writes each part with `write` (one system's whole-write of one run); false at the first failure.
template <class Handle, class Write>
bool writeEach(Handle file, ByteParts parts, Write write) {
    for (std::string_view part : parts) {
        if (!write(file, part)) {
            return false;
        }
    }
    return true;
}

}  // namespace orvanta::files
