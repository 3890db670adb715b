/*
 * Pixel tests for the two drawing helpers. Each test paints onto a small RGB32 canvas filled with
 * (1,2,3), reads single pixels back and compares them with a table of expected colours, so a pixel
 * still holding (1,2,3) was never painted. main builds a QGuiApplication before handing control to
 * gtest.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "shell/drawing.h"

namespace {
// The fill colour (1,2,3) appears in no expected painted colour, so finding it proves a pixel was
// left alone.
QImage canvas(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(1, 2, 3));
  return img;
}
}  // namespace

TEST(Drawing, GradientColumnsFollowTheCeilRule) {
  QImage img = canvas(12, 3);
  {
    // The painter lives in its own block so it is destroyed, and painting ends, before any pixel
    // is read back.
    QPainter p(&img);
    // The step per column is (end - start) / 10 and is rounded up: red moves -20, green 25.5 and
    // blue 1 per column. Column 9 is therefore (20,230,9), so the end colour itself is never
    // painted.
    DrawHorizontalGradient(p, QRect(1, 0, 10, 3), QColor(200, 0, 0), QColor(0, 255, 10));
  }
  struct Row { const char* name; int column; int r, g, b; };
  const Row rows[] = {
      {"first-column-is-start", 0, 200, 0, 0},
      {"falling-channel-rounds-up", 1, 180, 26, 1},  // 200+ceil(-20), ceil(25.5), ceil(1)
      {"last-column", 9, 20, 230, 9},                // 200+ceil(-180), ceil(229.5), ceil(9)
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Columns count from the rectangle's left edge at x = 1, so column 9 is image x 10.
    const QColor c = img.pixelColor(1 + row.column, 1);
    EXPECT_EQ(c.red(), row.r);
    EXPECT_EQ(c.green(), row.g);
    EXPECT_EQ(c.blue(), row.b);
  }
  EXPECT_EQ(img.pixelColor(0, 1), QColor(1, 2, 3));   // left of the rectangle untouched
  // x = 11 is rect.x() + width, the first pixel past the rectangle.
  EXPECT_EQ(img.pixelColor(11, 1), QColor(1, 2, 3));  // right edge is exclusive
}

// The canvas is two pixels wider and taller than the 20x16 rectangle, so pixels beside the frame
// can be checked as well. The table shows that column 19 of the rectangle stays untouched.
TEST(Drawing, SwatchFrameHasOutlineAndDropMark) {
  // a=0, b=0, c=20, d=16
  QImage img = canvas(22, 18);
  {
    QPainter p(&img);
    DrawColorSwatchFrame(p, QRect(0, 0, 20, 16));
  }
  struct Row { const char* name; int x, y; QColor color; };
  const Row rows[] = {
      {"outline-top-left", 0, 0, QColor(240, 240, 240)},
      {"outline-top-right", 18, 0, QColor(240, 240, 240)},
      {"outline-bottom-left", 0, 14, QColor(240, 240, 240)},
      {"outside-right-untouched", 19, 8, QColor(1, 2, 3)},
      {"grey-inner-left", 1, 8, QColor(160, 160, 160)},
      {"grey-inner-top", 8, 1, QColor(160, 160, 160)},
      {"white-over-outline-right", 18, 1, Qt::white},
      {"white-over-outline-bottom", 5, 14, Qt::white},
      {"mark-fill", 14, 12, QColor(240, 240, 240)},
      {"mark-top-row-black", 15, 13, Qt::black},
      {"mark-tip-black", 17, 15, Qt::black},
      {"mark-tip-is-one-pixel", 16, 15, QColor(1, 2, 3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(img.pixelColor(row.x, row.y), row.color);
  }
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
