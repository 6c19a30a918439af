#pragma once

#include <QWidget>

namespace quorvel::ui {

// The About window: name, credits and disclaimer beside the icon. OK leads back to the main
// window, creating it anew when End had closed it.
class FormAbout : public QWidget {
  Q_OBJECT

 public:
  explicit FormAbout(QWidget* parent = nullptr);
};

}  // namespace quorvel::ui
