#include "ui/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/name_editing.h"
#include "core/open_track.h"
#include "core/tail_write_back.h"
#include "port/failure.h"
#include "ui/list_box.h"
#include "ui/message_box.h"
#include "ui/path_bytes.h"
#include "ui/picture_box.h"
#include "ui/program.h"
#ifdef Q_OS_WIN
#include "ui/save_shutdown_reason.h"
#endif
#include "ui/twips_layout.h"

namespace quorvel::ui {
namespace {

constexpr int kNameFieldTypingLimit = 256;
constexpr int kDifferenceTypingLimit = 1000;

// The typing limit binds the user only: a longer text from the list may be kept and shortened,
// never lengthened again by typing.
void KeepTypingLimitFor(QLineEdit* field, qsizetype textLength) {
  field->setMaxLength(std::max<int>(kNameFieldTypingLimit, static_cast<int>(textLength)));
}

QString FromBytes(const std::string& text) {
  return QString::fromUtf8(text);
}
std::string ToBytes(const QString& text) {
  return text.toUtf8().toStdString();
}

// "Description|pattern|Description|pattern" as Qt's name filters, "Description (pattern)".
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = FromBytes(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString pattern = QStringLiteral("(%1)").arg(parts[i + 1]);
    filters << (parts[i].endsWith(pattern) ? parts[i] : parts[i] + QLatin1Char(' ') + pattern);
  }
  return filters;
}

// Qt reads "[*]" in a window title as the modified-document marker; doubled, it stays literal.
QString LiteralTitle(const QString& text) {
  QString title = text;
  return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// The one local file that a drag carries, or nothing: several files, a folder, a remote URL or
// text are not for this window.
std::optional<std::string> DraggedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1)
    return std::nullopt;
  const QUrl url = data->urls().constFirst();
  if (!url.isLocalFile())
    return std::nullopt;
  const std::string path = LocalFilePath(url);
  std::error_code error;
  if (std::filesystem::is_directory(path, error))
    return std::nullopt;
  return path;
}

void Place(QWidget* widget, const char* name, const QRect& geometry) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
}

}  // namespace

Form1::Form1(QWidget* parent) : QMainWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quorvel Editor"));
  auto* client = new QWidget(this);
  client->setFixedSize(Px(8055), Px(5310));
  client->setFont(DialogFont(8.25, true));
  setCentralWidget(client);
  BuildControls(client);
  BuildMenus();
  SetTabOrder();
  AddStandardKeys();
  setAcceptDrops(true);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(Px(960), Px(1260));
  nameField_->setFocus();
}

void Form1::BuildControls(QWidget* client) {
  list_ = new ListBox(client);
  Place(list_, "List1", TwipsRect(360, 240, 3495, 4740));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(true);
  names_.emplace(*list_);
  list_->setAccessibleName(tr("Jam names"));
  connect(list_, &QListWidget::itemSelectionChanged, this, &Form1::OnListSelectionChanged);

  nameField_ = new QLineEdit(client);
  Place(nameField_, "FieldBoxes(0)", TwipsRect(4200, 3120, 3615, 375));
  nameField_->setAlignment(Qt::AlignRight);
  nameField_->setMaxLength(kNameFieldTypingLimit);
  nameField_->setFont(DialogFont(9.75, true));
  nameField_->setAccessibleName(tr("Jam name"));
  nameField_->setAcceptDrops(false);  // a drop anywhere on the window means a file to open
  connect(nameField_, &QLineEdit::textEdited, this,
          [this](const QString& text) { KeepTypingLimitFor(nameField_, text.size()); });

  difference_ = new QLineEdit(QStringLiteral("0"), client);
  Place(difference_, "FieldBoxes(1)", TwipsRect(6480, 3720, 855, 375));
  difference_->setFrame(false);
  difference_->setReadOnly(true);
  difference_->setAlignment(Qt::AlignRight);
  difference_->setMaxLength(kDifferenceTypingLimit);
  difference_->setFont(DialogFont(9.75, true));
  QPalette buttonFace = difference_->palette();
  buttonFace.setColor(QPalette::Base, buttonFace.color(QPalette::Button));
  difference_->setPalette(buttonFace);
  difference_->setAccessibleName(tr("String Difference"));
  difference_->setAcceptDrops(false);

  differenceLabel_ = new QLabel(tr("String Difference"), client);
  Place(differenceLabel_, "label1", TwipsRect(4560, 3720, 1695, 375));
  differenceLabel_->setTextFormat(Qt::PlainText);
  differenceLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // as the classic labels draw
  differenceLabel_->setBuddy(difference_);

  update_ = new QPushButton(tr("Update"), client);
  Place(update_, "AggButton", TwipsRect(5160, 4440, 1695, 495));
  update_->setAutoDefault(false);
  update_->setVisible(false);
  connect(update_, &QPushButton::clicked, this, &Form1::Update);

  title_ = new QLabel(QStringLiteral("Ostrel Quorvel Editor V 1.1"), client);
  Place(title_, "Label2", TwipsRect(4305, 2400, 3405, 300));
  title_->setTextFormat(Qt::PlainText);
  title_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  title_->setFont(DialogFont(12, true));
  QPalette blue = title_->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  title_->setPalette(blue);
  title_->adjustSize();

  picture_ = new PictureBox(client);
  Place(picture_, "Picture1", TwipsRect(4320, 240, 3375, 1815));
  picture_->setPixmap(ScreenPixmap(QStringLiteral(":/picture.bmp")));
  picture_->setAccessibleName(tr("Quorvel Editor picture"));
}

