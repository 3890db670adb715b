// The 16 custom colours of the colour dialog: every colour dialog of the program starts from
// the ones in the settings file and stores them back after OK, so they last from run to run.
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "editor/color_button.h"
#include "editor_fixture.h"
#include "shell/ui/custom_colors.h"

namespace {
// Runs `act` on the colour dialog once it is open (inside its modal loop).
void WhenColorDialogOpens(std::function<void(QColorDialog&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QColorDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      act(*dialog);
      return;
    }
  });
  timer->start();
}

// What the dialog's "Add to Custom Colors" button does for the user.
void AddToCustomColors(QColorDialog& dialog, const QColor& color) {
  dialog.setCurrentColor(color);
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text().remove(QLatin1Char('&')) == QLatin1String("Add to Custom Colors")) return b->click();
  QFAIL("the colour dialog has no Add to Custom Colors button");
}

// A new program run: nothing in the colour dialog, the settings read from their file.
std::unique_ptr<TfrmMain> StartEditor(TktEditorFixture& f, const QString& iniFile) {
  for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::white);
  auto settings = std::make_unique<TktAppSetting>();
  settings->LoadFromFile(iniFile);
  settings->SetFileName(iniFile);
  return std::make_unique<TfrmMain>(nullptr, f.hosts.Factory(), f.prompts.Make(), std::move(settings));
}

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}  // namespace

class TestCustomColors : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void customColoursSurviveARestart();
  void cancelStoresNothing();
  void worksWithoutRegisteredSettings();
};

void TestCustomColors::customColoursSurviveARestart() {
  TktEditorFixture f;
  const QString ini = f.root.path() + QStringLiteral("/Plotforge.ini");
  {
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[CustomColor]\nColorA=00ff00\nColorB=not a colour\n");
  }
  f.window = StartEditor(f, ini);
  f.OpenProject();
  auto* background = f.window->findChild<TktColorButton*>(QStringLiteral("colorpickBackground"));
  QVERIFY(background);

  QColor shown[2];
  WhenColorDialogOpens([&](QColorDialog& dialog) {
    shown[0] = QColorDialog::customColor(0);
    shown[1] = QColorDialog::customColor(1);
    AddToCustomColors(dialog, QColor(10, 20, 30));  // lands in the first slot
    dialog.accept();
  });
  background->click();
  QCOMPARE(shown[0], QColor(0, 255, 0));      // the file's slot, read as a colour
  QCOMPARE(shown[1], QColor(Qt::white));      // no colour: an empty slot
  QCOMPARE(background->Color(), QColor(10, 20, 30));
  QVERIFY(f.window->close());  // the save question is answered No; the settings are written

  const QString text = ReadText(ini);
  QVERIFY2(text.contains(QStringLiteral("ColorA=1E140A\n")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("ColorB=not a colour\n")), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("ColorC=FFFFFFFF\n")), qPrintable(text));

  // The next run shows the colour in every colour dialog, e.g. the shapefile import's.
  f.window = StartEditor(f, ini);
  f.OpenProject();
  background = f.window->findChild<TktColorButton*>(QStringLiteral("colorpickBackground"));
  QColor current;
  WhenColorDialogOpens([&](QColorDialog& dialog) {
    shown[0] = QColorDialog::customColor(0);
    current = dialog.currentColor();
    dialog.reject();
  });
  background->click();
  QCOMPARE(shown[0], QColor(10, 20, 30));
  QCOMPARE(current, background->Color());
}

void TestCustomColors::cancelStoresNothing() {
  TktEditorFixture f;
  TktAppSetting& settings = f.window->Settings();
  settings.CustomColor.Colors[2] = QStringLiteral("0000FF");
  QColor shown[2];
  WhenColorDialogOpens([&](QColorDialog& dialog) {
    shown[0] = QColorDialog::customColor(2);
    QColorDialog::setCustomColor(2, QColor(1, 2, 3));
    dialog.reject();
  });
  QColor colour(Qt::blue);
  QVERIFY(!PickColor(f.window.get(), colour, QStringLiteral("Map Region")));
  QCOMPARE(colour, QColor(Qt::blue));
  QCOMPARE(settings.CustomColor.Colors[2], QStringLiteral("0000FF"));
  // The next dialog starts from the settings again, not from what the cancelled one left.
  QString title;
  WhenColorDialogOpens([&](QColorDialog& dialog) {
    shown[1] = QColorDialog::customColor(2);
    title = dialog.windowTitle();
    dialog.setCurrentColor(QColor(7, 8, 9));
    dialog.accept();
  });
  QVERIFY(PickColor(f.window.get(), colour, QStringLiteral("Map Region")));
  QCOMPARE(colour, QColor(7, 8, 9));
  QCOMPARE(shown[0], QColor(255, 0, 0));  // "0000FF" is red: the value is blue-green-red
  QCOMPARE(shown[1], QColor(255, 0, 0));
  QCOMPARE(title, QStringLiteral("Map Region"));
  QCOMPARE(settings.CustomColor.Colors[2], QStringLiteral("0000FF"));
}

void TestCustomColors::worksWithoutRegisteredSettings() {
  {
    TktEditorFixture f;  // registers, and unregisters when its window goes
  }
  QCOMPARE(CustomColorSettings(), nullptr);
  WhenColorDialogOpens([](QColorDialog& dialog) {
    dialog.setCurrentColor(QColor(40, 50, 60));
    dialog.accept();
  });
  QColor colour;
  QVERIFY(PickColor(nullptr, colour));
  QCOMPARE(colour, QColor(40, 50, 60));
}

QTEST_MAIN(TestCustomColors)
#include "test_custom_colors.moc"
