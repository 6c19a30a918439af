#pragma once

#include "core/editor_state.h"

namespace quorvel {

// A click on a list entry: puts it into the name field and offers Update.
void SelectName(Editor& editor);

// Update: replaces the edited entry by the name field's text when it obeys the naming rules and
// keeps the running length difference; otherwise says the name is wrong and changes nothing.
// Returns whether the name was accepted.
bool UpdateName(Editor& editor);

}  // namespace quorvel
