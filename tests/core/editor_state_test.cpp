#include "core/editor_state.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "support/editor_fixture.h"
#include "support/example_track.h"

namespace quorvel::testing {
namespace {

using namespace std::string_literals;

class AfterAnEdit;

struct EditEnding {
  const char* label;
  void (AfterAnEdit::*command)();
  bool clearsTheEdit;
};

// A command after a.jam became abcd.jam. One that finishes the edit leaves the window ready for
// the next: name field empty and focused, difference counted from 0 again, Save disabled, Update
// hidden. One that fails leaves the edit where it was, so nothing typed is lost.
class AfterAnEdit : public EditorTest, public ::testing::WithParamInterface<EditEnding> {
 public:
  void Save() { SaveTrack(editor); }
  void SaveOntoAFullDisk() {
    io.Fail(HostCall::kPwrite, 1, ENOSPC);
    SaveTrack(editor);
  }
  void OpenAnotherTrack() { Open(MakeTrack(kBody + "z.jam\0"s + kTrailer, "other.DAT")); }
  void CancelOpenTrack() {
    window.dialogAnswers.push_back(std::nullopt);
    OpenTrack(editor);
  }
  void OpenAMissingFile() { Open(dir.Path("missing.DAT")); }
};

TEST_P(AfterAnEdit, TheEditIsClearedOnlyWhenFinished) {
  Open(MakeTrack(kExample));
  Edit(0, "abcd.jam");
  ASSERT_EQ(window.difference, "3");
  window.nameFieldFocused = false;  // the click on Update took the focus

  (this->*GetParam().command)();

  if (GetParam().clearsTheEdit) {
    EXPECT_EQ(window.nameField, "");
    EXPECT_TRUE(window.nameFieldFocused);
    EXPECT_EQ(window.difference, "0");
    EXPECT_FALSE(window.saveEnabled);
    EXPECT_FALSE(window.updateVisible);
  } else {
    EXPECT_EQ(window.nameField, "abcd.jam");
    EXPECT_EQ(window.difference, "3");
    EXPECT_TRUE(window.saveEnabled);
    EXPECT_TRUE(window.updateVisible);
  }
  // The next edit counts on from what the window showed.
  Edit(0, "x" + window.names().at(0));
  EXPECT_EQ(window.difference, GetParam().clearsTheEdit ? "1" : "4");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AfterAnEdit,
    ::testing::Values(EditEnding{"Saved", &AfterAnEdit::Save, true},
                      EditEnding{"AnotherTrackListed", &AfterAnEdit::OpenAnotherTrack, true},
                      EditEnding{"SaveFailed", &AfterAnEdit::SaveOntoAFullDisk, false},
                      EditEnding{"OpenTrackCancelled", &AfterAnEdit::CancelOpenTrack, false},
                      EditEnding{"MissingFileChosen", &AfterAnEdit::OpenAMissingFile, false}),
    [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace quorvel::testing
