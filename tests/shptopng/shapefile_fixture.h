#pragma once

// Small shapefiles written with shapelib's own writer, for cases that need exact pixels.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <shapefil.h>
#include <utility>
#include <vector>

#include "shp_to_png.h"

using Ring = std::vector<std::pair<double, double>>;  // x, y
using Shape = std::vector<Ring>;                      // parts; empty = null shape

// Square ring from (x0,y0) to (x1,y1); clockwise with y up, as the format wants outer rings.
inline Ring SquareCW(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}
inline Ring SquareCCW(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Writes base.shp/.shx with one record per shape; returns the .shp path.
inline QString WriteShapefile(const QString& base, int type, const std::vector<Shape>& shapes) {
  SHPHandle h = SHPCreate(QFile::encodeName(base).constData(), type);
  for (const Shape& shape : shapes) {
    std::vector<double> xs, ys;
    std::vector<int> starts;
    for (const Ring& ring : shape) {
      starts.push_back(int(xs.size()));
      for (const auto& [x, y] : ring) {
        xs.push_back(x);
        ys.push_back(y);
      }
    }
    SHPObject* o = shape.empty()
                       ? SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr)
                       : SHPCreateObject(type, -1, int(starts.size()), starts.data(), nullptr,
                                         int(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
    SHPWriteObject(h, -1, o);
    SHPDestroyObject(o);
  }
  SHPClose(h);
  return base + QStringLiteral(".shp");
}

// One conversion with everything the converter said.
struct Conversion {
  int result = -1;
  QStringList messages;
  std::vector<int> percents;
  int drawn = -1, skipped = -1;
};

inline Conversion* g_conversion = nullptr;

inline void RecordProgress(int32_t, int32_t percent, int32_t, const char* message, int32_t) {
  g_conversion->percents.push_back(percent);
  if (message) g_conversion->messages << QString::fromUtf8(message);
}

inline Conversion Convert(const QString& shp, const QString& png, int width = 100, int height = 100,
                          uint32_t region = 0x9FC606, uint32_t border = 0xFFFFFF, double line = 1.0) {
  Conversion c;
  g_conversion = &c;
  c.result = ConvertShapeToPng(0, QFile::encodeName(shp).constData(), QFile::encodeName(png).constData(),
                               width, height, line, region, border, &c.drawn, &c.skipped, RecordProgress);
  g_conversion = nullptr;
  return c;
}
