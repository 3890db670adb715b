#pragma once

#include <QImage>
#include <QSize>
#include <QObject>
#include <QUrl>
#include <functional>

#include "output/export_image.h"

class QProgressBar;
class QScrollArea;
class QWebEngineView;
class QWidget;

// The export page in a browser of its own inside a scroll box, and the tile-by-tile capture of
// it: one scroll-box view at a time is grabbed into the work picture, then the margin is cut
// off. Used by the export dialog, the share picture dialog and the command-line export.
class TktMapCapture : public QObject {
  Q_OBJECT
 public:
  // Makes the scroll box `sbox` with the browser `crm` inside, as children of `parent`.
  explicit TktMapCapture(QWidget* parent);

  QScrollArea* ScrollBox() const { return m_sbox; }
  QWebEngineView* Browser() const { return m_crm; }

  // Sizes the browser to the geometry's area and loads the page, drawn `scale` times larger than
  // its own pixels. A geometry that does not fit in memory loads nothing.
  void Load(const QUrl& page, const TktExportGeometry& geometry, double scale = 1.0);

  // Runs the event loop until the page has loaded, says its map is drawn, has every picture in
  // and has shown a frame since; false when that does not happen within `timeoutMs` or the
  // page failed to load.
  bool WaitUntilDrawn(int timeoutMs = 60000);

  // Whether a capture of the loaded geometry can be held in memory.
  bool Fits() const;

  // The tiles of a capture with the scroll box as it is now.
  TktTilePlan Plan() const;

  // Captures the page tile by tile (progress after each tile: done, total) and returns the
  // picture without the margin; the scroll box is back at its top left afterwards. A null
  // picture when the work picture cannot be had (too large for memory).
  QImage Capture(const std::function<void(int done, int total)>& progress = {});

 private:
  QVariant RunAndWait(const QString& script, int timeoutMs);

  QScrollArea* m_sbox = nullptr;
  QWebEngineView* m_crm = nullptr;
  TktExportGeometry m_geometry;
  bool m_loaded = false;
  bool m_loadOk = false;
};

// The capture as the export and share picture windows run it: the window disabled, the
// progress bar shown and the wait cursor while the page is made ready and taken tile by tile.
// A null picture when the capture cannot be held in memory (the caller says so).
QImage CaptureInWindow(QWidget* window, TktMapCapture& capture, QProgressBar* progressbar,
                       const TktExportGeometry& geometry);

// Sizes a capture window as large as the map needs (plus `frame` for its controls), within 90 %
// of the screen and never below `minimum`; the scroll box takes what does not fit.
void SizeCaptureWindow(QWidget* window, const TktExportGeometry& geometry, QSize frame, QSize minimum);
