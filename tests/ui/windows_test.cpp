#include <QAction>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <string>

#include "support/example_track.h"
#include "support/temp_dir.h"
#include "tests/ui/child_widget.h"
#include "tests/ui/modal.h"
#include "tests/ui/shown_path.h"
#include "tests/ui/window_test_main.h"
#include "ui/form1.h"
#include "ui/form_about.h"
#include "ui/program.h"

using namespace std::string_literals;
using quorvel::testing::BoxAnswerer;
using quorvel::testing::Child;
using quorvel::testing::kExample;
using quorvel::testing::ReadBytes;
using quorvel::testing::Shown;
using quorvel::testing::WhenModal;
using quorvel::testing::WriteBytes;
using quorvel::ui::Form1;
using quorvel::ui::FormAbout;
using quorvel::ui::ProgramIcon;
using quorvel::ui::ShowMainWindow;

namespace {

QList<FormAbout*> AboutWindows() {
  QList<FormAbout*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* about = qobject_cast<FormAbout*>(widget); about && about->isVisible()) {
      windows << about;
    }
  }
  return windows;
}

void ClickEntry(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(row)).center());
}

// Types `text` over the whole of the field, as the user would.
void TypeOver(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClicks(field, text);
}

// The widgets that take the focus as Tab is pressed, from the window's focus round to it again.
QStringList TabOrder(QWidget& window) {
  window.activateWindow();
  if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000))
    return {QStringLiteral("(the window never became active)")};
  QWidget* first = window.focusWidget();
  QStringList order{first->objectName()};
  for (int presses = 0; presses < 10; ++presses) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
    if (QApplication::focusWidget() == first)
      break;
  }
  return order;
}

bool Lists(QFileDialog* dialog, const QString& name) {
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  if (!view)
    return false;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
    if (view->model()->index(row, 0, view->rootIndex()).data().toString() == name)
      return true;
  }
  return false;
}

// Types `text` into the dialog's name field and presses Enter, as the user would.
void TypeAndEnter(QFileDialog* dialog, const QString& text) {
  auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  fileName->setFocus();
  TypeOver(fileName, text);
  QTest::keyClick(fileName, Qt::Key_Return);
}

}  // namespace

class WindowsTest : public QObject {
  Q_OBJECT

 private:
  // Writes the example track as `name` in `dir` and opens it through the real dialog.
  Form1& OpenExample(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    WriteBytes(path.toStdString(), kExample);
    Form1& window = ShowMainWindow();
    OpenThroughDialog(window, path);
    return window;
  }

