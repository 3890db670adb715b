/*
 * Builds the shapefile options dialog, renders a .shp file into a PNG with the converter library
 * and hands that picture to the caller after OK. SetShapefile enables the options. Generate checks
 * the file and the sizes, disables the whole dialog, loads the library again and calls
 * ConvertShapeToPng synchronously. The converter's progress reports reach ConverterProgress
 * through the static ProgressCallback and g_rendering. Either a report of 100 or a successful
 * return ends in FinishRendering, which shows the preview and enables OK only when the rendering
 * completed. PlaceShapefilePicture later copies the result into a project's preview folder.
 */
#include "creation/frm_shape_file_import.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "../../tools/shptopng/shp_to_png.h"
#include "shell/file_ops.h"
#include "shell/folders.h"
#include "shell/ui/custom_colors.h"
#include "shell/ui/translate_window.h"
#include "shell/message_texts.h"
#include "shell/ui/dialog_buttons.h"

namespace {

// The converter reports through a plain function; only one rendering runs at a time.
TfrmShapeFileImport* g_rendering = nullptr;

// Draws a 40x16 swatch of the colour with a dark grey frame. The rectangle is shrunk by one pixel
// on the right and bottom so that the one-pixel outline stays inside the pixmap.
QIcon swatchIcon(TColor color) {
  QPixmap pixmap(40, 16);
  pixmap.fill(QColor(ColorRed(color), ColorGreen(color), ColorBlue(color)));
  QPainter painter(&pixmap);
  painter.setPen(Qt::darkGray);
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

// A positive whole number as typed, or 0.
int positiveNumber(const QString& text) {
  // toInt fails on empty text, on non-digits and on values beyond int. For example " 640 " gives
  // 640, while "-5" or "abc" gives 0, which the callers report as an invalid parameter.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok && value > 0 ? value : 0;
}

}  // namespace

// Moves the red byte to the top and blue to the bottom. For example RGBColor(159, 198, 6) becomes
// 0x009FC606.
uint32_t ConverterColor(TColor color) {
  return (uint32_t(ColorRed(color)) << 16) | (uint32_t(ColorGreen(color)) << 8) | uint32_t(ColorBlue(color));
}

// The options stay disabled until SetShapefile supplies a path. OK stays disabled until a
// rendering completes.
TfrmShapeFileImport::TfrmShapeFileImport(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmShapeFileImport"));
  setWindowTitle(QStringLiteral("Config Shapefile options"));
  setModal(true);

  auto* root = new QVBoxLayout(this);

  auto* lbSelect = new QLabel(QStringLiteral("Select the Shapefile (*.shp)"), this);
  lbSelect->setObjectName(QStringLiteral("lbSelectShapefile"));
  root->addWidget(lbSelect);
  auto* fileRow = new QHBoxLayout;
  edShapefile = new QLineEdit(this);
  edShapefile->setObjectName(QStringLiteral("edShapefile"));
  edShapefile->setReadOnly(true);
  bbMapBgImage = new QToolButton(this);
  bbMapBgImage->setObjectName(QStringLiteral("bbMapBgImage"));
  bbMapBgImage->setText(QStringLiteral("..."));
  bbMapBgImage->setToolTip(QStringLiteral("Browse..."));
  fileRow->addWidget(edShapefile, 1);
  fileRow->addWidget(bbMapBgImage);
  root->addLayout(fileRow);

  auto* options = new QGridLayout;
  auto* lbColor = new QLabel(QStringLiteral("Color Setting:"), this);
  lbColor->setObjectName(QStringLiteral("lbColorSetting"));
  options->addWidget(lbColor, 0, 0);
  auto* lbRegion = new QLabel(QStringLiteral("Map Region"), this);
  lbRegion->setObjectName(QStringLiteral("lbMapRegion"));
  cpbRegionColor = new QPushButton(this);
  cpbRegionColor->setObjectName(QStringLiteral("cpbRegionColor"));
  auto* lbBorder = new QLabel(QStringLiteral("Map Border"), this);
  lbBorder->setObjectName(QStringLiteral("lbMapBorder"));
  cpbBorderColor = new QPushButton(this);
  cpbBorderColor->setObjectName(QStringLiteral("cpbBorderColor"));
  options->addWidget(lbRegion, 0, 1);
  options->addWidget(cpbRegionColor, 0, 2);
  options->addWidget(lbBorder, 0, 3);
  options->addWidget(cpbBorderColor, 0, 4);

  auto* lbDimension = new QLabel(QStringLiteral("Output Dimension:"), this);
  lbDimension->setObjectName(QStringLiteral("lbOutputDimension"));
  options->addWidget(lbDimension, 1, 0);
  // The captured reference sets the edWidth or edHeight member. Label names drop the "ed" prefix,
  // so "edWidth" gives "lbWidth" and "lbWidthUnit".
  auto sizeField = [&](const QString& caption, const QString& name, QLineEdit*& field, int column) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("lb") + name.mid(2));
    field = new QLineEdit(QString(), this);
    field->setObjectName(name);
    field->setMaximumWidth(80);
    auto* unit = new QLabel(QStringLiteral("px"), this);
    unit->setObjectName(QStringLiteral("lb") + name.mid(2) + QStringLiteral("Unit"));
    auto* row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(unit);
    options->addWidget(label, 1, column);
    options->addLayout(row, 1, column + 1);
  };
  sizeField(QStringLiteral("Width"), QStringLiteral("edWidth"), edWidth, 1);
  sizeField(QStringLiteral("Height"), QStringLiteral("edHeight"), edHeight, 3);
  // Default output size of 640 x 480 pixels.
  edWidth->setText(QStringLiteral("640"));
  edHeight->setText(QStringLiteral("480"));
  options->setColumnStretch(5, 1);
  root->addLayout(options);

  bbGenerate = new QPushButton(QStringLiteral("Generate Map Image"), this);
  bbGenerate->setObjectName(QStringLiteral("bbGenerate"));
  bbGenerate->setAutoDefault(false);
  auto* generateRow = new QHBoxLayout;
  generateRow->addStretch(1);
  generateRow->addWidget(bbGenerate);
  root->addLayout(generateRow);

  auto* lbStatus = new QLabel(QStringLiteral("Status:"), this);
  lbStatus->setObjectName(QStringLiteral("lbStatus"));
  root->addWidget(lbStatus);
  mmoResult = new QPlainTextEdit(this);
  mmoResult->setObjectName(QStringLiteral("mmoResult"));
  mmoResult->setReadOnly(true);
  mmoResult->setMaximumHeight(90);
  root->addWidget(mmoResult);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  root->addWidget(ProgressBar);

  auto* previewRow = new QHBoxLayout;
  auto* lbPreview = new QLabel(QStringLiteral("Preview:"), this);
  lbPreview->setObjectName(QStringLiteral("lbPreview"));
  lbShapeFileName = new QLabel(this);
  lbShapeFileName->setObjectName(QStringLiteral("lbShapeFileName"));
  previewRow->addWidget(lbPreview);
  previewRow->addWidget(lbShapeFileName, 1);
  root->addLayout(previewRow);
  sboxPreview = new QScrollArea(this);
  sboxPreview->setObjectName(QStringLiteral("sboxPreview"));
  // Created without a parent; setWidget hands it to the scroll area. The label is not resized with
  // the area, so larger renderings can be scrolled.
  imgPreview = new QLabel;
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  sboxPreview->setWidget(imgPreview);
  sboxPreview->setWidgetResizable(false);
  sboxPreview->setMinimumSize(320, 240);
  root->addWidget(sboxPreview, 1);

  const TktOkCancel closing = AddOkCancelRow(this, root, QStringLiteral("bbOK"), QStringLiteral("bbCancel"));
  bbOK = closing.ok;
  bbCancel = closing.cancel;
  // OK is not the default button, so Enter cannot accept before FinishRendering(true) enables it.
  bbOK->setDefault(false);
  bbOK->setEnabled(false);

  cpbRegionColor->setIconSize(QSize(40, 16));
  cpbBorderColor->setIconSize(QSize(40, 16));
  // Shows the initial member colours on the two swatch buttons.
  SetRegionColor(m_regionColor);
  SetBorderColor(m_borderColor);
  SetOptionsEnabled(false);

  connect(bbMapBgImage, &QToolButton::clicked, this, [this] { bbMapBgImageClick(); });
  connect(cpbRegionColor, &QPushButton::clicked, this, [this] { cpbColorClick(true); });
  connect(cpbBorderColor, &QPushButton::clicked, this, [this] { cpbColorClick(false); });
  connect(bbGenerate, &QPushButton::clicked, this, [this] { bbGenerateClick(); });
  connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(620, 640);
  TranslateWhenShown(this);
}

