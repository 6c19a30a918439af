// The editor as a desktop program: files handed to it or dropped on it, unsaved names guarded
// when the window closes or another file replaces them, the standard keys.
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <filesystem>

#include "support/example_track.h"
#include "support/temp_dir.h"
#include "tests/ui/child_widget.h"
#include "tests/ui/modal.h"
#include "tests/ui/shown_path.h"
#include "tests/ui/window_test_main.h"
#include "ui/form1.h"
#include "ui/form_about.h"
#include "ui/path_bytes.h"
#include "ui/program.h"

using quorvel::testing::BoxAnswerer;
using quorvel::testing::Child;
using quorvel::testing::kExample;
using quorvel::testing::ReadBytes;
using quorvel::testing::Shown;
using quorvel::testing::WriteBytes;
using quorvel::ui::Form1;
using quorvel::ui::FormAbout;
using quorvel::ui::ShowMainWindow;

namespace {

QStringList Names(Form1& window) {
  QStringList names;
  auto* list = Child<QListWidget>(window, "List1");
  for (int row = 0; row < list->count(); ++row)
    names << list->item(row)->text();
  return names;
}

// A name as the system keeps it, and the name a wrong reading of it gives. POSIX names are bytes,
// which need not be UTF-8: a QString makes U+FFFD of such a byte. Windows names are UTF-16, which
// the editor carries as UTF-8: read in code page 1252, the same bytes name another file.
#ifdef Q_OS_WIN
constexpr char kForeignName[] = "tr\xcf\x84.dat";
constexpr char kMisreadName[] = "tr\xc3\x8f\xe2\x80\x9e.dat";
constexpr const char* kParsedForeignName = kForeignName;
#else
constexpr char kForeignName[] = "tr\xff.dat";
constexpr char kMisreadName[] = "tr\xef\xbf\xbd.dat";
constexpr const char* kParsedForeignName = kMisreadName;
#endif

// Keys reach a window's shortcuts only while it is the active one, as the user's window is.
void PressOn(QWidget* window, Qt::Key key) {
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
}

// Whether the window takes a drag of `data`, and what a drop of it then opens.
bool TakesDrag(Form1& window, QMimeData& data) {
  const QPoint centre = window.rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return drop.isAccepted();
}

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  QString Track(const QString& name, const std::string& bytes = kExample) {
    const QString path = dir_.filePath(name);
    WriteBytes(path.toStdString(), bytes);
    return path;
  }

  // Opens the example and renames its first entry to abcd.jam, without saving.
  Form1& EditedExample(const QString& path) {
    Form1& window = ShowMainWindow();
    window.OpenPath(path);
    auto* list = Child<QListWidget>(window, "List1");
    list->setCurrentRow(0);
    auto* name = Child<QLineEdit>(window, "FieldBoxes(0)");
    name->setText(QStringLiteral("abcd.jam"));
    Child<QPushButton>(window, "AggButton")->click();
    return window;
  }

