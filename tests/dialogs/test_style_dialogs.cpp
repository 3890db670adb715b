// The seven style dialogs, driven by the family's member table.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/frm_style_dialog.h"
#include "dialogs/updown_edit.h"

// Declaring the enum as a metatype lets it be used as a QTest data column.
Q_DECLARE_METATYPE(TktStyleMember)

namespace {
// Each member's default record is converted to the shared field set. The final return is reached
// only for a value outside the seven members.
TktStyleFields FieldsOf(TktStyleMember m) {
  switch (m) {
    case TktStyleMember::Infobox: return ToStyleFields(TktInfoboxStyle());
    case TktStyleMember::Background: return ToStyleFields(TktDivStyle());
    case TktStyleMember::MapLegend: return ToStyleFields(TktMapLegendItem());
    case TktStyleMember::CategoryLegend: return ToStyleFields(TktCategoryLegend());
    case TktStyleMember::MarkerLabel: return ToStyleFields(TktMarkerLabel());
    case TktStyleMember::MapLabel: return ToStyleFields(TktTextStyle());
    case TktStyleMember::MapTitle: return ToStyleFields(TktMapTitle());
  }
  return {};
}

// Types text into a field of any kind the dialogs use.
void Type(QDialog& d, const QString& name, const QString& text) {
  // The control is found by its object name, and an unknown name fails with that name as the
  // message. Only editable combo boxes and line edits are filled, and any other kind is left
  // untouched.
  QObject* o = d.findChild<QObject*>(name);
  QVERIFY2(o, qPrintable(name));
  if (auto* c = qobject_cast<QComboBox*>(o)) c->setEditText(text);
  else if (auto* e = qobject_cast<QLineEdit*>(o)) e->setText(text);
}

using Getter = std::function<QString(const TktStyleFields&)>;
// Builds a getter from a pointer to an int field that formats the value in decimal. A data row can
// then name a field and compare it as text.
Getter Int(int TktStyleFields::*field) {
  return [field](const TktStyleFields& f) { return QString::number(f.*field); };
}
}  // namespace