// Releases the converter library if a rendering left it loaded.
TfrmShapeFileImport::~TfrmShapeFileImport() {
  UnloadConverter();
}

// The result is read before the library is unloaded. Unloading here frees it before returning, and
// the destructor's second call does nothing because m_converter is already reset.
QString TfrmShapeFileImport::Execute(QWidget* parent, const QString& shapefilePath) {
  TfrmShapeFileImport dialog(parent);
  dialog.SetShapefile(shapefilePath);
  const bool ok = dialog.exec() == QDialog::Accepted;
  const QString result = ok ? dialog.ResultPath() : QString();
  dialog.UnloadConverter();
  return result;
}

QString TfrmShapeFileImport::ConverterPath() {
  return Folders().InstallFolder + QStringLiteral("libShpToPng.so");
}

QString TfrmShapeFileImport::OutputPath() {
  return Folders().UserDataFolder + QStringLiteral("ShapeFile.png");
}

// An empty path clears the file name label but still enables the options; Generate then rejects
// the empty field.
void TfrmShapeFileImport::SetShapefile(const QString& path) {
  edShapefile->setText(path);
  lbShapeFileName->setText(path.isEmpty() ? QString() : QFileInfo(path).fileName());
  SetOptionsEnabled(true);
}

void TfrmShapeFileImport::SetOptionsEnabled(bool enabled) {
  cpbRegionColor->setEnabled(enabled);
  cpbBorderColor->setEnabled(enabled);
  edWidth->setEnabled(enabled);
  edHeight->setEnabled(enabled);
  bbGenerate->setEnabled(enabled);
}

