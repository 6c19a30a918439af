#pragma once

#include <cstdint>
#include <string>

#include "core/editor_state.h"

namespace quorvel {

// A click on a list entry: puts it into the name field and offers Update.
void SelectName(Editor& editor);

// Update: replaces the edited entry by the name field's text when it obeys the naming rules and
// keeps the running length difference; otherwise says the name is wrong and changes nothing.
// Returns whether the name was accepted.
bool UpdateName(Editor& editor);

// Whether Save Track is offered: while the names have not become shorter in total.
bool SaveOffered(const EditorState& state);

struct EditOutcome {
  bool accepted = false;     // the name obeyed the rules and replaced the entry
  bool saveOffered = false;  // as the window's Save Track would be after it
};

// An edit made from outside the window (a command line, a test): a click on entry `index`, the
// name typed into the name field, then Update, each as in the window.
EditOutcome EditName(Editor& editor, int16_t index, const std::string& name);

}  // namespace quorvel
