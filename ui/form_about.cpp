/*
 * Builds the whole About window in its constructor, from controls placed at fixed twips positions
 * with no layout manager. The window is top-level and deletes itself on closing, so its OK button
 * brings up the main window before it closes this one. The label texts go through one helper, and
 * the icon sits in a box that can take the focus.
 */
#include "ui/form_about.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "ui/picture_box.h"
#include "ui/program.h"
#include "ui/twips_layout.h"

namespace quorvel::ui {
namespace {

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  // Set explicitly because a label otherwise guesses, and would draw text that looks like markup
  // as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // as the classic labels draw
  label->setGeometry(geometry);
  return label;
}

}  // namespace

FormAbout::FormAbout(QWidget* parent) : QWidget(parent, Qt::Window) {
  // Closing destroys the window, so the guarded pointer in ShowAboutWindow turns null and the next
  // call builds a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FormAbout"));
  setWindowTitle(tr("About Quorvel Editor V 1.1"));
  setFont(DialogFont(8.25, false));
  // 6075 by 3960 twips are 405 by 264 pixels. The size is fixed because the controls have absolute
  // positions and wouldn't follow a resize.
  setFixedSize(Px(6075), Px(3960));
  move(Px(1770), Px(1830));

  auto* picture = new PictureBox(this);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setGeometry(TwipsRect(360, 360, 495, 495));
  picture->setPixmap(ScreenPixmap(QStringLiteral(":/quorvel-32.png")));
  picture->setAutoFillBackground(true);
  // A filled widget paints its ground in the Window colour, so that role takes the colour of text
  // fields here, and the text role follows to keep the pair readable.
  QPalette windowColours = picture->palette();
  windowColours.setColor(QPalette::Window, windowColours.color(QPalette::Base));
  windowColours.setColor(QPalette::WindowText, windowColours.color(QPalette::Text));
  picture->setPalette(windowColours);
  picture->setAccessibleName(tr("Quorvel Editor icon"));

  QLabel* name = AddLabel(this, "Label1", tr("Quorvel Editor"), TwipsRect(1200, 360, 1335, 255));
  name->setAutoFillBackground(true);
  QPalette grey = name->palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  grey.setColor(QPalette::WindowText, grey.color(QPalette::Text));
  name->setPalette(grey);
  AddLabel(this, "Label2", tr("For Windows 95"), TwipsRect(1200, 720, 1575, 255));
  AddLabel(this, "Label3", tr("Written by Ostrel"), TwipsRect(1200, 1080, 2655, 255));
  AddLabel(this, "Label4", QStringLiteral("15/01/1998"), TwipsRect(1200, 1440, 975, 255));

  auto* rule = new QFrame(this);
  rule->setObjectName(QStringLiteral("Frame1"));
  rule->setGeometry(TwipsRect(1200, 1800, 4335, 135));
  // The line is drawn halfway down the frame's 9 pixels, not at its top.
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);

  // The texts of this window are the original program's, kept as it showed them and tested as
  // such; but for the disclaimer's middle, which forbade selling or changing the program, and
  // now says its licence truly, in the same space.
  QLabel* disclaimer = AddLabel(
      this, "Label5",
      tr("The authors accept no responsibility for any damage this program or its use may "
         "cause to your computer or to its data. It is free software under the GNU GPL 3 or "
         "later. Comments and suggestions are welcome: ostrel@example.org"),
      TwipsRect(1200, 2160, 4335, 1215));
  // The text must wrap within 289 by 81 pixels; the box doesn't grow, so a longer text or
  // translation would be cut off.
  disclaimer->setWordWrap(true);

  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setGeometry(TwipsRect(4200, 3360, 1215, 375));
  ok->setAutoDefault(false);
  // The main window must be shown first: if this were the last window open, closing it would end
  // the program.
  connect(ok, &QPushButton::clicked, this, [this] {
    ShowMainWindow();
    close();
  });

  setTabOrder(picture, ok);
  picture->setFocus();
}

}  // namespace quorvel::ui
