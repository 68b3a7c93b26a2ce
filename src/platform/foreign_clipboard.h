// The clipboard or the primary selection of another program, read straight from the windowing
// system a run at a time as it arrives, where the system lets a program do so. Qt's own reading
// gathers the whole text, then makes a UTF-16 copy of it and a UTF-8 copy of that; this hands the
// owner's bytes on as they come.
#pragma once

#include <QClipboard>

#include <functional>
#include <string_view>

namespace orvanta {

// Hands the text that another program holds to `take` in runs, as that program gives it in UTF-8
// (a byte-order mark at its start and one NUL at its end left out, as Qt reads it). Returns false,
// having taken nothing, where it cannot be read so: no such system, the text is this program's,
// or its owner gives no UTF-8 text. A transfer that stops halfway ends the paste quietly.
bool readForeignText(QClipboard::Mode mode, const std::function<void(std::string_view)>& take);

}  // namespace orvanta
