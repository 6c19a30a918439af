#pragma once

#include <QLabel>

namespace quorvel::ui {

// A picture the keyboard can reach, as a picture box of the classic layout can: a Tab stop that
// shows, in the style's own focus frame, that it has the focus. A plain label would take the
// focus and show nothing.
class PictureBox : public QLabel {
  Q_OBJECT

 public:
  explicit PictureBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorvel::ui
