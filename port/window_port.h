#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// Message box flags and answers: the numbers that message flags have always had on the desktop
// this editor comes from. The low three bits choose the buttons, the next three the icon.
namespace message_box {
inline constexpr int16_t kButtons = 0x7;
inline constexpr int16_t kIcon = 0x70;

inline constexpr int16_t kOk = 0;
inline constexpr int16_t kOkCancel = 1;
inline constexpr int16_t kRetryCancel = 5;
inline constexpr int16_t kExclamation = 48;
inline constexpr int16_t kInformation = 64;

inline constexpr int16_t kAnswerOk = 1;
inline constexpr int16_t kAnswerCancel = 2;
inline constexpr int16_t kAnswerAbort = 3;
inline constexpr int16_t kAnswerRetry = 4;
inline constexpr int16_t kAnswerIgnore = 5;
}  // namespace message_box

// The title of message boxes that bring none of their own.
inline constexpr const char* kApplicationTitle = "QUORVEL";

// Everything the editing logic may do to the main window. Texts are byte strings; messages and
// paths are UTF-8. An operation that fails throws Failure.
class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // Shows the open-file dialog; throws Failure(kCancelled) when the user cancels.
  virtual void AskTrackFile(const std::string& filter) = 0;
  virtual std::string TrackPath() = 0;
  virtual void SetBusy(bool busy) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  // Without a title the box carries the application title.
  virtual int16_t ShowMessage(const std::string& text, int16_t flags,
                              const std::optional<std::string>& title) = 0;
  virtual void ListInsert(std::string_view text, int16_t index) = 0;
  virtual void ListRemove(int16_t index) = 0;
  // Selects entry `index`, or none for -1, and gives its text; the text stays valid until the
  // next call, so reading a long list back copies nothing per entry.
  virtual std::string_view ListItem(int16_t index) = 0;
  virtual std::string ListSelectedText() = 0;
  virtual int16_t ListSelectedIndex() = 0;
  virtual std::string NameFieldText() = 0;
  virtual void SetNameFieldText(const std::string& text) = 0;
  virtual void FocusNameField() = 0;
  virtual void SetDifferenceText(const std::string& text) = 0;
  virtual void SetSaveEnabled(bool enabled) = 0;
  virtual void SetUpdateVisible(bool visible) = 0;

  // Whether the edits stay in front of the user after a command ends, so that saving again is
  // something the user can do. A front end that ends with each command keeps none.
  virtual bool KeepsEdits() const { return true; }

  // A message of the file error table, for the failure `failureCode`: the window shows the table's
  // text; a front end that speaks its own words says the failure in them.
  virtual int16_t ShowFileError(int16_t failureCode, const std::string& text, int16_t flags,
                                const std::string& title) {
    (void)failureCode;
    return ShowMessage(text, flags, title);
  }

  // Whether a path is refused for the characters the window's paths never hold. A front end that
  // takes paths as the user gives them, as a shell passes them, opens any path the system can.
  virtual bool TestsPathCharacters() const { return true; }

  // Open Track found no ordinary file at the path. The window shows `asTold`, what it has always
  // said then; a front end that can be more exact says what is there instead (`somethingThere`:
  // a folder, a FIFO or a device rather than nothing).
  virtual void TellNoOrdinaryFile(const std::string& asTold, bool somethingThere) {
    (void)somethingThere;
    ShowMessage(asTold, message_box::kOk, std::nullopt);
  }
};

// A message with the exclamation icon and an OK button, under the application title: how the
// commands tell the user why something was not done.
inline void ShowWarning(WindowPort& window, const std::string& text) {
  window.ShowMessage(text, message_box::kExclamation | message_box::kOk, std::nullopt);
}

}  // namespace quorvel