  // Opens `path` through the real file dialog, checking that the dialog lists it.
  void OpenThroughDialog(Form1& window, const QString& path) {
    bool listed = false;
    bool focused = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      const QFileInfo file(path);
      dialog->setDirectory(file.absolutePath());
      listed = QTest::qWaitFor([&] { return Lists(dialog, file.fileName()); }, 5000);
      // The name field of the active dialog has the focus, so type into it as the user would.
      // Without the focus, typing would add to the file the dialog started on, not replace it.
      auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      dialog->activateWindow();
      focused = QTest::qWaitFor([&] { return fileName->hasFocus(); }, 5000);
      TypeOver(fileName, file.fileName());
      QMetaObject::invokeMethod(dialog, listed && focused ? "accept" : "reject");
    });
    Child<QAction>(window, "mnuOpen")->trigger();
    QVERIFY2(listed, "the dialog must list the track file");
    QVERIFY2(focused, "the dialog's name field must have the focus");
  }

 private slots:
  void cleanup() {
    // A window with changed names asks before it closes; each test has checked what it needs.
    BoxAnswerer discard;
    for (QWidget* widget : QApplication::topLevelWidgets())
      widget->close();
    const auto ourWindowsLeft = [] {
      const QWidgetList windows = QApplication::topLevelWidgets();
      return std::any_of(windows.begin(), windows.end(), [](QWidget* widget) {
        return qobject_cast<Form1*>(widget) || qobject_cast<FormAbout*>(widget);
      });
    };
    QTRY_VERIFY(!ourWindowsLeft());
  }

  void initialState() {
    Form1& window = ShowMainWindow();
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel Editor"));
    QCOMPARE(window.centralWidget()->size(), QSize(537, 354));
    QCOMPARE(Child<QListWidget>(window, "List1")->count(), 0);
    QCOMPARE(Child<QListWidget>(window, "List1")->geometry(), QRect(24, 16, 233, 316));
    auto* name = Child<QLineEdit>(window, "FieldBoxes(0)");
    QCOMPARE(name->text(), QString());
    QCOMPARE(name->geometry(), QRect(280, 208, 241, 25));
    QCOMPARE(window.focusWidget(), name);
    QCOMPARE(Child<QLineEdit>(window, "FieldBoxes(1)")->text(), QStringLiteral("0"));
    QVERIFY(!Child<QPushButton>(window, "AggButton")->isVisible());
    QVERIFY(!Child<QAction>(window, "mnuSave")->isEnabled());
    for (const char* always : {"mnuOpen", "mnuEnd", "mnuInfo"}) {
      QVERIFY(Child<QAction>(window, always)->isEnabled());
    }
    QCOMPARE(Child<QAction>(window, "mnuOpen")->text(), QStringLiteral("&Open Track"));
    QCOMPARE(Child<QLabel>(window, "Label2")->text(),
             QStringLiteral("Ostrel Quorvel Editor V 1.1"));
    QVERIFY(!Child<QLabel>(window, "Picture1")->pixmap().isNull());

    // Tab goes by tab index and skips the labels; the picture takes the focus.
    Child<QPushButton>(window, "AggButton")->show();
    QCOMPARE(TabOrder(window), (QStringList{"FieldBoxes(0)", "List1", "AggButton", "Picture1",
                                            "FieldBoxes(1)", "FieldBoxes(0)"}));
    Child<QAction>(window, "mnuInfo")->trigger();
    FormAbout* about = AboutWindows().front();
    QCOMPARE(TabOrder(*about), (QStringList{"Picture1", "Command1", "Picture1"}));
    // The original texts, but for the licence, which the disclaimer now tells as it is.
    QCOMPARE(Child<QLabel>(*about, "Label2")->text(), QStringLiteral("For Windows 95"));
    QCOMPARE(Child<QLabel>(*about, "Label3")->text(), QStringLiteral("Written by Ostrel"));
    QCOMPARE(Child<QLabel>(*about, "Label4")->text(), QStringLiteral("15/01/1998"));
    const QString disclaimer = Child<QLabel>(*about, "Label5")->text();
    QVERIFY(disclaimer.startsWith(QStringLiteral("The authors accept no responsibility")));
    QVERIFY(disclaimer.contains(QStringLiteral("free software under the GNU GPL 3 or later")));
    QVERIFY(!disclaimer.contains(QStringLiteral("money")));
    QVERIFY(disclaimer.endsWith(QStringLiteral("welcome: ostrel@example.org")));
  }

  // The dialog hands back a typed name as it stands: Open Track checks it and says what it found.
  // A typed folder opens that folder.
  void dialogReturnsWhatWasTyped() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    Form1& window = ShowMainWindow();
    QString folderShown;
    bool stayedOpen = false;
    bool refused = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      dialog->setDirectory(dir.path());
      TypeAndEnter(dialog, QStringLiteral("sub"));
      stayedOpen = dialog->isVisible();
      folderShown = dialog->directory().absolutePath();
      TypeAndEnter(dialog, QStringLiteral("missing.dat"));
      refused = dialog->isVisible();
      if (refused)
        dialog->reject();
    });
    BoxAnswerer boxes;
    Child<QAction>(window, "mnuOpen")->trigger();
    QVERIFY(stayedOpen);
    QVERIFY2(!refused, "the dialog must hand back the typed name of a missing file");
    QCOMPARE(folderShown, dir.filePath(QStringLiteral("sub")));
    const QString missing = dir.filePath(QStringLiteral("sub/missing.dat"));
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(boxes.texts.back(),
             QStringLiteral("The file %1 is't a track file.").arg(Shown(missing)));
    QVERIFY2(!QFileInfo::exists(missing), "Open Track never creates a file");
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel Editor"));
  }

  // Tab into the list makes no entry current, so the first Down selects the first entry.
  void keysSelectFromTheFirstEntry() {
    QTemporaryDir dir;
    Form1& window = OpenExample(dir, QStringLiteral("track.dat"));
    auto* name = Child<QLineEdit>(window, "FieldBoxes(0)");
    QCOMPARE(window.focusWidget(), name);
    // Only an active window tells its widgets that they gained the focus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* list = Child<QListWidget>(window, "List1");
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(window.focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(name->text(), QStringLiteral("a.jam"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(name->text(), QStringLiteral("b\\c.jam"));
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(1)});
  }

  // Typing never makes a name longer than 256 characters, nor a longer name from the list any
  // longer than it has become.
  void typingLimitBindsOnlyTyping() {
    Form1& window = ShowMainWindow();
    auto* name = Child<QLineEdit>(window, "FieldBoxes(0)");
    window.SetNameFieldText(std::string(300, 'x'));
    QCOMPARE(name->text().size(), 300);
    name->setFocus();
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("y"));
    QCOMPARE(name->text().size(), 300);
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClicks(name, QStringLiteral("y"));
    QCOMPARE(name->text().size(), 299);
    name->setSelection(0, 60);
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, QString(30, QLatin1Char('z')));
    QCOMPARE(name->text().size(), 256);
  }

  // The hourglass shows over the main window only, and a box that waits for an answer has the
  // ordinary pointer.
  void busyPointerOverTheMainWindowOnly() {
    Form1& window = ShowMainWindow();
    Child<QAction>(window, "mnuInfo")->trigger();
    FormAbout* about = AboutWindows().front();
    window.SetBusy(true);
    QCOMPARE(window.windowHandle()->cursor().shape(), Qt::WaitCursor);
    QCOMPARE(about->windowHandle()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!QApplication::overrideCursor());
    Qt::CursorShape duringBox = Qt::WaitCursor;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      duringBox = window.windowHandle()->cursor().shape();
      box->accept();
    });
    window.ShowMessage("text", 0, std::nullopt);
    QCOMPARE(duringBox, Qt::ArrowCursor);
    QCOMPARE(window.windowHandle()->cursor().shape(), Qt::WaitCursor);
    window.SetBusy(false);
    QCOMPARE(window.windowHandle()->cursor().shape(), Qt::ArrowCursor);
  }

  // On a bare machine fontconfig's sans-serif is a monospace face; every text the program shows
  // must resolve to the windows' face instead.
  void everyTextInTheWindowsFace() {
    const QString face = QStringLiteral("Liberation Sans");
    Form1& window = ShowMainWindow();
    QCOMPARE(QFontInfo(window.menuBar()->font()).family(), face);
    QCOMPARE(QFontInfo(Child<QLabel>(window, "Label2")->font()).family(), face);
    QCOMPARE(QFontInfo(Child<QListWidget>(window, "List1")->font()).family(), face);
    QString boxFace;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      boxFace =
          QFontInfo(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font()).family();
      box->accept();
    });
    window.ShowMessage("text", 0, std::nullopt);
    QCOMPARE(boxFace, face);
    QString dialogFace;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      dialogFace =
          QFontInfo(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->font()).family();
      dialog->reject();
    });
    Child<QAction>(window, "mnuOpen")->trigger();
    QCOMPARE(dialogFace, face);
  }

  // Run at screen scales 1 and 2: the layout scales as a whole, every text fits its control, and
  // the pictures are their bitmaps with each pixel repeated, not smoothed.
  void nothingCutOffAtAnyScale() {
    Form1& window = ShowMainWindow();
    Child<QAction>(window, "mnuInfo")->trigger();
    FormAbout* about = AboutWindows().front();
    for (QWidget* form : {static_cast<QWidget*>(&window), static_cast<QWidget*>(about)}) {
      for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
          continue;
        const QRect room = label->contentsRect();
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(label->objectName() + " cuts off its text"));
        QVERIFY2(label->alignment() & Qt::AlignTop,
                 qPrintable(label->objectName() + " must draw its text from the top"));
      }
    }
    QMenuBar* menus = window.menuBar();
    for (QAction* menu : menus->actions())
      QVERIFY(menus->rect().contains(menus->actionGeometry(menu)));

    const auto sharp = [](const QPixmap& shown, const QString& bitmap, QSize size) {
      const QImage original(bitmap);
      const qreal ratio = shown.devicePixelRatio();
      return original.size() == size && shown.deviceIndependentSize() == QSizeF(size) &&
             ratio == qApp->devicePixelRatio() &&
             shown.toImage().convertToFormat(QImage::Format_RGB32) ==
                 original.scaled(size * ratio).convertToFormat(QImage::Format_RGB32);
    };
    QVERIFY(sharp(Child<QLabel>(window, "Picture1")->pixmap(), QStringLiteral(":/picture.bmp"),
                  QSize(227, 121)));
    QVERIFY(sharp(Child<QLabel>(*about, "Picture1")->pixmap(), QStringLiteral(":/quorvel-32.png"),
                  QSize(32, 32)));
  }

  // The program keeps nothing besides the track file: no dialog history or last folder, no
  // caches. Every test so far ran with a private home and runtime folder; this one adds an open, a
  // cancelled open and a save, and closes the window.
  void keepsNoOtherFiles() {
    QTemporaryDir dir;
    QPointer<Form1> window = &OpenExample(dir, QStringLiteral("track.dat"));
    WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    Child<QAction>(*window, "mnuOpen")->trigger();
    ClickEntry(Child<QListWidget>(*window, "List1"), 0);
    TypeOver(Child<QLineEdit>(*window, "FieldBoxes(0)"), QStringLiteral("abcd.jam"));
    QTest::mouseClick(Child<QPushButton>(*window, "AggButton"), Qt::LeftButton);
    Child<QAction>(*window, "mnuSave")->trigger();
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("track.dat")});
    window->close();
    QTRY_VERIFY(window.isNull());
    QStringList made;
    for (const char* folder : {"HOME", "XDG_RUNTIME_DIR"}) {
      QDirIterator entries(qEnvironmentVariable(folder),
                           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
      while (entries.hasNext())
        made << entries.next();
    }
    QCOMPARE(made, QStringList());
  }

  void wholeEditThroughTheWidgets() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("track.dat"));
    Form1& window = OpenExample(dir, QStringLiteral("track.dat"));

    auto* list = Child<QListWidget>(window, "List1");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("b\\c.jam"));
    QCOMPARE(window.windowTitle(), Shown(path));

    ClickEntry(list, 0);
    auto* name = Child<QLineEdit>(window, "FieldBoxes(0)");
    QCOMPARE(name->text(), QStringLiteral("a.jam"));
    auto* update = Child<QPushButton>(window, "AggButton");
    QVERIFY(update->isVisible());

    TypeOver(name, QStringLiteral("abcd.jam"));
    QTest::mouseClick(update, Qt::LeftButton);
    QCOMPARE(list->item(0)->text(), QStringLiteral("abcd.jam"));
    QVERIFY2(list->selectedItems().isEmpty(), "no other entry may look selected");
    QCOMPARE(Child<QLineEdit>(window, "FieldBoxes(1)")->text(), QStringLiteral("3"));
    QAction* save = Child<QAction>(window, "mnuSave");
    QVERIFY(save->isEnabled());

    save->trigger();
    QCOMPARE(ReadBytes(path.toStdString()),
             "\x41"s + std::string(7, '\0') + "\0abcd.jam\0b\\c.jam\0\x01\x02\x03\x04"s);
    QVERIFY(!save->isEnabled());
    QVERIFY(!update->isVisible());
    QCOMPARE(name->text(), QString());

    // The dialog starts on the path chosen last; cancelling it changes nothing.
    QStringList offered;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
      offered = dialog->selectedFiles();
      dialog->reject();
    });
    Child<QAction>(window, "mnuOpen")->trigger();
    QCOMPARE(offered, QStringList{path});
    QCOMPARE(list->count(), 2);
    QCOMPARE(window.windowTitle(), Shown(path));
    // Both opens showed the one dialog the window keeps: building one costs most of an open.
    QCOMPARE(window.findChildren<QFileDialog*>().size(), 1);
  }

  // Finishing an edit readies the window for the next one, wherever the focus went meanwhile.
  void finishingAnEditReadiesTheNameField_data() {
    QTest::addColumn<bool>("save");  // else Open Track of another file
    QTest::newRow("save") << true;
    QTest::newRow("open track") << false;
  }

  void finishingAnEditReadiesTheNameField() {
    QFETCH(bool, save);
    QTemporaryDir dir;
    Form1& window = OpenExample(dir, QStringLiteral("track.dat"));
    ClickEntry(Child<QListWidget>(window, "List1"), 0);
    auto* name = Child<QLineEdit>(window, "FieldBoxes(0)");
    TypeOver(name, QStringLiteral("abcd.jam"));
    auto* update = Child<QPushButton>(window, "AggButton");
    QTest::mouseClick(update, Qt::LeftButton);
    QCOMPARE(window.focusWidget(), update);

    if (save) {
      Child<QAction>(window, "mnuSave")->trigger();
    } else {
      const QString other = dir.filePath(QStringLiteral("other.dat"));
      WriteBytes(other.toStdString(), kExample);
      BoxAnswerer discard;  // the unsaved change, given up with OK
      OpenThroughDialog(window, other);
      QCOMPARE(discard.texts.size(), 1);
      QVERIFY(discard.texts.front().endsWith(QStringLiteral("Discard the changes?")));
      QCOMPARE(window.windowTitle(), Shown(other));
    }
    QCOMPARE(name->text(), QString());
    QCOMPARE(window.focusWidget(), name);
    QCOMPARE(Child<QLineEdit>(window, "FieldBoxes(1)")->text(), QStringLiteral("0"));
    QVERIFY(!Child<QAction>(window, "mnuSave")->isEnabled());
    QVERIFY(!update->isVisible());
  }

  void messageBoxes_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("press");  // a button's text, "Escape" or "Close"
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::newRow("ok") << 0 << "OK" << 1 << 1 << int{QMessageBox::NoIcon};
    QTest::newRow("ok escape") << 0 << "Escape" << 1 << 1 << int{QMessageBox::NoIcon};
    QTest::newRow("ok-cancel ok") << 1 << "OK" << 1 << 2 << int{QMessageBox::NoIcon};
    QTest::newRow("ok-cancel cancel") << 1 << "Cancel" << 2 << 2 << int{QMessageBox::NoIcon};
    QTest::newRow("ok-cancel escape") << 1 << "Escape" << 2 << 2 << int{QMessageBox::NoIcon};
    QTest::newRow("ok-cancel closed") << 1 << "Close" << 2 << 2 << int{QMessageBox::NoIcon};
    QTest::newRow("exclamation ok") << 48 << "OK" << 1 << 1 << int{QMessageBox::Warning};
    QTest::newRow("exclamation ok-cancel") << 49 << "Cancel" << 2 << 2 << int{QMessageBox::Warning};
    QTest::newRow("information ok") << 64 << "OK" << 1 << 1 << int{QMessageBox::Information};
    QTest::newRow("retry") << 53 << "Retry" << 4 << 2 << int{QMessageBox::Warning};
    QTest::newRow("retry cancel") << 53 << "Cancel" << 2 << 2 << int{QMessageBox::Warning};
    QTest::newRow("retry escape") << 53 << "Escape" << 2 << 2 << int{QMessageBox::Warning};
  }

  void messageBoxes() {
    QFETCH(int, flags);
    QFETCH(QString, press);
    QFETCH(int, answer);
    QFETCH(int, buttons);
    QFETCH(int, icon);
    Form1& window = ShowMainWindow();
    QString title;
    int shown = -1;
    bool modal = false;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      shown = static_cast<int>(box->buttons().size());
      shownIcon = box->icon();
      modal = box->windowModality() == Qt::ApplicationModal;
      if (press == "Escape") {
        QTest::keyClick(box, Qt::Key_Escape);
      } else if (press == "Close") {
        box->close();
      } else {
        for (QAbstractButton* button : box->buttons()) {
          if (button->text().remove('&') == press)
            button->click();
        }
      }
    });
    QCOMPARE(window.ShowMessage("text", static_cast<int16_t>(flags), std::nullopt), answer);
    QCOMPARE(title, QStringLiteral("QUORVEL"));
    QCOMPARE(shown, buttons);
    QCOMPARE(int{shownIcon}, icon);
    QVERIFY(modal);
  }

  void messageBoxWithItsOwnTitle() {
    Form1& window = ShowMainWindow();
    QString title;
    int width = 0;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      width = box->width();
      box->accept();
    });
    window.ShowMessage("Disco pieno.", 48, "Errore del file");
    QCOMPARE(title, QStringLiteral("Errore del file"));
    // Room for the whole title beside a title bar's icon and buttons, so no window manager cuts
    // it: its text, and at least 80 pixels more at screen scale 1.
    const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(title) + 80;
    QVERIFY2(width >= needed,
             qPrintable(QStringLiteral("%1 px wide, %2 needed").arg(width).arg(needed)));
  }

  void lifecycle() {
    QPointer<Form1> first = &ShowMainWindow();
    first->SetCaption("kept");
    Child<QAction>(*first, "mnuInfo")->trigger();
    Child<QAction>(*first, "mnuInfo")->trigger();
    QCOMPARE(AboutWindows().size(), 1);

    // OK while the main window is open brings that same window forward.
    QPointer<FormAbout> about = AboutWindows().front();
    QTest::mouseClick(Child<QPushButton>(*about, "Command1"), Qt::LeftButton);
    QTRY_VERIFY(about.isNull());
    QCOMPARE(&ShowMainWindow(), first.data());
    QCOMPARE(first->windowTitle(), QStringLiteral("kept"));

    // End closes only the main window; OK then brings up a new one in the initial state.
    Child<QAction>(*first, "mnuInfo")->trigger();
    about = AboutWindows().front();
    first->SetSaveEnabled(true);
    Child<QAction>(*first, "mnuEnd")->trigger();
    QTRY_VERIFY(first.isNull());
    QVERIFY(about->isVisible());
    QTest::mouseClick(Child<QPushButton>(*about, "Command1"), Qt::LeftButton);
    QTRY_VERIFY(about.isNull());
    Form1& second = ShowMainWindow();
    QCOMPARE(second.windowTitle(), QStringLiteral("Quorvel Editor"));
    QVERIFY(!Child<QAction>(second, "mnuSave")->isEnabled());
    QCOMPARE(Child<QListWidget>(second, "List1")->count(), 0);
  }

  void programIconHasBothImages() {
    QCOMPARE(ProgramIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    Child<QAction>(ShowMainWindow(), "mnuInfo")->trigger();
    QCOMPARE(Child<QLabel>(*AboutWindows().front(), "Picture1")->pixmap().deviceIndependentSize(),
             QSizeF(32, 32));
  }

  void markupIsShownLiterally() {
    QTemporaryDir dir;
    Form1& window = OpenExample(dir, QStringLiteral("TRACK.DAT"));
    auto* list = Child<QListWidget>(window, "List1");
    ClickEntry(list, 0);
    TypeOver(Child<QLineEdit>(window, "FieldBoxes(0)"), QStringLiteral("<b>x.jam"));

    QString text;
    Qt::TextFormat format = Qt::AutoText;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      text = label->text();
      format = label->textFormat();
      box->accept();
    });
    QTest::mouseClick(Child<QPushButton>(window, "AggButton"), Qt::LeftButton);
    QCOMPARE(text, QStringLiteral("The string <b>x.jam is wrong."));
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(list->item(0)->text(), QStringLiteral("a.jam"));
  }
};

// Nothing may appear in the test's home or runtime folder (see keepsNoOtherFiles).
int main(int argc, char* argv[]) {
  return quorvel::testing::RunWindowTests<WindowsTest>(argc, argv);
}

#include "windows_test.moc"
