// Names of prime database files.
#pragma once

#include <string>
#include <string_view>

namespace orvanta {

// The database a fresh settings file names, looked for in the current folder.
inline constexpr const char* kDefaultDatabaseName = "0_100000.prv";

// The name a database is saved under: ".prv" is appended to whatever was chosen.
inline std::string savingName(std::string_view chosen) {
    return std::string(chosen) + ".prv";
}

}  // namespace orvanta
