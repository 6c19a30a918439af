/*
 * Checks a ListMirror against a real QListWidget, first with random commands and then with a fixed
 * choice made in the widget. Insert, Remove and Select change the names the mirror keeps, Show
 * brings the widget in line with them, and TakeUserSelection carries the widget's selection back.
 * The widget is therefore compared only after Show.
 */
#include "ui/list_mirror.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>
#include <random>

using quorvel::ui::ListMirror;

namespace {

QStringList Shown(const QListWidget& widget) {
  QStringList rows;
  for (int row = 0; row < widget.count(); ++row)
    rows << widget.item(row)->text();
  return rows;
}

QStringList Kept(const ListMirror& mirror) {
  QStringList rows;
  for (const std::string_view entry : mirror.names().entries())
    rows << QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
  return rows;
}

// Gives -1 when nothing is selected, the value the mirror's selected() uses, so the two compare
// directly.
int SelectedRow(const QListWidget& widget) {
  const QList<QListWidgetItem*> selected = widget.selectedItems();
  return selected.isEmpty() ? -1 : widget.row(selected.front());
}

}  // namespace

class ListMirrorTest : public QObject {
  Q_OBJECT

 private slots:
  // Whatever the commands did between two showings, the widget ends with the same rows and the
  // same selection, and no change from code passes for the user's choice of an entry.
  void showsEveryMixOfChanges() {
    // The fixed seed repeats the same commands on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
      QListWidget widget;
      ListMirror mirror(widget);
      QSignalSpy userChoices(&widget, &QListWidget::itemSelectionChanged);
      int next = 0;
      for (int command = 0; command < 6; ++command) {
        // A draw of 0 makes Show run with nothing changed since the last showing.
        const int changes = static_cast<int>(random() % 12);
        for (int change = 0; change < changes; ++change) {
          const auto size = static_cast<int>(mirror.names().entries().size());
          const auto index = [&](int count) { return static_cast<int16_t>(random() % count); };
          switch (random() % 3) {
            case 0:
              mirror.Insert(std::to_string(next++), index(size + 1));
              break;
            case 1:
              // An empty list must skip the draw, since random() % 0 is undefined.
              if (size > 0)
                mirror.Remove(index(size));
              break;
            default:
              // With 3 entries the draw is 0 to 3, so the row is -1 to 2, and -1 selects nothing.
              mirror.Select(static_cast<int16_t>(index(size + 1) - 1));
          }
        }
        mirror.Show();
        QCOMPARE(Shown(widget), Kept(mirror));
        QCOMPARE(SelectedRow(widget), static_cast<int>(mirror.names().selected()));
      }
      QCOMPARE(userChoices.count(), 0);
    }
  }

  void takesTheUsersChoice() {
    QListWidget widget;
    ListMirror mirror(widget);
    mirror.Insert("a.jam", 0);
    mirror.Insert("b.jam", 1);
    mirror.Show();
    widget.setCurrentRow(1);
    mirror.TakeUserSelection();
    QCOMPARE(mirror.names().SelectedText(), std::string("b.jam"));
    widget.clearSelection();
    mirror.TakeUserSelection();
    QCOMPARE(static_cast<int>(mirror.names().selected()), -1);
  }
};

QTEST_MAIN(ListMirrorTest)
#include "list_mirror_test.moc"
