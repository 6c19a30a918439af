/*
 * Lets a test drive an editor in single calls, while its file services run over a FailingHostIo
 * that the test can tell to fail.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/editor_state.h"
#include "core/name_editing.h"
#include "core/open_track.h"
#include "core/tail_write_back.h"
#include "support/failing_host_io.h"
#include "support/fake_window.h"
#include "support/temp_dir.h"

namespace quorvel::testing {

// An editor on a fake window and real files in a fresh folder.
class EditorTest : public ::testing::Test {
 protected:
  std::string MakeTrack(const std::string& bytes, const std::string& name = "track.DAT") {
    return dir.Write(name, bytes);
  }
  void Open(const std::string& path) {
    window.dialogAnswers.push_back(path);
    OpenTrack(editor);
  }
  void Edit(int index, const std::string& name) {
    EditName(editor, static_cast<int16_t>(index), name);
  }
  EditorState& state() { return editor.state; }

  // The order of these members matters: `files` is built on `io`, and `editor` on `window` and
  // `files`, so each must come after what it refers to.
  TempDir dir;
  FailingHostIo io;
  FileServices files{io};
  FakeWindow window;
  Editor editor{window, files};
};

}  // namespace quorvel::testing