class TestStyleDialogs : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Each member has its own caption and its own list of pages. Marker labels have three pages, map
  // labels and titles two, and the other members six or four.
  void membersShowTheirPages_data() {
    QTest::addColumn<TktStyleMember>("member");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("infobox") << TktStyleMember::Infobox << "Infobox Style"
        << QStringList{"Size", "Font", "Color and Opacity", "Border", "Shadow", "Sensitivity"};
    QTest::newRow("background") << TktStyleMember::Background << "Background Color and Style"
        << QStringList{"Color and Opacity", "Border", "Shadow", "Image"};
    QTest::newRow("map legend") << TktStyleMember::MapLegend << "Map Legend Style"
        << QStringList{"Size", "Font", "Color and Opacity", "Border", "Shadow", "Position"};
    QTest::newRow("category legend") << TktStyleMember::CategoryLegend << "Category Legend Style"
        << QStringList{"Size", "Font", "Color and Opacity", "Border", "Shadow", "Position"};
    QTest::newRow("marker label") << TktStyleMember::MarkerLabel << "Marker Label Style"
        << QStringList{"Font", "Label Offset", "Shadow"};
    QTest::newRow("map label") << TktStyleMember::MapLabel << "Label Style" << QStringList{"Font", "Shadow"};
    QTest::newRow("map title") << TktStyleMember::MapTitle << "Map Title Style" << QStringList{"Font", "Shadow"};
  }
  void membersShowTheirPages() {
    QFETCH(TktStyleMember, member);
    QFETCH(QString, caption);
    QFETCH(QStringList, pages);
    // A remembered page of -1 opens the first page.
    TfrmStyleDialog d(member, FieldsOf(member), -1);
    QCOMPARE(d.windowTitle(), caption);
    QStringList shown;
    for (int i = 0; i < d.listCategory->count(); ++i) shown << d.listCategory->item(i)->text();
    QCOMPARE(shown, pages);
    // The label names the current page and follows the selection to the last page.
    QCOMPARE(d.lbCategoryType->text(), pages.first());
    d.listCategory->setCurrentRow(pages.size() - 1);
    QCOMPARE(d.lbCategoryType->text(), pages.last());
    // Every unchanged field survives OK.
    TktStyleFields before = d.Fields();
    d.bbOK->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // For the background, OK must store the size as "100% 100%". Every other field must come back
    // exactly as it was.
    if (member == TktStyleMember::Background) before.BackgroundSize = QStringLiteral("100% 100%");  // "cover"
    QCOMPARE(d.Fields(), before);
  }

  // Marker labels have pages 0 to 2. A remembered 7 is past the end and opens page 0, while 2
  // opens the last page.
  void rememberedPage_data() {
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("opens");
    QTest::newRow("none") << -1 << 0;
    QTest::newRow("beyond the last page") << 7 << 0;
    QTest::newRow("the last page") << 2 << 2;
  }
  void rememberedPage() {
    QFETCH(int, remembered);
    QFETCH(int, opens);
    TktAppSetting settings;
    settings.MarkerLabelStyle.CategoryIndex = remembered;
    TktMarkerLabel label;
    int shownPage = -2;
    // The callback records the page the dialog opened on, moves to page 1 and clicks OK. The
    // accepted dialog then saves page 1 as the remembered index in the settings.
    const bool ok = EditStyleRecord(nullptr, settings, label, [&](QDialog& d) {
      auto& dialog = static_cast<TfrmStyleDialog&>(d);
      shownPage = dialog.Page();
      dialog.listCategory->setCurrentRow(1);
      dialog.bbOK->click();
      return d.result();
    });
    QVERIFY(ok);
    QCOMPARE(shownPage, opens);
    QCOMPARE(settings.MarkerLabelStyle.CategoryIndex, 1);
  }

  // Anchor is set to 5 and then changed in the dialog before Cancel. The record must stay
  // unchanged, and visiting page 1 is not saved, so the remembered index still reads -1.
  void cancelChangesNothing() {
    TktAppSetting settings;
    TktMapTitle title;
    title.Anchor = 5;
    const TktMapTitle before = title;
    QVERIFY(!EditStyleRecord(nullptr, settings, title, [](QDialog& d) {
      auto& dialog = static_cast<TfrmStyleDialog&>(d);
      dialog.cboAnchor->setCurrentIndex(0);
      dialog.listCategory->setCurrentRow(1);
      dialog.bbCancel->click();
      return d.result();
    }));
    QCOMPARE(title, before);
    QCOMPARE(settings.MapTitleStyle.CategoryIndex, -1);
  }

  // Each row types unreadable text into one control. After OK the named field must hold its
  // fallback, for example 10 for padding, 12 for font size, 1 for opacity and 5 for shadow blur.
  void unreadableNumbersFallBack_data() {
    QTest::addColumn<TktStyleMember>("member");
    QTest::addColumn<QString>("control");
    QTest::addColumn<Getter>("field");
    QTest::addColumn<QString>("fallback");
    const Getter opacity = [](const TktStyleFields& f) { return QString::number(f.Opacity); };
    const Getter shadowBlur = [](const TktStyleFields& f) { return QString::number(f.BoxShadow.BlurRadius); };
    const Getter shadowX = [](const TktStyleFields& f) { return QString::number(f.BoxShadow.HorizontalOffset); };
    const Getter iconW = [](const TktStyleFields& f) { return QString::number(f.IconWidth); };
    const Getter offsetX = [](const TktStyleFields& f) { return QString::number(f.OffsetX); };
    const Getter family = [](const TktStyleFields& f) { return f.FontFamily; };
    using M = TktStyleMember;
    QTest::newRow("infobox custom width") << M::Infobox << "edWidth" << Int(&TktStyleFields::Width) << "200";
    QTest::newRow("infobox custom height") << M::Infobox << "edHeight" << Int(&TktStyleFields::Height) << "150";
    QTest::newRow("infobox padding") << M::Infobox << "cboPadding" << Int(&TktStyleFields::Padding) << "10";
    QTest::newRow("infobox font size") << M::Infobox << "cboFontSize" << Int(&TktStyleFields::FontSize) << "12";
    QTest::newRow("infobox opacity") << M::Infobox << "edOpacity" << opacity << "1";
    QTest::newRow("infobox border width") << M::Infobox << "cboBorderWidth" << Int(&TktStyleFields::BorderWidth) << "1";
    QTest::newRow("infobox border radius") << M::Infobox << "cboBorderRadius" << Int(&TktStyleFields::BorderRadius) << "10";
    QTest::newRow("infobox shadow x") << M::Infobox << "cboShadowX" << shadowX << "0";
    QTest::newRow("infobox shadow blur") << M::Infobox << "cboShadowBlur" << shadowBlur << "5";
    QTest::newRow("infobox blank family") << M::Infobox << "cboFontFamily" << family << "Arial, Helvetica, sans-serif";
    QTest::newRow("background border width") << M::Background << "cboBorderWidth" << Int(&TktStyleFields::BorderWidth) << "1";
    QTest::newRow("legend padding") << M::MapLegend << "cboPadding" << Int(&TktStyleFields::Padding) << "10";
    QTest::newRow("legend columns") << M::MapLegend << "cboColumns" << Int(&TktStyleFields::ColumnsPerRow) << "1";
    QTest::newRow("legend item width") << M::MapLegend << "edItemWidth" << Int(&TktStyleFields::ColumnWidth) << "100";
    QTest::newRow("legend icon") << M::MapLegend << "cboIconWidth" << iconW << "0";
    QTest::newRow("legend opacity") << M::CategoryLegend << "edOpacity" << opacity << "1";
    QTest::newRow("category legend radius") << M::CategoryLegend << "cboBorderRadius" << Int(&TktStyleFields::BorderRadius) << "10";
    QTest::newRow("label font size") << M::MapLabel << "cboFontSize" << Int(&TktStyleFields::FontSize) << "12";
    QTest::newRow("label offset") << M::MarkerLabel << "edOffsetX" << offsetX << "0";
  }
  void unreadableNumbersFallBack() {
    QFETCH(TktStyleMember, member);
    QFETCH(QString, control);
    QFETCH(Getter, field);
    QFETCH(QString, fallback);
    TktStyleFields start = FieldsOf(member);
    // Every member's start record gets this width; for the infobox rows it keeps edWidth and
    // edHeight usable.
    start.Width = 333;  // an infobox opens on Custom Size
    TfrmStyleDialog d(member, start, -1);
    // For the font family the refused entry is blank text, so it gets three spaces. Every number
    // field gets "x".
    Type(d, control, control == "cboFontFamily" ? QStringLiteral("   ") : QStringLiteral("x"));
    d.bbOK->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(field(d.Fields()), fallback);
  }

  // 400 by 300 checks Medium only when auto width is off. With auto width on, or at 401 by 300,
  // the size opens as Custom.
  void infoboxSizePresets_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("autoWidth");
    QTest::addColumn<QString>("checked");
    QTest::newRow("medium") << 400 << 300 << false << "rbMedium";
    QTest::newRow("medium size with auto width is custom") << 400 << 300 << true << "rbCustom";
    QTest::newRow("other size") << 401 << 300 << false << "rbCustom";
  }
  void infoboxSizePresets() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, autoWidth);
    QFETCH(QString, checked);
    TktInfoboxStyle s;
    s.Width = width;
    s.Height = height;
    s.AutoWidth = autoWidth;
    TfrmStyleDialog d(TktStyleMember::Infobox, ToStyleFields(s), -1);
    QVERIFY(d.findChild<QRadioButton*>(checked)->isChecked());
    // The width entry is disabled while auto width is on, and the height entry stays enabled until
    // auto height is clicked.
    QCOMPARE(d.edWidth->isEnabled(), !autoWidth);
    QVERIFY(d.edHeight->isEnabled());
    d.cbAutoHeight->click();
    QVERIFY(!d.edHeight->isEnabled());
    d.bbOK->click();
    TktInfoboxStyle back = s;
    FromStyleFields(d.Fields(), back);
    // After clicking auto height, a preset still saves AutoHeight as false. Custom keeps
    // AutoHeight true and the width as it opened.
    if (checked == "rbMedium") {
      QVERIFY(!back.AutoHeight);  // a preset clears both auto flags
    } else {
      QVERIFY(back.AutoHeight);
      QCOMPARE(back.Width, width);
    }
  }

  // Typing into the icon width copies the value into the icon height, so both are saved alike. A
  // negative entry such as "-3" becomes 0.
  void legendIconStaysSquare_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("size");
    QTest::newRow("twenty") << "20" << 20.0;
    QTest::newRow("negative gives 0") << "-3" << 0.0;
  }
  void legendIconStaysSquare() {
    QFETCH(QString, typed);
    QFETCH(double, size);
    TfrmStyleDialog d(TktStyleMember::MapLegend, FieldsOf(TktStyleMember::MapLegend), -1);
    // The text is cleared first, and keyClicks then sends real key events, so the typed digits
    // replace the old value.
    d.cboIconWidth->lineEdit()->clear();
    QTest::keyClicks(d.cboIconWidth->lineEdit(), typed);
    QCOMPARE(d.cboIconHeight->currentText(), QString::number(size));
    d.bbOK->click();
    QCOMPARE(d.Fields().IconWidth, size);
    QCOMPARE(d.Fields().IconHeight, size);
  }

  // A column count of 0 typed into the category legend is saved as 1.
  void columnsOfZeroAreOne() {
    TfrmStyleDialog d(TktStyleMember::CategoryLegend, FieldsOf(TktStyleMember::CategoryLegend), -1);
    Type(d, "cboColumns", "0");
    d.bbOK->click();
    QCOMPARE(d.Fields().ColumnsPerRow, 1);
  }

  // Each row names an opacity entry that refuses "50.5". OK must then inform exactly once with a
  // text containing the value, leave the dialog unaccepted, leave the fields as they started, and
  // keep the typed text. Typing "40" afterwards is accepted and saved as 0.4.
  void opacityRefusals_data() {
    QTest::addColumn<TktStyleMember>("member");
    QTest::addColumn<QString>("control");
    QTest::newRow("background opacity") << TktStyleMember::Background << "edOpacity";
    QTest::newRow("marker label shadow") << TktStyleMember::MarkerLabel << "edShadowOpacity";
    QTest::newRow("title shadow") << TktStyleMember::MapTitle << "edShadowOpacity";
  }
  void opacityRefusals() {
    QFETCH(TktStyleMember, member);
    QFETCH(QString, control);
    const TktStyleFields start = FieldsOf(member);
    TfrmStyleDialog d(member, start, -1);
    QStringList told;
    d.Inform = [&](QWidget*, const QString& text) { told << text; };
    Type(d, control, "50.5");
    d.bbOK->click();
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().contains("50.5"));
    QVERIFY(d.result() != QDialog::Accepted);
    QCOMPARE(d.Fields(), start);
    QCOMPARE(d.findChild<QLineEdit*>(control)->text(), QStringLiteral("50.5"));  // entries kept
    Type(d, control, "40");
    d.bbOK->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(member == TktStyleMember::Background ? d.Fields().Opacity : d.Fields().ShadowOpacity, 0.4);
  }

  // "heavy" is not in the weight list, so the combo opens with no selection and saves an empty
  // weight. "ITALIC" matches "italic" regardless of case, and the lowercase form is saved.
  void textListsWithoutTheStoredWord() {
    TktTextStyle s;
    s.FontWeight = QStringLiteral("heavy");
    s.FontStyle = QStringLiteral("ITALIC");
    TfrmStyleDialog d(TktStyleMember::MapLabel, ToStyleFields(s), -1);
    QCOMPARE(d.cboFontWeight->currentIndex(), -1);
    QCOMPARE(d.cboFontStyle->currentText(), QStringLiteral("italic"));
    d.bbOK->click();
    QCOMPARE(d.Fields().FontWeight, QString());
    QCOMPARE(d.Fields().FontStyle, QStringLiteral("italic"));
  }

  // "cover" opens as stretch-to-fit and is saved as "100% 100%". An empty size means original
  // size, and "contain" means keep the aspect ratio. The repeat and position come back unchanged.
  void backgroundPicturePage_data() {
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("sizeRadio");
    QTest::addColumn<QString>("savedSize");
    QTest::addColumn<QString>("savedRepeat");
    QTest::newRow("cover opens stretched") << "left top" << "repeat" << "cover" << "rbStretchToFit" << "100% 100%" << "repeat";
    QTest::newRow("original size") << "right bottom" << "repeat-x" << "" << "rbOriginalSize" << "" << "repeat-x";
    QTest::newRow("aspect ratio") << "center center" << "repeat-y" << "contain" << "rbAspectRatio" << "contain" << "repeat-y";
    QTest::newRow("no repeat") << "left top" << "no-repeat" << "100% 100%" << "rbStretchToFit" << "100% 100%" << "no-repeat";
  }
  void backgroundPicturePage() {
    QFETCH(QString, position);
    QFETCH(QString, repeat);
    QFETCH(QString, size);
    QFETCH(QString, sizeRadio);
    QFETCH(QString, savedSize);
    QFETCH(QString, savedRepeat);
    TktDivStyle s;
    s.BackgroundPosition = position;
    s.BackgroundRepeat = repeat;
    s.BackgroundSize = size;
    // Remembered page 3 opens the Image page directly. Delete is disabled because the record names
    // no picture.
    TfrmStyleDialog d(TktStyleMember::Background, ToStyleFields(s), 3);
    QCOMPARE(d.lbCategoryType->text(), QStringLiteral("Image"));
    QVERIFY(d.findChild<QRadioButton*>(sizeRadio)->isChecked());
    QVERIFY(!d.bbDeleteImage->isEnabled());
    d.bbOK->click();
    QCOMPARE(d.Fields().BackgroundSize, savedSize);
    QCOMPARE(d.Fields().BackgroundRepeat, savedRepeat);
    QCOMPARE(d.Fields().BackgroundPosition, position);
  }

  // The preview folder holds "bg.png" with "old" and an unrelated "other.png". The picked file has
  // the same name, "bg.png", but comes from another folder and holds "new".
  void newPictureNamedLikeTheOldReplacesIt() {
    QTemporaryDir dir;
    const QString preview = dir.filePath("preview") + '/';
    QDir().mkpath(preview);
    QDir().mkpath(dir.filePath("pick"));
    auto write = [](const QString& path, const QByteArray& bytes) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    };
    write(preview + "bg.png", "old");
    write(dir.filePath("pick/bg.png"), "new");
    write(preview + "other.png", "kept");
    TktAppSetting settings;
    TktDivStyle s;
    s.BackgroundImage = QStringLiteral("bg.png");
    bool deleteOffered = false, deleteAfter = true;
    QVERIFY(EditStyleRecord(nullptr, settings, s, [&](QDialog& dlg) {
      auto& d = static_cast<TfrmStyleDialog&>(dlg);
      deleteOffered = d.bbDeleteImage->isEnabled();
      d.PickPictureFile = [&](QWidget*) { return dir.filePath("pick/bg.png"); };
      d.bbLoadImage->click();
      d.bbOK->click();
      return d.result();
    }, preview));
    // Delete is offered because a picture is named. After OK the name is kept, the preview file
    // holds the picked bytes, and the unrelated picture remains. The dialog was left on its first
    // page, so index 0 is remembered.
    QVERIFY(deleteOffered);
    QCOMPARE(s.BackgroundImage, QStringLiteral("bg.png"));
    QFile f(preview + "bg.png");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("new"));
    QVERIFY(QFile::exists(preview + "other.png"));
    QCOMPARE(settings.BackgroundStyle.CategoryIndex, 0);

    // Choosing the very file of the preview folder keeps it.
    QVERIFY(EditStyleRecord(nullptr, settings, s, [&](QDialog& dlg) {
      auto& d = static_cast<TfrmStyleDialog&>(dlg);
      d.PickPictureFile = [&](QWidget*) { return preview + "bg.png"; };
      d.bbLoadImage->click();
      d.bbOK->click();
      return d.result();
    }, preview));
    QVERIFY(QFile::exists(preview + "bg.png"));

    // Delete empties the name and removes the file on OK.
    QVERIFY(EditStyleRecord(nullptr, settings, s, [&](QDialog& dlg) {
      auto& d = static_cast<TfrmStyleDialog&>(dlg);
      d.bbDeleteImage->click();
      deleteAfter = d.bbDeleteImage->isEnabled();
      d.bbOK->click();
      return d.result();
    }, preview));
    QVERIFY(!deleteAfter);
    QCOMPARE(s.BackgroundImage, QString());
    QVERIFY(!QFile::exists(preview + "bg.png"));
    QVERIFY(QFile::exists(preview + "other.png"));
  }
};

QTEST_MAIN(TestStyleDialogs)
#include "test_style_dialogs.moc"
