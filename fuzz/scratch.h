// Where the fuzz targets keep their scratch files: in memory where the system offers it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// A scratch file's bytes, written and read as they are, past the code under test.
inline void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace orvanta::fuzz
