#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TThumbButton;

// What the user chose in the start wizard or the New dialog. The dialogs only choose; the
// main window acts on the choice after the dialog has closed:
//   NewFromPicture - create a new project from template MapId and PicturePath;
//   Open           - open the project file ProjectPath (a sample or the user's own file);
//   Nothing        - the dialog was closed without a choice.
enum class TktStartKind { Open = 0, NewFromPicture = 1, Nothing = 2 };
struct TktStartChoice {
  TktStartKind Kind = TktStartKind::Nothing;
  int MapId = 0;  // 0 is the custom-picture template, the only one the dialogs offer
  QString PicturePath;
  QString ProjectPath;
};

// Asks the user for one existing file. Returns its full path, or empty text when cancelled.
// Tests put their own chooser in place of the desktop's file dialog.
using TktOpenFileChooser =
    std::function<QString(QWidget* parent, const QString& filter, const QString& startFolder,
                          const QString& defaultSuffix)>;

// Runs the shapefile options dialog on a chosen .shp file; returns the rendered picture's
// path, or empty text when the user cancelled it. Empty function: no shapefile import.
using TktShapeFileRunner = std::function<QString(QWidget* parent, const QString& shapeFile)>;

// Shows a message to the user (an information box with one OK button); tests answer it.
using TktInformer = std::function<void(QWidget* parent, const QString& text)>;
TktInformer DefaultInformer();

// Whether a chosen (existing) picture can become a map background. Empty when it can;
// otherwise the message for the user, naming the file and the reason.
QString UnusablePictureMessage(const QString& path);

// The desktop's Open dialog for one existing file; it starts in the home folder when no
// existing start folder is given.
QString DefaultOpenFileChooser(QWidget* parent, const QString& filter, const QString& startFolder,
                               const QString& defaultSuffix);

// The shapefile import dialog (TfrmShapeFileImport).
TktShapeFileRunner DefaultShapeFileRunner();

// The common look of the start dialogs (wizard, New dialog, About box).
namespace StartDialogStyle {
void InitResources();           // the dialogs' pictures, built into the program
QColor Accent();                // the blue of hovered and selected things
QString SheetText();            // cards, headings and muted texts
void Translate(QWidget* dialog);  // applies the current interface language
}  // namespace StartDialogStyle

// The New dialog "Create New Interactive Image": a picture of the user's own, a shapefile
// rendered into a picture, or one of the sample projects, grouped by category.
//
//   TfrmSelectCustomMap dlg(settings.SelectCustomMapTemplate.CategoryIndex, this);
//   const bool chosen = dlg.exec() == QDialog::Accepted;   // every choice closes with OK
//   settings.SelectCustomMapTemplate.CategoryIndex = dlg.CategoryIndex();  // always
//   if (chosen) act on dlg.Choice();
class TfrmSelectCustomMap : public QDialog {
  Q_OBJECT
 public:
  // categoryIndex: the last category shown (-1 or out of range selects the first).
  explicit TfrmSelectCustomMap(int categoryIndex, QWidget* parent = nullptr);
  ~TfrmSelectCustomMap() override;

  const TktStartChoice& Choice() const { return m_choice; }
  // The selected category, to be stored back whatever the result.
  int CategoryIndex() const;

  void SetFileChooser(TktOpenFileChooser chooser) { m_chooser = std::move(chooser); }
  // Says that a chosen picture cannot be read; the dialog then stays open for another choice.
  void SetInformer(TktInformer informer) { m_inform = std::move(informer); }
  // Enables the shapefile entry when the runner is not empty.
  void SetShapeFileRunner(TktShapeFileRunner runner);

  // The sample projects offered, in the order of their thumbnails within each category. A
  // sample is the file of that name in the samples folder; its picture is
  // ":/creation/thumbs/<name without .pf5>.png" (or .jpg) when built in, else the .png or .jpg
  // of that name beside the sample. A sample that is not installed shows a disabled thumbnail.
  struct SampleEntry {
    int Tag;       // pnlThumb<Tag>
    int Category;  // index into the category list
    const char* FileName;
  };
  static const std::vector<SampleEntry>& Samples();
  static QStringList CategoryNames();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void listCategoryChange();
  void bbLoadCustomClick();
  void bbLoadShapeFileClick();
  void SampleClick(const QString& path);
  // Finishes with a new project on the picture, or says why it cannot be read and stays open.
  void ChoosePicture(const QString& path);
  void Finish(const TktStartChoice& choice);

  TktStartChoice m_choice;
  TktOpenFileChooser m_chooser;
  TktShapeFileRunner m_shapeRunner;
  TktInformer m_inform;
  QListWidget* m_listCategory = nullptr;
  QStackedWidget* m_categoryPages = nullptr;
  TThumbButton* m_thumbShape = nullptr;
  QPushButton* m_bbLoadShapeFile = nullptr;
};
