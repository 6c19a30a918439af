#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>

namespace quorvel::ui {

// Layouts are designed in twips; 15 twips are one pixel at 96 dots per inch, and Qt scales
// pixels on screens of higher density.
constexpr int Px(int twips) {
  return twips / 15;
}

inline QRect TwipsRect(int left, int top, int width, int height) {
  return {Px(left), Px(top), Px(width), Px(height)};
}

// A bitmap of the layout at this screen's density, for drawing at its own size: each pixel
// repeated at whole-number scales, so it stays sharp, and smoothed only at fractional ones.
QPixmap ScreenPixmap(const QString& path);

// The windows are designed in MS Sans Serif. Windows draws it as Microsoft Sans Serif, its outline
// form, which the windows use there. Elsewhere, and on a Windows without it (Wine), Liberation Sans
// stands in: the free face of that name (fonts-wine) has only 13, 16 and 20 pixel bitmaps and no
// bold, so it draws all three of the layout's sizes alike and breaks up on screens scaled above 1.
QFont DialogFont(double points, bool bold);

// Adds the Liberation Sans shipped in the fonts folder beside the Windows program where the system
// has neither face (Wine); a real Windows always has Microsoft Sans Serif.
void AddShippedDialogFace();

}  // namespace quorvel::ui
