// What a screen reader sees of the list control: its text, caret and selection counted in
// characters, its units by the rules every text control here shares, and the events that tell of
// a change.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/line_edit_model.h"

namespace orvanta {

class LineListEdit;

// Installs, once, the interface a screen reader gets for every list control.
void installLineListAccessibility();

void announceReplaced(LineListEdit* edit, const LineEditModel::Edit& change);
void announceCaret(LineListEdit* edit, bool selectionChanged);
void announceReadOnlyChanged(LineListEdit* edit);

}  // namespace orvanta
