#pragma once

#include <cstdint>
#include <string>

#include "core/prepend_text.h"
#include "core/track_origin.h"
#include "fileaccess/file_services.h"
#include "port/window_port.h"

namespace quorvel {

// What the commands carry from one to the next. Positions are 1-based byte positions in the
// track file; texts hold one file byte per character.
struct EditorState {
  std::string byteCell;      // transfer cell of one-byte record reads and writes
  int32_t bytePos = 0;       // scan: next byte to examine; save: last byte written
  int32_t fileLen = 0;       // length of the track file when it was opened
  int16_t fileNum = 0;       // handle of the open track file, 0 when none
  int16_t nameCount = 0;     // entries in the list
  PrependText runText;       // run the scan is collecting
  std::string runTail;       // last four characters of a run that has just ended
  std::string trailer;       // the last four bytes of the file, in file order
  int16_t bytesSeen = 0;     // bytes the scan has examined
  int16_t editIndex = 0;     // list index of the entry being edited
  int32_t firstNamePos = 0;  // first character of the first jam name
  int32_t runStartPos = 0;   // first character of the current run
  int16_t missCount = 0;     // run ends since the scan last accepted a name
  std::string separator;     // the byte just before the trailer
  int16_t oldNameLen = 0;    // length of the edited entry when selected or last accepted
  int16_t newNameLen = 0;    // length of the edited name being applied
  int16_t lengthDelta = 0;   // sum of length changes since the last open or save
};

// What Open Track does with a save of the file that was cut short.
enum class OnInterruptedSave {
  kFinishOrUndo,  // mends the file first, then lists its names
  kReport,        // only reports it: for commands that never write
};

// The main window's editing session: its state and the services the commands reach through.
struct Editor {
  Editor(WindowPort& windowPort, FileServices& fileServices)
      : window(windowPort), files(fileServices) {}

  EditorState state;
  TrackOrigin origin;
  OnInterruptedSave onInterruptedSave = OnInterruptedSave::kFinishOrUndo;
  WindowPort& window;
  FileServices& files;
};

// Where Save writes from: the offset, counted from 0, of the leading separator just before the
// first name. As a 1-based position it is the byte before that separator.
inline int64_t LeadingSeparatorOffset(const EditorState& state) {
  return int64_t{state.firstNamePos} - 2;
}

// Clears the edit: difference 0, name field empty and focused, Save disabled, Update hidden.
void ResetEditFields(EditorState& state, WindowPort& window);

}  // namespace quorvel
