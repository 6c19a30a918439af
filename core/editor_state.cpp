/*
 * Zeroes the length difference and shows it; Save goes off although a difference of 0 would
 * satisfy SaveOffered.
 */
#include "core/editor_state.h"

namespace quorvel {

void ResetEditFields(EditorState& state, WindowPort& window) {
  state.lengthDelta = 0;
  window.SetNameFieldText("");
  window.FocusNameField();
  window.SetSaveEnabled(false);
  window.SetUpdateVisible(false);
  window.SetDifferenceText(std::to_string(state.lengthDelta));
}

}  // namespace quorvel
