// Undo and redo of one edit on a document of 10,000 overlays, against the same edit made in the
// panel (typing a name). Goal: undo and redo are no slower than the edit itself: one item put
// back and one set call, no data file rewrite, no list refill.
// Run by hand: <build>/bench/bench_editor_undo
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

#include "../ratio_reporter.h"
#include "editor/doc_access.h"
#include "editor/document_edits.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "project/project.h"
#include "shell/text_helpers.h"

namespace {

// Builds an editor holding the given number of rectangles, each with a name, points and an
// infobox, then records the first list entry and the data file's time so that later rebuilds or
// rewrites can be detected.
struct TktBenchWindow {
  TktEditorFixture fixture{false};
  QListWidget* rects = nullptr;
  QListWidgetItem* firstEntry = nullptr;
  QDateTime dataFileTime;
  QString dataFile;
  // Id of the rectangle the panel edits: 9,990 with 10,000 overlays, 90 with 100.
  qint32 edited = 0;

  explicit TktBenchWindow(int overlays) {
    fixture.OpenProject();
    TktUserMap& map = fixture.Map();
    for (int id = 1; id <= overlays; ++id) {
      auto& item = map.Map.MapRects.GetOrAdd(id);
      item.Name = QStringLiteral("Rectangle %1").arg(id);
      item.Points = QStringLiteral("1,1 1,2 2,2 2,1");
      item.Infobox = QStringLiteral("<p>Room %1</p>").arg(id);
    }
    fixture.window->RefillAllLists();
    fixture.window->WriteDataFile();
    rects = fixture.window->SideBar().List(TktKind::MapRect);
    firstEntry = rects->item(0);
    dataFile = Folders().PreviewFolder + DataFileName(Doc::ProjectId(*fixture.window->Project()));
    dataFileTime = QFileInfo(dataFile).lastModified();
    // The edited item stands near the end of its list: the worst place for a scan.
    edited = overlays - 10;
    // Selecting the entry fills the panel, so NameEdit below edits this item; it comes after the
    // lists are filled and the data file is written.
    fixture.window->SelectEntries(TktKind::MapRect, {edited});
  }
  // A different first entry pointer means the list was refilled, and a newer time means the data
  // file was rewritten.
  bool Unchanged() const {
    return rects->item(0) == firstEntry && QFileInfo(dataFile).lastModified() == dataFileTime;
  }
  QLineEdit* NameEdit() { return fixture.window->SettingArea().Panel(TktKind::MapRect).edName; }
};

void BM_PanelEdit(benchmark::State& state) {
  TktBenchWindow w(int(state.range(0)));
  int i = 0;
  // Alternates between "Room 0" and "Room 1", so each call sets a text that differs from the one
  // before.
  for (auto _ : state) w.NameEdit()->setText(QStringLiteral("Room %1").arg(i++ % 2));
  if (!w.Unchanged()) state.SkipWithError("work per edit grew");
  w.fixture.crm().Scripts.clear();
  state.counters["overlays"] = double(state.range(0));
}
BENCHMARK(BM_PanelEdit)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UndoOneEdit(benchmark::State& state) {
  TktBenchWindow w(int(state.range(0)));
  // One edit made before timing leaves one step to undo; each iteration undoes it and redoes it,
  // so every iteration starts from the same edited state.
  w.NameEdit()->setText(QStringLiteral("Room"));
  TfrmMain& window = *w.fixture.window;
  for (auto _ : state) {
    window.acEditUndoExecute();
    // The redo only restores that state and is kept out of the timing.
    state.PauseTiming();
    window.acEditRedoExecute();
    state.ResumeTiming();
  }
  if (!w.Unchanged()) state.SkipWithError("work per undo grew");
  w.fixture.crm().Scripts.clear();
  state.counters["overlays"] = double(state.range(0));
}
BENCHMARK(BM_UndoOneEdit)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RedoOneEdit(benchmark::State& state) {
  TktBenchWindow w(int(state.range(0)));
  w.NameEdit()->setText(QStringLiteral("Room"));
  TfrmMain& window = *w.fixture.window;
  for (auto _ : state) {
    // Mirror of the undo benchmark: the untimed undo sets up the step that the timed redo puts
    // back.
    state.PauseTiming();
    window.acEditUndoExecute();
    state.ResumeTiming();
    window.acEditRedoExecute();
  }
  if (!w.Unchanged()) state.SkipWithError("work per redo grew");
  w.fixture.crm().Scripts.clear();
  state.counters["overlays"] = double(state.range(0));
}
BENCHMARK(BM_RedoOneEdit)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform lets QApplication and its widgets run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Compares undo and redo with the panel edit at 10,000 overlays, and the growth of undo and of
  // the edit from 100 to 10,000 overlays, in CPU time.
  return bench_ratio::RunWithRatios(argc, argv,
                                    {{"BM_UndoOneEdit/10000", "BM_PanelEdit/10000", "undo of one edit / the edit"},
                                     {"BM_RedoOneEdit/10000", "BM_PanelEdit/10000", "redo of one edit / the edit"},
                                     {"BM_UndoOneEdit/10000", "BM_UndoOneEdit/100", "undo, 10,000 / 100 overlays"},
                                     {"BM_PanelEdit/10000", "BM_PanelEdit/100", "panel edit, 10,000 / 100 overlays"}},
                                    /*cpuTime=*/true);
}
