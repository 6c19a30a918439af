#include "core/editor_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_window.h"

namespace quorvel::testing {
namespace {

TEST(ResetEditFields, ClearsTheEditInOrder) {
  FakeWindow window;
  EditorState state;
  state.lengthDelta = -3;
  window.nameField = "abc.jam";
  window.saveEnabled = true;
  window.updateVisible = true;
  window.difference = "-3";

  ResetEditFields(state, window);

  EXPECT_EQ(state.lengthDelta, 0);
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"SetNameFieldText", "FocusNameField", "SetSaveEnabled(false)",
                                      "SetUpdateVisible(false)", "SetDifferenceText"}));
  EXPECT_EQ(window.nameField, "");
  EXPECT_TRUE(window.nameFieldFocused);
  EXPECT_EQ(window.difference, "0");
}

}  // namespace
}  // namespace quorvel::testing
