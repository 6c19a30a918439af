/*
 * Carries an edit from the list's selection through the name field and back into the list.
 * SelectName must run before UpdateName, which replaces the entry at the index it stored and
 * measures against the length it stored.
 */
#include "core/name_editing.h"

#include "core/checked16.h"
#include "core/naming_rules.h"

namespace quorvel {

void SelectName(Editor& editor) {
  EditorState& s = editor.state;
  WindowPort& window = editor.window;
  window.SetUpdateVisible(true);
  window.SetNameFieldText(window.ListSelectedText());
  s.editIndex = window.ListSelectedIndex();
  s.oldNameLen = To16(static_cast<long long>(window.ListSelectedText().size()));
}

bool UpdateName(Editor& editor) {
  EditorState& s = editor.state;
  WindowPort& window = editor.window;
  const std::string name = window.NameFieldText();
  // A name or a difference that no longer fits the 16-bit counters is refused like a wrong name.
  const auto newLength = Fit16(static_cast<long long>(name.size()));
  // Summed in long long so that Fit16 sees the true value: from a difference of 2, replacing 9
  // characters by 7 gives 0.
  const auto newDelta =
      newLength ? Fit16(static_cast<long long>(s.lengthDelta) + *newLength - s.oldNameLen)
                : std::nullopt;
  if (!IsValidJamName(name) || !newDelta) {
    window.ShowMessage("The string " + name + " is wrong.", message_box::kOk, std::nullopt);
    return false;
  }
  s.newNameLen = *newLength;
  window.ListRemove(s.editIndex);
  window.ListInsert(name, s.editIndex);
  s.lengthDelta = *newDelta;
  window.SetDifferenceText(std::to_string(s.lengthDelta));
  // The accepted name becomes the baseline, so another Update without a new click counts only its
  // own change.
  s.oldNameLen = s.newNameLen;
  window.SetSaveEnabled(SaveOffered(s));
  return true;
}

bool SaveOffered(const EditorState& state) {
  return state.lengthDelta >= 0;
}

EditOutcome EditName(Editor& editor, int16_t index, const std::string& name) {
  editor.window.ListItem(index);
  SelectName(editor);
  // Typed after SelectName, which overwrites the field with the entry's old text.
  editor.window.SetNameFieldText(name);
  const bool accepted = UpdateName(editor);
  return {accepted, SaveOffered(editor.state)};
}

}  // namespace quorvel