void TfrmShapeFileImport::SetRegionColor(TColor color) {
  m_regionColor = color;
  cpbRegionColor->setIcon(swatchIcon(color));
}

void TfrmShapeFileImport::SetBorderColor(TColor color) {
  m_borderColor = color;
  cpbBorderColor->setIcon(swatchIcon(color));
}

bool TfrmShapeFileImport::IsConverterLoaded() const {
  return m_converter && m_converter->isLoaded();
}

// The null check makes repeated calls harmless.
void TfrmShapeFileImport::UnloadConverter() {
  if (m_converter) {
    m_converter->unload();
    m_converter.reset();
  }
}

// The file dialog starts in the folder of the current path. Cancelling leaves the field unchanged.
void TfrmShapeFileImport::bbMapBgImageClick() {
  const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Select the Shapefile (*.shp)"),
                                                      QFileInfo(edShapefile->text()).path(),
                                                      QStringLiteral("Shapefile  (*.shp)"));
  if (chosen.isEmpty()) return;
  SetShapefile(chosen);
}

// Converts the stored colour to a QColor for the picker and back again. If PickColor returns
// false, the colour is left as it was.
void TfrmShapeFileImport::cpbColorClick(bool region) {
  const TColor current = region ? m_regionColor : m_borderColor;
  QColor chosen(ColorRed(current), ColorGreen(current), ColorBlue(current));
  if (!PickColor(this, chosen, region ? QStringLiteral("Map Region") : QStringLiteral("Map Border"))) return;
  const TColor color = RGBColor(chosen.red(), chosen.green(), chosen.blue());
  region ? SetRegionColor(color) : SetBorderColor(color);
}

// Each check warns and returns before anything is disabled, in this order: the file must exist,
// then the width, then the height.
void TfrmShapeFileImport::bbGenerateClick() {
  const QString shapefile = edShapefile->text();
  if (shapefile.isEmpty() || !QFileInfo(shapefile).isFile()) {
    QMessageBox::warning(this, windowTitle(), TranslatedMessage(QStringLiteral("Please specific the Shapefile!")));
    return;
  }
  const int width = positiveNumber(edWidth->text());
  if (width == 0) {
    QMessageBox::warning(this, windowTitle(), TranslatedMessage(QStringLiteral("The width parameter is invalid!")));
    return;
  }
  const int height = positiveNumber(edHeight->text());
  if (height == 0) {
    QMessageBox::warning(this, windowTitle(), TranslatedMessage(QStringLiteral("The height parameter is invalid!")));
    return;
  }

  // Disabling the whole dialog blocks user input while processEvents runs inside the callback.
  // Afterwards isEnabled() tells whether FinishRendering has already run.
  bbGenerate->setEnabled(false);
  bbOK->setEnabled(false);
  bbCancel->setEnabled(false);
  setEnabled(false);

  // Each rendering uses a freshly loaded library; the previous one is unloaded first.
  UnloadConverter();
  m_converter = std::make_unique<QLibrary>(ConverterPath());
  auto convert = reinterpret_cast<ConvertShapeToPngFunc>(m_converter->resolve("ConvertShapeToPng"));
  ProgressBar->setValue(0);
  mmoResult->clear();
  // resolve gives null when the library cannot be loaded or lacks the symbol. The loader's error
  // goes to the status box, and FinishRendering(false) enables the dialog again.
  if (!convert) {
    mmoResult->appendPlainText(QStringLiteral("The map converter cannot be loaded: ") + m_converter->errorString());
    UnloadConverter();
    FinishRendering(false);
    return;
  }

  // Clears the old result so that a failed run cannot leave a stale path. m_pendingSize is what a
  // completed run reports as the picture size.
  m_resultPath.clear();
  m_resultSize = QSize(0, 0);
  m_pendingSize = QSize(width, height);
  const QString output = OutputPath();
  // The converter fills these counts, but this code does not read them.
  int32_t drawn = 0, skipped = 0;
  // Set only around the synchronous call, so that the static callback can reach this dialog; a
  // report after the call returns goes nowhere.
  g_rendering = this;
  // Both paths are passed in the local 8-bit file name encoding. The colours are reordered by
  // ConverterColor.
  const int32_t result = convert(0, QFile::encodeName(shapefile).constData(), QFile::encodeName(output).constData(),
                                 width, height, 1.0, ConverterColor(m_regionColor), ConverterColor(m_borderColor),
                                 &drawn, &skipped, &TfrmShapeFileImport::ProgressCallback);
  g_rendering = nullptr;
  // A converter that returns success without its closing report still leaves a usable dialog.
  if (result != 0)
    FinishRendering(false);
  else if (!isEnabled())
    FinishRendering(QFileInfo::exists(output));
}

