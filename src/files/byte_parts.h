// A file's bytes given as runs that follow one another, as a list holds its text, or made run by
// run while they are written.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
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

// Takes one run of bytes; throws to stop the source.
using ByteSink = std::function<void(std::string_view)>;

// Bytes made as they are written: `produce` hands them to the sink in order, a run at a time, and
// may be asked again from the start when a save has to begin afresh.
struct ByteSource {
    std::function<void(const ByteSink&)> produce;
    std::optional<std::size_t> size;  // the total, where it is known before the bytes are made
};

inline ByteSource sourceOf(ByteParts parts) {
    return {[parts](const ByteSink& put) {
                for (std::string_view part : parts) {
                    put(part);
                }
            },
            totalSize(parts)};
}

// All the bytes of a source, for a target that must know their size before it takes any.
inline std::string gather(const ByteSource& source) {
    std::string bytes;
    source.produce([&bytes](std::string_view run) { bytes.append(run); });
    return bytes;
}

}  // namespace orvanta::files