void Form1::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  QAction* open = file->addAction(tr("&Open Track"));
  open->setObjectName(QStringLiteral("mnuOpen"));
  connect(open, &QAction::triggered, this, [this] { Open(std::nullopt); });
  save_ = file->addAction(tr("&Save Track"));
  save_->setObjectName(QStringLiteral("mnuSave"));
  save_->setEnabled(false);
  connect(save_, &QAction::triggered, this, &Form1::Save);
  QAction* end = file->addAction(tr("&End"));
  end->setObjectName(QStringLiteral("mnuEnd"));
  connect(end, &QAction::triggered, this, &QWidget::close);

  QMenu* about = menuBar()->addMenu(tr("&?"));
  about->setObjectName(QStringLiteral("mnuInf"));
  about->setAccessibleName(tr("Help"));
  QAction* info = about->addAction(tr("&Info"));
  info->setObjectName(QStringLiteral("mnuInfo"));
  connect(info, &QAction::triggered, this, [] { ShowAboutWindow(); });
}

// By tab index: the name field 0, the list 1, Update 2, the picture 3 and the read-out 5. The
// labels (4 and 6) take no focus.
void Form1::SetTabOrder() {
  setTabOrder(nameField_, list_);
  setTabOrder(list_, update_);
  setTabOrder(update_, picture_);
  setTabOrder(picture_, difference_);
}

// The keys every desktop program answers to. They are the window's own, not the menu items', so
// the menus keep their look, and none acts while a dialog or box is open.
void Form1::AddStandardKeys() {
  const auto add = [this](QKeyCombination keys, auto action) {
    connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this, action);
  };
  add(Qt::CTRL | Qt::Key_O, [this] { Open(std::nullopt); });
  add(Qt::CTRL | Qt::Key_S, [this] { save_->trigger(); });  // nothing while Save is disabled
  add(Qt::CTRL | Qt::Key_Q, [this] { close(); });
}

void Form1::OpenPath(const std::string& path) {
  Open(WholePath(path));
}

void Form1::OpenPath(const QString& path) {
  OpenPath(PathFromDialog(path));
}

void Form1::Open(const std::optional<std::string>& handed) {
  if (!MayDiscardChanges())
    return;
  handedPath_ = handed;
  Run([this](Editor& editor) {
    if (OpenTrack(editor).listReplaced)
      namesChanged_ = false;
  });
  handedPath_.reset();
}

void Form1::Save() {
#ifdef Q_OS_WIN
  const SaveShutdownReason shutdownReason(*this);
#endif
  Run([this](Editor& editor) {
    if (SaveTrack(editor).outcome == SaveOutcome::kSaved)
      namesChanged_ = false;
  });
}

void Form1::Update() {
  Run([this](Editor& editor) {
    const int16_t index = editor.state.editIndex;
    const auto& entries = names_->names().entries();
    const bool known = index >= 0 && static_cast<std::size_t>(index) < entries.size();
    const std::string before = known ? std::string(entries[index]) : std::string();
    if (UpdateName(editor) && (!known || NameFieldText() != before))
      namesChanged_ = true;
  });
}

bool Form1::MayDiscardChanges() {
  if (!namesChanged_)
    return true;
  return ShowMessage("The names of " + editor_.origin.path +
                         " were changed and not saved. Discard the changes?",
                     message_box::kExclamation | message_box::kOkCancel,
                     std::nullopt) == message_box::kAnswerOk;
}

