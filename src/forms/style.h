// The program's look: one style everywhere, with menu pictures at their drawn size.
#pragma once

namespace orvanta {

void applyProgramStyle();

}  // namespace orvanta
