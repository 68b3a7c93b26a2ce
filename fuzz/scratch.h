// Where the fuzz targets keep their scratch files: in memory where the system offers it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace orvanta::fuzz {

inline std::string scratchPath(const std::string& name) {
#ifdef _WIN32
    const std::u8string temporary = std::filesystem::temp_directory_path().u8string();
    const std::string folder(temporary.begin(), temporary.end());
#else
    const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
#endif
    return folder + "orvanta-fuzz-" + std::to_string(::getpid()) + "-" + name;
}

}  // namespace orvanta::fuzz