 private slots:
  // Each window closes, and is gone once Qt has had the time to delete it, however busy the
  // machine.
  void cleanup() {
    BoxAnswerer discard;
    for (QWidget* widget : QApplication::topLevelWidgets())
      widget->close();
    const auto mainWindowsLeft = [] {
      const QWidgetList windows = QApplication::topLevelWidgets();
      return std::any_of(windows.begin(), windows.end(),
                         [](QWidget* widget) { return qobject_cast<Form1*>(widget) != nullptr; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(!mainWindowsLeft(), 30000);
  }

  // A path handed to the editor goes where the dialog's choice would: the same checks and boxes,
  // and the window stays open and usable whatever the path.
  void handedPathsOpenAsTheDialogsChoiceWould_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("told");  // the one box, "" for none
    QTest::addColumn<bool>("listed");
    QTest::newRow("track") << "track.dat"
                           << "" << true;
    QTest::newRow("missing") << "none.dat"
                             << "The file %1 is't a track file." << false;
    QTest::newRow("refused character") << "a;b.dat"
                                       << "Nome di file non valido." << false;
    QTest::newRow("blank") << "My Games.dat"
                           << "" << true;
    QTest::newRow("not a track") << "plain.dat"
                                 << "The file %1 is't a track file." << false;
  }

  void handedPathsOpenAsTheDialogsChoiceWould() {
    QFETCH(QString, name);
    QFETCH(QString, told);
    QFETCH(bool, listed);
    const QString path = dir_.filePath(name);
    if (name != QStringLiteral("none.dat"))
      WriteBytes(path.toStdString(), name == QStringLiteral("plain.dat") ? "x.jam" : kExample);
    Form1& window = ShowMainWindow();
    BoxAnswerer boxes;
    window.OpenPath(path);
    if (told.isEmpty()) {
      QCOMPARE(boxes.texts, QStringList());
    } else {
      QVERIFY2(!boxes.texts.isEmpty(), "nothing was said");
      QCOMPARE(boxes.texts.front(),
               told.contains(QStringLiteral("%1")) ? told.arg(Shown(path)) : told);
    }
    QCOMPARE(window.windowTitle(), listed ? Shown(path) : QStringLiteral("Quorvel Editor"));
    QCOMPARE(Names(window), listed ? (QStringList{"a.jam", "b\\c.jam"}) : QStringList());
    QVERIFY(window.isVisible());
    QVERIFY(Child<QAction>(window, "mnuOpen")->isEnabled());
  }

  // A relative path is taken from the current folder, and the caption shows it whole.
  void aRelativePathIsMadeWhole() {
    const QString path = Track(QStringLiteral("rel.dat"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    Form1& window = ShowMainWindow();
    window.OpenPath(QStringLiteral("rel.dat"));
    QDir::setCurrent(before);
    QCOMPARE(window.windowTitle(), Shown(path));
  }

  // One local file dropped opens; several, a folder, a remote URL or text are refused.
  void onlyOneLocalFileMayBeDropped() {
    const QString path = Track(QStringLiteral("my drop.dat"));  // a blank is taken too
    Form1& window = ShowMainWindow();
    const QList<QPair<QString, QList<QUrl>>> refused = {
        {"two files", {QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}},
        {"a folder", {QUrl::fromLocalFile(dir_.path())}},
        {"a remote file", {QUrl(QStringLiteral("https://example.org/a.dat"))}},
    };
    for (const auto& [label, urls] : refused) {
      QMimeData data;
      data.setUrls(urls);
      QVERIFY2(!TakesDrag(window, data), qPrintable(label));
    }
    QMimeData text;
    text.setText(path);
    QVERIFY2(!TakesDrag(window, text), "text");
    QCoreApplication::processEvents();
    QCOMPARE(window.windowTitle(), QStringLiteral("Quorvel Editor"));

    QMimeData one;
    one.setUrls({QUrl::fromLocalFile(path)});
    QVERIFY(TakesDrag(window, one));
    QTRY_COMPARE(window.windowTitle(), Shown(path));
    QCOMPARE(Names(window), (QStringList{"a.jam", "b\\c.jam"}));
  }

  // Every way out of a list with accepted, unsaved changes asks first. Cancel keeps everything
  // as it was; OK goes on. The file keeps what was last saved either way.
  void unsavedNamesAreNeverLostWithoutAQuestion_data() {
    QTest::addColumn<QString>("way");
    for (const char* way : {"End", "close", "Ctrl+Q", "Open Track", "Ctrl+O", "drop", "handed"})
      QTest::newRow(way) << QString::fromLatin1(way);
  }

  void unsavedNamesAreNeverLostWithoutAQuestion() {
    QFETCH(QString, way);
    const QString path = Track(QStringLiteral("edit.dat"));
    const QString other = Track(QStringLiteral("other.dat"));
    QPointer<Form1> window = &EditedExample(path);
    const auto leave = [&] {
      if (way == QStringLiteral("End")) {
        Child<QAction>(*window, "mnuEnd")->trigger();
      } else if (way == QStringLiteral("close")) {
        window->close();
      } else if (way == QStringLiteral("Ctrl+Q")) {
        PressOn(window, Qt::Key_Q);
      } else if (way == QStringLiteral("Open Track")) {
        quorvel::testing::WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        Child<QAction>(*window, "mnuOpen")->trigger();
      } else if (way == QStringLiteral("Ctrl+O")) {
        quorvel::testing::WhenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        PressOn(window, Qt::Key_O);
      } else if (way == QStringLiteral("drop")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        QVERIFY(TakesDrag(*window, data));
      } else {
        window->OpenPath(other);
      }
      QCoreApplication::processEvents();
    };
    const QString question =
        QStringLiteral("The names of %1 were changed and not saved. Discard the changes?")
            .arg(Shown(path));
    {
      BoxAnswerer cancel(QMessageBox::Cancel);
      leave();
      QTRY_COMPARE(cancel.texts, QStringList{question});
    }
    QVERIFY2(window && window->isVisible(), "Cancel keeps the window");
    QCOMPARE(Names(*window), (QStringList{"abcd.jam", "b\\c.jam"}));
    QCOMPARE(window->windowTitle(), Shown(path));
    QCOMPARE(Child<QLineEdit>(*window, "FieldBoxes(1)")->text(), QStringLiteral("3"));
    QVERIFY(Child<QAction>(*window, "mnuSave")->isEnabled());
    QCOMPARE(ReadBytes(path.toStdString()), kExample);

    BoxAnswerer ok;
    leave();
    QTRY_VERIFY(!ok.texts.isEmpty());
    QCOMPARE(ok.texts.front(), question);
    QCOMPARE(ReadBytes(path.toStdString()), kExample);
  }

  // Nothing to lose, nothing asked: no change, a change saved, or a change that was undone by a
  // save of the same names.
  void noQuestionWhenNothingWouldBeLost() {
    const QString path = Track(QStringLiteral("clean.dat"));
    QPointer<Form1> window = &ShowMainWindow();
    BoxAnswerer boxes;
    window->OpenPath(path);
    window->close();
    QTRY_VERIFY(!window);
    QCOMPARE(boxes.texts, QStringList());

    QPointer<Form1> edited = &EditedExample(path);
    PressOn(edited, Qt::Key_S);  // Save, by its standard key
    QCOMPARE(ReadBytes(path.toStdString()).substr(9, 8), std::string("abcd.jam"));
    edited->close();
    QTRY_VERIFY(!edited);
    QCOMPARE(boxes.texts, QStringList());
  }

  // Each Tab stop shows that it has the focus, as the user sees it: in pixels. The list is shown
  // empty and with names but no current entry, where a list shows no focus of its own.
  void focusCanBeSeenAtEveryTabStop_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<bool>("names");
    QTest::newRow("empty list") << "main"
                                << "List1" << false;
    QTest::newRow("list, no current entry") << "main"
                                            << "List1" << true;
    QTest::newRow("name field") << "main"
                                << "FieldBoxes(0)" << false;
    QTest::newRow("picture") << "main"
                             << "Picture1" << false;
    QTest::newRow("About picture") << "about"
                                   << "Picture1" << false;
    QTest::newRow("About OK") << "about"
                              << "Command1" << false;
  }

  void focusCanBeSeenAtEveryTabStop() {
    QFETCH(QString, window);
    QFETCH(QString, stop);
    QFETCH(bool, names);
    Form1& main = ShowMainWindow();
    if (names)
      main.OpenPath(Track(QStringLiteral("focus.dat")));
    QWidget* top = &main;
    if (window == QStringLiteral("about"))
      top = &quorvel::ui::ShowAboutWindow();
    auto* widget = top->findChild<QWidget*>(stop);
    QVERIFY(widget);
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
    // Tab, as the user presses it, until the stop has the focus; styles show a focus frame only
    // once the keyboard has moved the focus.
    QImage without;
    for (int presses = 0; presses < 20 && (without.isNull() || !widget->hasFocus()); ++presses) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (!widget->hasFocus())
        without = widget->grab().toImage();
    }
    QVERIFY2(widget->hasFocus(), "Tab never reached it");
    QVERIFY(!without.isNull());
    QTRY_VERIFY2(widget->grab().toImage() != without, "the focus can't be seen");
  }

  // What assistive tools are told: the About window is a dialog, the pictures and the "?" menu say
  // what they are, and a list entry is focused only while the list has the focus.
  void assistiveToolsAreToldWhatEachThingIs() {
    Form1& main = ShowMainWindow();
    main.OpenPath(Track(QStringLiteral("access.dat")));
    FormAbout& about = quorvel::ui::ShowAboutWindow();
    QAccessibleInterface* aboutWindow = QAccessible::queryAccessibleInterface(&about);
    QVERIFY(aboutWindow);
    QCOMPARE(aboutWindow->role(), QAccessible::Dialog);
    QCOMPARE(aboutWindow->text(QAccessible::Name), about.windowTitle());
    const auto nameOf = [](QWidget& window, const char* name) {
      QAccessibleInterface* face = QAccessible::queryAccessibleInterface(
          window.findChild<QWidget*>(QString::fromLatin1(name)));
      return face ? face->text(QAccessible::Name) : QString();
    };
    QCOMPARE(nameOf(main, "Picture1"), QStringLiteral("Quorvel Editor picture"));
    QCOMPARE(nameOf(about, "Picture1"), QStringLiteral("Quorvel Editor icon"));
    QCOMPARE(nameOf(main, "mnuInf"), QStringLiteral("Help"));

    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    auto* list = Child<QListWidget>(main, "List1");
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QAccessibleInterface* entries = QAccessible::queryAccessibleInterface(list);
    const auto firstEntryFocused = [&] {
      for (int i = 0; i < entries->childCount(); ++i) {
        QAccessibleInterface* entry = entries->child(i);
        if (entry && entry->text(QAccessible::Name) == QStringLiteral("a.jam"))
          return bool(entry->state().focused);
      }
      return false;
    };
    QVERIFY2(firstEntryFocused(), "the entry with the keyboard's focus says so");
    Child<QLineEdit>(main, "FieldBoxes(0)")->setFocus(Qt::TabFocusReason);
    QVERIFY2(!firstEntryFocused(), "the list no longer has the focus");
    QCOMPARE(list->selectedItems().size(), 1);
    list->setFocus(Qt::TabFocusReason);
    QVERIFY2(firstEntryFocused(), "the selected entry is current again");
  }

  // A name outside ASCII opens exactly that file, handed or dropped, and a save goes into it:
  // never into the file that a wrong reading of its name would give.
  void aForeignNameOpensExactlyThatFile() {
    const std::string folder = QFile::encodeName(dir_.path()).toStdString();
    const std::string path = folder + "/" + kForeignName;
    const std::string decoy = folder + "/" + kMisreadName;
    const std::string decoyBytes =
        quorvel::testing::kBody + std::string("decoy.jam\0", 10) + quorvel::testing::kTrailer;
    WriteBytes(path, kExample);
    WriteBytes(decoy, decoyBytes);

    QPointer<Form1> handed = &ShowMainWindow();
    handed->OpenPath(path);
    QCOMPARE(Names(*handed), (QStringList{"a.jam", "b\\c.jam"}));
    handed->close();
    QTRY_VERIFY(!handed);

    QPointer<Form1> dropped = &ShowMainWindow();
    QMimeData data;
    data.setUrls({QUrl::fromEncoded(QUrl::fromLocalFile(dir_.path()).toEncoded() + "/" +
                                    QByteArray(kForeignName).toPercentEncoding())});
    QVERIFY(TakesDrag(*dropped, data));
    QTRY_COMPARE(Names(*dropped), (QStringList{"a.jam", "b\\c.jam"}));
    auto* list = Child<QListWidget>(*dropped, "List1");
    list->setCurrentRow(0);
    Child<QLineEdit>(*dropped, "FieldBoxes(0)")->setText(QStringLiteral("abcd.jam"));
    Child<QPushButton>(*dropped, "AggButton")->click();
    BoxAnswerer boxes;
    Child<QAction>(*dropped, "mnuSave")->trigger();
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(ReadBytes(path).substr(9, 8), std::string("abcd.jam"));
    QCOMPARE(ReadBytes(decoy), decoyBytes);
    // QTemporaryDir, which reads names through QStrings, could not remove it.
    std::filesystem::remove(path);
  }

  // The FILE arguments as the system gave them, whatever the parser made of them.
  void fileArgumentsKeepTheSystemsBytes() {
    std::string program = "quorvel-editor";
    std::string foreign = kForeignName;
    std::string endOfOptions = "--";
    std::string dashed = "-x.dat";
    char* handed[] = {program.data(), foreign.data()};
    QCOMPARE(quorvel::ui::FileArguments(2, handed, {QString::fromUtf8(kParsedForeignName)}),
             std::vector<std::string>{foreign});
    char* afterDashes[] = {program.data(), endOfOptions.data(), dashed.data()};
    QCOMPARE(quorvel::ui::FileArguments(3, afterDashes, {QStringLiteral("-x.dat")}),
             std::vector<std::string>{dashed});
  }

  // A Save that fails keeps the names' unsaved mark: End still asks before they are lost.
  void aFailedSaveStillAsksBeforeTheNamesAreLost_data() {
    QTest::addColumn<QString>("failure");
    for (const char* failure : {"changed", "deleted", "a folder"})
      QTest::newRow(failure) << QString::fromLatin1(failure);
  }

  void aFailedSaveStillAsksBeforeTheNamesAreLost() {
    QFETCH(QString, failure);
    const QString path = Track(QStringLiteral("fails.dat"));
    QPointer<Form1> window = &EditedExample(path);
    if (failure == QStringLiteral("changed")) {
      WriteBytes(path.toStdString(), kExample + "more");
    } else {
      QVERIFY(QFile::remove(path));
      if (failure == QStringLiteral("a folder"))
        QVERIFY(QDir().mkdir(path));
    }
    {
      BoxAnswerer told;
      Child<QAction>(*window, "mnuSave")->trigger();
      QTRY_COMPARE(told.texts.size(), 1);
    }
    BoxAnswerer cancel(QMessageBox::Cancel);
    Child<QAction>(*window, "mnuEnd")->trigger();
    QTRY_COMPARE(cancel.texts.size(), 1);
    QVERIFY(cancel.texts.front().contains(QStringLiteral("were changed and not saved")));
    QVERIFY(window && window->isVisible());
    QDir().rmdir(path);
  }

  // Ctrl+S saves only while Save Track is enabled.
  void ctrlSDoesNothingWhileSaveIsDisabled() {
    const QString path = Track(QStringLiteral("keys.dat"));
    Form1& window = ShowMainWindow();
    window.OpenPath(path);
    BoxAnswerer boxes;
    PressOn(&window, Qt::Key_S);
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(ReadBytes(path.toStdString()), kExample);
  }
};

int main(int argc, char* argv[]) {
  return quorvel::testing::RunWindowTests<DesktopTest>(argc, argv);
}

#include "desktop_test.moc"
