// The setting area under the map: a splitter makes it taller or lower and the height is kept for
// the next start; the mouse wheel over a panel scrolls it and changes a value only in the control
// that has the focus.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QWheelEvent>

#include "editor/doc_access.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"

namespace {

TktBodySplitter* Splitter(TfrmMain& w) { return w.findChild<TktBodySplitter*>(QStringLiteral("splSetting")); }

// A drag of the handle by the user's mouse, `dy` pixels down (negative: up). The handle moves
// with the mouse: every event is placed from the screen point where the drag began.
void DragHandle(QSplitterHandle* handle, int dy) {
  const QPoint from = handle->mapToGlobal(handle->rect().center());
  const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    QMouseEvent e(type, handle->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(handle, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step) send(QEvent::MouseMove, from + QPoint(0, dy * step / 4), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, from + QPoint(0, dy), Qt::NoButton);
}

// One notch of the wheel over the control, towards the user (the page moves down).
void Wheel(QWidget* control) {
  const QPointF at(4, 4);
  QWheelEvent e(at, control->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(control, &e);
}

std::unique_ptr<TfrmMain> WindowWith(TktEditorFixture& f, std::unique_ptr<TktAppSetting> settings) {
  auto w = std::make_unique<TfrmMain>(nullptr, f.hosts.Factory(), f.prompts.Make(), std::move(settings));
  w->resize(1150, 732);
  w->show();
  return w;
}

}  // namespace

class TestPanelLayout : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void splitterHeightIsKeptForTheNextStart();
  void rememberedHeightsOutOfReach_data();
  void rememberedHeightsOutOfReach();
  void wheelScrollsThePanelUnlessTheControlHasFocus();
};

void TestPanelLayout::splitterHeightIsKeptForTheNextStart() {
  TktEditorFixture f(true);
  TfrmMain& w = *f.window;
  w.resize(1150, 732);
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  TktBodySplitter* split = Splitter(w);
  QVERIFY(split);
  QCOMPARE(split->widget(0)->objectName(), QStringLiteral("pnlPreview"));
  QCOMPARE(split->widget(1), static_cast<QWidget*>(&w.SettingArea()));
  QVERIFY(!split->handle(1)->accessibleName().isEmpty());
  QTRY_COMPARE(w.SettingArea().height(), 205);  // the default

  DragHandle(split->handle(1), -120);
  QCOMPARE(w.SettingArea().height(), 325);
  QCOMPARE(w.Settings().MainWindow.SettingHeight, 325);
  // A larger window gives the map the room; the panel keeps the height the user chose.
  w.resize(1366, 900);
  QTRY_COMPARE(w.height(), 900);
  QTest::qWait(20);
  QCOMPARE(w.SettingArea().height(), 325);

  // Kept in the settings file, and the next window starts with it.
  QVERIFY(w.Settings().Save());
  auto loaded = std::make_unique<TktAppSetting>();
  QVERIFY(loaded->LoadFromFile(w.Settings().FileName()));
  QCOMPARE(loaded->MainWindow.SettingHeight, 325);
  std::unique_ptr<TfrmMain> again = WindowWith(f, std::move(loaded));
  QVERIFY(QTest::qWaitForWindowExposed(again.get()));
  QTRY_COMPARE(again->SettingArea().height(), 325);
}

void TestPanelLayout::rememberedHeightsOutOfReach_data() {
  QTest::addColumn<int>("remembered");
  QTest::newRow("zero") << 0;
  QTest::newRow("negative") << -40;
  QTest::newRow("taller-than-the-window") << 100000;
}

// A height the window cannot give (a settings file edited by hand, a smaller screen) leaves both
// the map and the panel usable.
void TestPanelLayout::rememberedHeightsOutOfReach() {
  QFETCH(int, remembered);
  TktEditorFixture f;
  auto settings = std::make_unique<TktAppSetting>();
  settings->MainWindow.SettingHeight = remembered;
  std::unique_ptr<TfrmMain> w = WindowWith(f, std::move(settings));
  QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  QTest::qWait(50);
  QVERIFY(w->SettingArea().height() >= w->SettingArea().minimumHeight());
  QWidget* map = Splitter(*w)->widget(0);
  QVERIFY(map->height() >= map->minimumSizeHint().height());
  QVERIFY(w->MapBrowser().Widget()->height() >= 150);
}

// Every drop-down of every panel: the wheel over it while it has no focus scrolls the panel and
// leaves its value; with the focus it changes the value as usual.
void TestPanelLayout::wheelScrollsThePanelUnlessTheControlHasFocus() {
  TktEditorFixture f(true);
  TfrmMain& w = *f.window;
  w.resize(1150, 732);
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  f.OpenProject();
  // A low panel, so that every panel has something to scroll.
  Splitter(w)->SetAreaHeight(w.SettingArea().minimumHeight());
  const QStringList added = {
      R"({"object":"marker","event":"newmarker","id":1,"x":1,"y":2})",
      R"({"object":"maplabel","event":"newmaplabel","id":1,"x":1,"y":2})",
      R"({"object":"mappath","event":"newmappath","id":1,"points":"1,1 2,2"})",
      R"({"object":"mappoly","event":"newmappoly","id":1,"points":"1,1 2,2 3,1"})",
      R"({"object":"maprect","event":"newmaprect","id":1,"points":"1,1 1,2 2,2 2,1"})",
      R"({"object":"mapcurve","event":"newmapcurve","id":1,"points":"1,1 2,2"})",
      R"({"object":"mapcircle","event":"newmapcircle","id":1,"points":"1,1 2,2"})",
  };
  int checked = 0;
  for (const QString& message : added) {
    f.crm().SendConsole(message);
    QScrollArea* box = qobject_cast<QScrollArea*>(w.SettingArea().Shown());
    QVERIFY(box);
    QTest::qWait(20);
    QScrollBar* bar = box->verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, qPrintable(message));
    const QString kind = message.section(QLatin1Char('"'), 3, 3);
    const TktKind k = KindByWord(kind)->kind;
    const QString before = Doc::EntryText(f.Map(), k, 1);
    for (QComboBox* combo : box->findChildren<QComboBox*>()) {
      if (!combo->isVisibleTo(box) || !combo->isEnabled() || combo->count() < 2) continue;
      QVERIFY2((combo->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus, qPrintable(combo->objectName()));
      w.SideBar().setFocus();
      bar->setValue(0);
      const int index = combo->currentIndex();
      Wheel(combo);
      QVERIFY2(combo->currentIndex() == index, qPrintable(combo->objectName()));
      QVERIFY2(bar->value() > 0, qPrintable(combo->objectName() + QStringLiteral(": the panel did not scroll")));
      ++checked;
    }
    QCOMPARE(Doc::EntryText(f.Map(), k, 1), before);
  }
  QVERIFY(checked >= 20);

  // The focused control still takes the wheel.
  QComboBox* width = w.SettingArea().Panel(TktKind::MapCircle).cboStrokeWidth;
  width->setFocus();
  QVERIFY(width->hasFocus());
  const int index = width->currentIndex();
  Wheel(width);
  QCOMPARE(width->currentIndex(), index + 1);
}

QTEST_MAIN(TestPanelLayout)
#include "test_panel_layout.moc"
