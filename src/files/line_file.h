// Loading a line list from a text file and saving it to one.
#pragma once

#include <string>

#include "text/line_list.h"

namespace orvanta {

// Replaces the list's content by the file's lines (every line end read as CR LF). Loading the very
// text the list holds changes nothing and notifies nothing. Returns whether the list changed.
// Throws Error("Cannot open file \"<full path>\". <reason>") and leaves the list as it was when the
// file cannot be read, or Error(LineList::kCapacityMessage) when it is larger than a list holds.
bool loadLines(LineList& list, const std::string& path);

// Writes the list's text byte for byte into the file, replacing it. The text goes into a new file
// beside the target that is renamed over it only once all of it is written, so a failure leaves the
// old file whole. Throws Error("Cannot create file \"<full path>\". <reason>") when the file cannot
// be created and Error("Stream write error") when writing stops short.
void saveLines(const LineList& list, const std::string& path);

// Whether a file (not a folder) of that name exists.
bool fileExists(const std::string& path);

// The path made absolute against the current folder, as the file messages name it.
std::string fullPath(const std::string& path);

}  // namespace orvanta
