// What the file system seam does alike on every system.
#include <cstdint>
#include <cstdio>

#include "files/file_system.h"

namespace orvanta::files {

std::string FileSave::temporaryPrefix(std::string_view name) {
    std::uint32_t hash = 2166136261u;  // FNV-1a: the same name gives the same prefix
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, ".orvanta-%08x-", static_cast<unsigned>(hash));
    return prefix;
}

}  // namespace orvanta::files
