#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/editor_state.h"
#include "fileaccess/file_services.h"
#include "fileaccess/system_host_io.h"
#include "port/window_port.h"
#include "ui/list_mirror.h"

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvel::ui {

// The working window: the list of jam names, the name field, Update, the difference read-out and
// the menus. It holds no editing logic: each event runs one command of the core, and the core
// acts on the window through the WindowPort operations below.
class Form1 : public QMainWindow, public WindowPort {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);

  // Opens `path` as Open Track opens the file its dialog gives: for a file handed to the program
  // or dropped on the window. Asks first when unsaved changes would be lost.
  void OpenPath(const QString& path);

  void AskTrackFile(const std::string& filter) override;
  std::string TrackPath() override;
  void SetBusy(bool busy) override;
  void SetCaption(const std::string& caption) override;
  int16_t ShowMessage(const std::string& text, int16_t flags,
                      const std::optional<std::string>& title) override;
  void ListInsert(std::string_view text, int16_t index) override;
  void ListRemove(int16_t index) override;
  std::string_view ListItem(int16_t index) override;
  std::string ListSelectedText() override;
  int16_t ListSelectedIndex() override;
  std::string NameFieldText() override;
  void SetNameFieldText(const std::string& text) override;
  void FocusNameField() override;
  void SetDifferenceText(const std::string& text) override;
  void SetSaveEnabled(bool enabled) override;
  void SetUpdateVisible(bool visible) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls(QWidget* client);
  void BuildMenus();
  void SetTabOrder();
  void AddStandardKeys();
  // Open Track, from the dialog or, when `handed` is given, from that path without it.
  void Open(const std::optional<QString>& handed);
  void Save();
  void Update();
  // True when no accepted change to the names would be lost, or the user agrees to lose them.
  bool MayDiscardChanges();
  // Runs one command; a failure that reaches the window becomes a message, never a crash.
  template <typename Command>
  void Run(Command command);
  void OnListSelectionChanged();
  QFileDialog& TrackDialog(const QStringList& filters);

  class UserPointer;

  SystemHostIo io_;
  FileServices files_{io_};
  Editor editor_{*this, files_};

  QListWidget* list_ = nullptr;
  std::optional<ListMirror> names_;  // the entries of list_, made with it
  QLineEdit* nameField_ = nullptr;
  QLineEdit* difference_ = nullptr;
  QLabel* differenceLabel_ = nullptr;
  QPushButton* update_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* picture_ = nullptr;
  QAction* save_ = nullptr;
  QFileDialog* trackDialog_ = nullptr;  // Open Track's, once it was first asked for

  QString trackPath_;
  std::optional<QString> handedPath_;  // taken by the next AskTrackFile instead of the dialog
  bool namesChanged_ = false;          // accepted by Update since the last Open or Save
  bool busy_ = false;
};

}  // namespace quorvel::ui