// Adapter with the converter's callback signature; it passes on only the percentage and the
// message.
void TfrmShapeFileImport::ProgressCallback(int32_t, int32_t percent, int32_t, const char* message, int32_t) {
  if (g_rendering) g_rendering->ConverterProgress(percent, message);
}

// The bar gets a value clamped to 0..100, but the completion test uses the raw value, so a report
// of 120 fills the bar without finishing.
void TfrmShapeFileImport::ConverterProgress(int percent, const char* message) {
  ProgressBar->setValue(qBound(0, percent, 100));
  if (message) mmoResult->appendPlainText(QString::fromUtf8(message));
  // On 100 the output path and the requested size become the result, and the dialog is enabled.
  // bbGenerateClick then sees isEnabled() and does not finish a second time.
  if (percent == 100) {
    m_resultPath = OutputPath();
    m_resultSize = m_pendingSize;
    FinishRendering(true);
  }
  // Let the progress and the messages show while the converter works.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A completion reached through the successful return has no path yet, so it is filled in here. A
// failure clears the result and the preview. Cancel, Generate and the dialog are always enabled
// again; OK only on completion.
void TfrmShapeFileImport::FinishRendering(bool completed) {
  if (completed && m_resultPath.isEmpty()) {
    m_resultPath = OutputPath();
    m_resultSize = m_pendingSize;
  }
  if (completed) {
    // Read through QImage: a pixmap loaded by file name may come from the pixmap cache and
    // show the previous rendering.
    const QImage picture(m_resultPath);
    // If the file cannot be read, the QImage is null and the preview shows nothing.
    imgPreview->setPixmap(QPixmap::fromImage(picture));
    imgPreview->resize(picture.size());
    // Scrolls back to the top-left corner for the new picture.
    sboxPreview->horizontalScrollBar()->setValue(0);
    sboxPreview->verticalScrollBar()->setValue(0);
  } else {
    m_resultPath.clear();
    m_resultSize = QSize(0, 0);
    imgPreview->clear();
    imgPreview->resize(0, 0);
  }
  bbOK->setEnabled(completed);
  bbCancel->setEnabled(true);
  bbGenerate->setEnabled(true);
  setEnabled(true);
}

// Strips the last extension and appends the project id. For example "/data/ShapeFile.png" with id
// 42 gives "ShapeFile_42.png".
QString ShapefilePictureName(const QString& renderedPath, qint64 projectId) {
  const QFileInfo rendered(renderedPath);
  QString name = rendered.fileName();
  const QString suffix = rendered.suffix();
  if (!suffix.isEmpty()) name.remove(QLatin1Char('.') + suffix);
  return name + QLatin1Char('_') + QString::number(projectId) + QStringLiteral(".png");
}

// The previous background is removed before the copy. The copy's failure returns false and leaves
// newFileName and pixelSize untouched.
bool PlaceShapefilePicture(const QString& renderedPath, const QString& previewFolder,
                           const QString& previousBackground, qint64 projectId,
                           QString& newFileName, QSize& pixelSize) {
  const QString fileName = ShapefilePictureName(renderedPath, projectId);

  // The stored background name comes from a project file: only a bare name inside the
  // preview folder is ever deleted.
  RemoveWorkingFile(previewFolder, previousBackground);
  // Any file already at the target is removed first, because QFile::copy does not overwrite an
  // existing file.
  const QString target = previewFolder + fileName;
  QFile::remove(target);
  if (!QFile::copy(renderedPath, target)) return false;

  newFileName = fileName;
  // QImageReader reads the size without decoding the whole picture. An unreadable or empty size
  // gives 0 x 0, but the result is still true.
  const QSize size = QImageReader(target).size();
  pixelSize = size.isValid() && size.width() > 0 && size.height() > 0 ? size : QSize(0, 0);
  return true;
}
