#pragma once

#include <QDialog>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

#include "shell/text_helpers.h"

class QLabel;
class QLibrary;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;

// The options dialog that renders a shapefile into a map picture with the converter library
// (libShpToPng.so in the installation folder), shows its progress and a preview, and hands
// the picture to its caller.
class TfrmShapeFileImport : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmShapeFileImport(QWidget* parent = nullptr);
  ~TfrmShapeFileImport() override;

  // Shows the dialog modally for the given .shp file. Returns the rendered picture (the
  // per-user data folder + "ShapeFile.png") after OK, or an empty string after Cancel. The
  // converter is released before this returns.
  static QString Execute(QWidget* parent, const QString& shapefilePath);

  // Puts the path into the field and enables the options (what showing the dialog does).
  void SetShapefile(const QString& path);

  TColor RegionColor() const { return m_regionColor; }
  TColor BorderColor() const { return m_borderColor; }
  void SetRegionColor(TColor color);
  void SetBorderColor(TColor color);

  // Set when a rendering completed; cleared by a failed one.
  QString ResultPath() const { return m_resultPath; }
  QSize ResultSize() const { return m_resultSize; }

  bool IsConverterLoaded() const;
  void UnloadConverter();

  // The file the converter is loaded from, and where it writes.
  static QString ConverterPath();
  static QString OutputPath();

 private:
  void bbMapBgImageClick();
  void bbGenerateClick();
  void cpbColorClick(bool region);
  void ConverterProgress(int percent, const char* message);
  void FinishRendering(bool completed);
  void SetOptionsEnabled(bool enabled);
  static void ProgressCallback(int32_t, int32_t percent, int32_t, const char* message, int32_t);

  QLineEdit* edShapefile = nullptr;
  QToolButton* bbMapBgImage = nullptr;
  QPushButton* cpbRegionColor = nullptr;
  QPushButton* cpbBorderColor = nullptr;
  QLineEdit* edWidth = nullptr;
  QLineEdit* edHeight = nullptr;
  QPushButton* bbGenerate = nullptr;
  QPlainTextEdit* mmoResult = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QLabel* lbShapeFileName = nullptr;
  QScrollArea* sboxPreview = nullptr;
  QLabel* imgPreview = nullptr;
  QPushButton* bbOK = nullptr;
  QPushButton* bbCancel = nullptr;

  TColor m_regionColor = RGBColor(159, 198, 6);
  TColor m_borderColor = RGBColor(255, 255, 255);
  QString m_resultPath;
  QSize m_resultSize{0, 0};
  QSize m_pendingSize{0, 0};
  std::unique_ptr<QLibrary> m_converter;
};

// A colour value (0x00BBGGRR) as the converter takes it: 0x00RRGGBB.
uint32_t ConverterColor(TColor color);

// The name a rendered shapefile picture gets in the preview folder.
QString ShapefilePictureName(const QString& renderedPath, qint64 projectId);

// Puts a rendered shapefile picture into the open project's preview folder as its new
// background: the new file name is the picture's name without its extension + "_" + the
// project id + ".png"; the previous background file (a bare file name inside the preview
// folder) is deleted first. On success gives the new file name and the picture's pixel size
// (0 x 0 when it cannot be read); false when the copy failed.
bool PlaceShapefilePicture(const QString& renderedPath, const QString& previewFolder,
                           const QString& previousBackground, qint64 projectId,
                           QString& newFileName, QSize& pixelSize);
