// A fresh folder per test, removed afterwards, with helpers to put and read raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "error_print.h"
#include "text/error.h"

namespace orvanta::testing_support {

class TempFolder {
public:
    explicit TempFolder(
        const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::random_device random;
        do {
            path_ = base / ("orvanta-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    std::string put(const std::string& name, const std::string& bytes) const {
        std::string file = *this / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }

    std::string read(const std::string& name) const {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    int fileCount() const {
        return static_cast<int>(std::distance(std::filesystem::directory_iterator(path_),
                                              std::filesystem::directory_iterator()));
    }

private:
    std::filesystem::path path_;
};

// Runs the body with the current folder set to `folder`, as the program runs in its data folder.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// A failure as the tests compare it, also across a process boundary: its kind and values.
inline std::string failed(const Error& error) {
    return ::testing::PrintToString(error);
}
inline std::string cannotOpen(const std::string& path, const FileReason& reason) {
    return failed(Error(ErrorKind::CannotOpen, path, reason));
}
inline std::string cannotCreate(const std::string& path, const FileReason& reason) {
    return failed(Error(ErrorKind::CannotCreate, path, reason));
}

// What a failing call throws, or "no failure".
inline std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return failed(error);
    }
    return "no failure";
}

}  // namespace orvanta::testing_support