// End, the title bar's close button, Alt+F4 and a logout all come here.
void Form1::closeEvent(QCloseEvent* event) {
  if (MayDiscardChanges())
    event->accept();
  else
    event->ignore();
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
  if (DraggedFile(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

// Opened once the drop is over, so the program that dragged is not kept waiting on our questions.
void Form1::dropEvent(QDropEvent* event) {
  const std::optional<std::string> path = DraggedFile(event->mimeData());
  if (!path) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  QTimer::singleShot(0, this, [this, file = *path] { OpenPath(file); });
}

// What a command returns is for front ends without a window: this one has shown it already.
template <typename Command>
void Form1::Run(Command command) {
  try {
    command(editor_);
  } catch (const Failure& failure) {
    ShowWarning(*this, failure.what());
  }
  names_->Show();
}

void Form1::OnListSelectionChanged() {
  names_->TakeUserSelection();
  if (ListSelectedIndex() >= 0)
    Run(&SelectName);
}

// The pointer is the user's again while a modal dialog or box waits for an answer; the hourglass
// comes back when it closes.
class Form1::UserPointer {
 public:
  explicit UserPointer(Form1& window) : window_(window), wasBusy_(window.busy_) {
    window_.SetBusy(false);
  }
  ~UserPointer() { window_.SetBusy(wasBusy_); }
  UserPointer(const UserPointer&) = delete;
  UserPointer& operator=(const UserPointer&) = delete;

 private:
  Form1& window_;
  bool wasBusy_;
};

void Form1::AskTrackFile(const std::string& filter) {
  if (handedPath_) {
    trackPath_ = *std::exchange(handedPath_, std::nullopt);
    return;
  }
  QFileDialog& dialog = TrackDialog(NameFilters(filter));
  if (!trackPath_.empty()) {
    const QFileInfo last(QFile::decodeName(QByteArray::fromStdString(trackPath_)));
    dialog.setDirectory(last.absolutePath());
    dialog.selectFile(last.fileName());
  }
  names_->Show();
  bool chosen = false;
  {
    const UserPointer pointer(*this);
    chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  }
  if (!chosen)
    throw Failure(failure_code::kCancelled);
  trackPath_ = PathFromDialog(dialog.selectedFiles().constFirst());
}

// Built at the first Open Track and kept with the window: building one decodes all its icons,
// which cost three times what the open itself does. Qt's own dialog matches patterns regardless
// of case, so "*.DAT" also lists "a.dat". It returns any name typed, existing or not, for Open
// Track to check; a typed folder opens that folder. Windows users get the system's dialog.
QFileDialog& Form1::TrackDialog(const QStringList& filters) {
  if (!trackDialog_) {
    trackDialog_ = new QFileDialog(this);
#ifndef Q_OS_WIN
    trackDialog_->setOption(QFileDialog::DontUseNativeDialog);
#endif
    trackDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    trackDialog_->setWindowModality(Qt::ApplicationModal);
  }
  if (trackDialog_->nameFilters() != filters)
    trackDialog_->setNameFilters(filters);
  return *trackDialog_;
}

std::string Form1::TrackPath() {
  return trackPath_;
}

// Over this window only: the About window keeps its pointer. The hourglass goes straight onto the
// native window, as no event can reach a widget while a command runs; unsetting this window's
// cursor gives back the pointer of the widget under the mouse.
void Form1::SetBusy(bool busy) {
  if (busy == busy_)
    return;
  busy_ = busy;
  if (busy) {
    winId();  // makes the native window if it was never shown
    windowHandle()->setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
}

void Form1::SetCaption(const std::string& caption) {
  setWindowTitle(LiteralTitle(FromBytes(caption)));
}

int16_t Form1::ShowMessage(const std::string& text, int16_t flags,
                           const std::optional<std::string>& title) {
  names_->Show();
  const UserPointer pointer(*this);
  return ShowMessageBox(this, FromBytes(text), flags,
                        title ? FromBytes(*title) : QString::fromLatin1(kApplicationTitle));
}

void Form1::ListInsert(std::string_view text, int16_t index) {
  names_->Insert(text, index);
}

void Form1::ListRemove(int16_t index) {
  names_->Remove(index);
}

std::string_view Form1::ListItem(int16_t index) {
  return names_->Select(index);
}

std::string Form1::ListSelectedText() {
  return names_->names().SelectedText();
}

int16_t Form1::ListSelectedIndex() {
  return names_->names().selected();
}

std::string Form1::NameFieldText() {
  return ToBytes(nameField_->text());
}

void Form1::SetNameFieldText(const std::string& text) {
  const QString value = FromBytes(text);
  KeepTypingLimitFor(nameField_, value.size());
  nameField_->setText(value);
}

void Form1::FocusNameField() {
  nameField_->setFocus();
}

void Form1::SetDifferenceText(const std::string& text) {
  difference_->setText(FromBytes(text));
}

void Form1::SetSaveEnabled(bool enabled) {
  save_->setEnabled(enabled);
}

void Form1::SetUpdateVisible(bool visible) {
  update_->setVisible(visible);
}

}  // namespace quorvel::ui
