#include "output/ui/map_capture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// True once the map says it is drawn, no zoom animation runs and every picture is in.
const char* const kDrawnScript =
    "(function(){var h=document.querySelector('[data-zc-ready=\"1\"]');if(!h)return false;"
    "if(document.querySelector('.leaflet-zoom-anim'))return false;"
    "for(var i=0;i<document.images.length;i++){if(!document.images[i].complete)return false;}"
    "return true;})()";
// Counts frames once every picture is decoded (a loaded picture may still be decoding, and a
// map whose overlays are already drawn would be taken without its background); two frames
// later, what the page drew has been presented.
const char* const kFrameScript =
    "(function(){window.__pfFrames=0;var d=[];for(var i=0;i<document.images.length;i++){"
    "var m=document.images[i];if(m.decode)d.push(m.decode().catch(function(){}));}"
    "Promise.all(d).then(function(){requestAnimationFrame(function(){window.__pfFrames=1;"
    "requestAnimationFrame(function(){window.__pfFrames=2;});});});return true;})()";
const char* const kFramesSeenScript = "window.__pfFrames===2";

// A grab that is white, black or transparent all over is a frame the compositor has not filled
// yet (a map of one other colour is a real picture).
bool IsBlank(const QImage& image) {
  if (image.isNull()) return true;
  const QRgb first = image.pixel(0, 0);
  if (first != qRgb(255, 255, 255) && first != qRgb(0, 0, 0) && qAlpha(first) != 0) return false;
  const int stepX = std::max(1, image.width() / 64);
  const int stepY = std::max(1, image.height() / 64);
  for (int y = 0; y < image.height(); y += stepY)
    for (int x = 0; x < image.width(); x += stepX)
      if (image.pixel(x, y) != first) return false;
  return true;
}

}  // namespace

TktMapCapture::TktMapCapture(QWidget* parent) : QObject(parent) {
  m_sbox = new QScrollArea(parent);
  m_sbox->setObjectName(QStringLiteral("sbox"));
  m_sbox->setWidgetResizable(false);
  m_sbox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_crm = new QWebEngineView;
  m_crm->setObjectName(QStringLiteral("crm"));
  m_crm->setAccessibleName(QStringLiteral("Interactive Image Preview"));
  m_crm->setContextMenuPolicy(Qt::NoContextMenu);
  QWebEngineSettings* s = m_crm->page()->settings();
  // The export page lives in the preview folder and loads its scripts, icons and media from it.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  m_sbox->setWidget(m_crm);
  connect(m_crm, &QWebEngineView::loadFinished, this, [this](bool ok) {
    m_loaded = true;
    m_loadOk = ok;
  });
}

void TktMapCapture::Load(const QUrl& page, const TktExportGeometry& geometry, double scale) {
  m_geometry = geometry;
  m_loaded = false;
  m_loadOk = false;
  if (!Fits()) return;
  m_crm->setFixedSize(geometry.area);
  m_crm->setZoomFactor(scale);
  m_crm->load(page);
}

QVariant TktMapCapture::RunAndWait(const QString& script, int timeoutMs) {
  QVariant result;
  bool done = false;
  m_crm->page()->runJavaScript(script, [&](const QVariant& value) {
    result = value;
    done = true;
  });
  QDeadlineTimer deadline(timeoutMs);
  while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return result;
}

bool TktMapCapture::WaitUntilDrawn(int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  const auto pause = [] {
    QEventLoop loop;
    QTimer::singleShot(25, &loop, &QEventLoop::quit);
    loop.exec();
  };
  while (!m_loaded && !deadline.hasExpired()) pause();
  if (!m_loadOk) return false;
  while (!deadline.hasExpired()) {
    if (RunAndWait(QLatin1String(kDrawnScript), int(deadline.remainingTime())).toBool()) break;
    pause();
  }
  if (deadline.hasExpired()) return false;
  RunAndWait(QLatin1String(kFrameScript), int(deadline.remainingTime()));
  while (!deadline.hasExpired()) {
    if (RunAndWait(QLatin1String(kFramesSeenScript), int(deadline.remainingTime())).toBool()) break;
    pause();
  }
  if (deadline.hasExpired()) return false;
  // The presented frame reaches the widget a moment later; a blank grab is not it yet. A map
  // that is blank itself (a white picture without border) is taken as it is after a while.
  const QRect probe(QPoint(m_geometry.margin, m_geometry.margin), m_geometry.picture);
  QDeadlineTimer settle(std::min<qint64>(5000, deadline.remainingTime()));
  while (!settle.hasExpired() && IsBlank(m_crm->grab(probe).toImage())) pause();
  return true;
}

bool TktMapCapture::Fits() const { return CaptureFits(m_geometry); }

TktTilePlan TktMapCapture::Plan() const {
  const QSize client = m_sbox->viewport()->size();
  return PlanTiles(m_geometry.area, client, m_sbox->horizontalScrollBar()->maximum() > 0,
                   m_sbox->verticalScrollBar()->maximum() > 0);
}

QImage TktMapCapture::Capture(const std::function<void(int, int)>& progress) {
  if (!Fits()) return QImage();
  QImage work = MakeWorkPicture(m_geometry.area);
  if (work.isNull()) return QImage();
  const TktTilePlan plan = Plan();
  const int total = int(plan.tiles.size());
  int done = 0;
  {
    QPainter painter(&work);
    for (const QRect& tile : plan.tiles) {
      m_sbox->horizontalScrollBar()->setValue(tile.left());
      m_sbox->verticalScrollBar()->setValue(tile.top());
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      const QImage piece = m_crm->grab(tile).toImage();
      painter.drawImage(tile.topLeft(), piece);
      if (progress) progress(++done, total);
    }
  }
  m_sbox->horizontalScrollBar()->setValue(0);
  m_sbox->verticalScrollBar()->setValue(0);
  return work.copy(QRect(QPoint(m_geometry.margin, m_geometry.margin), m_geometry.picture));
}

QImage CaptureInWindow(QWidget* window, TktMapCapture& capture, QProgressBar* progressbar,
                       const TktExportGeometry& geometry) {
  if (!CaptureFits(geometry)) return QImage();
  window->setEnabled(false);
  progressbar->setValue(0);
  progressbar->setVisible(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Whatever was asked last is drawn before the tiles are taken: no blank or half-drawn tiles.
  capture.WaitUntilDrawn();
  const QImage picture = capture.Capture([progressbar](int done, int total) {
    progressbar->setMaximum(total);
    progressbar->setValue(done);
  });
  QApplication::restoreOverrideCursor();
  window->setEnabled(true);
  progressbar->setVisible(false);
  return picture;
}

void SizeCaptureWindow(QWidget* window, const TktExportGeometry& geometry, QSize frame, QSize minimum) {
  QSize wanted = geometry.area + frame;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    wanted = wanted.boundedTo(screen->availableGeometry().size() * 0.9);
  window->resize(wanted.expandedTo(minimum));
}
