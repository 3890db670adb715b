// One page message round trip (console message in, set call out) with a document of 5,000
// overlays, and the panels' selection fill and typing with 10,000. The handling must not grow with the document: no data file rewrite and no list
// refill per message. Run by hand: <build>/bench/bench_editor_page_message
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

#include "editor/doc_access.h"
#include "editor/setting_area.h"
#include "editor/side_bar.h"
#include "editor_fixture.h"
#include "model/user_map.h"
#include "project/project.h"
#include "shell/text_helpers.h"
#include "../ratio_reporter.h"

namespace {

struct TktBenchWindow {
  TktEditorFixture fixture{false};
  QListWidget* rects = nullptr;
  QListWidgetItem* firstEntry = nullptr;
  QDateTime dataFileTime;
  QString dataFile;

  explicit TktBenchWindow(int overlays) {
    fixture.OpenProject();
    TktUserMap& map = fixture.Map();
    for (int id = 1; id <= overlays; ++id) {
      auto& item = map.Map.MapRects.GetOrAdd(id);
      item.Name = QStringLiteral("Rectangle %1").arg(id);
      item.Points = QStringLiteral("1,1 1,2 2,2 2,1");
    }
    fixture.window->RefillAllLists();
    fixture.window->WriteDataFile();
    rects = fixture.window->SideBar().List(TktKind::MapRect);
    firstEntry = rects->item(0);
    dataFile = Folders().PreviewFolder + DataFileName(Doc::ProjectId(*fixture.window->Project()));
    dataFileTime = QFileInfo(dataFile).lastModified();
  }
  // The page call went out, the lists were not rebuilt and the data file was not rewritten.
  bool Unchanged() const {
    return rects->item(0) == firstEntry && QFileInfo(dataFile).lastModified() == dataFileTime;
  }
};

void BM_PagePositionChange(benchmark::State& state) {
  TktBenchWindow w(int(state.range(0)));
  TktFakeBrowserHost& crm = w.fixture.crm();
  int i = 0;
  for (auto _ : state) {
    const int id = int(state.range(0)) - (i++ % 100);  // near the end: the worst place for a scan
    crm.SendConsole(QStringLiteral(R"({"object":"maprect","event":"poschange","id":%1,"points":"3,3 3,4 4,4 4,3"})")
                        .arg(id));
  }
  if (!w.Unchanged() || crm.Scripts.size() < int(state.iterations())) state.SkipWithError("work per message grew");
  crm.Scripts.clear();
  state.counters["overlays"] = double(state.range(0));
}
BENCHMARK(BM_PagePositionChange)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_PageNewOverlay(benchmark::State& state) {
  TktBenchWindow w(int(state.range(0)));
  TktFakeBrowserHost& crm = w.fixture.crm();
  int id = 1000000;
  for (auto _ : state) {
    crm.SendConsole(
        QStringLiteral(R"({"object":"maprect","event":"newmaprect","id":%1,"points":"3,3 3,4 4,4 4,3"})").arg(++id));
  }
  if (!w.Unchanged()) state.SkipWithError("work per message grew");
  crm.Scripts.clear();
  state.counters["overlays"] = double(state.range(0));
}
// A fixed number of messages, so that the small document stays small while it is measured.
BENCHMARK(BM_PageNewOverlay)->Arg(50)->Arg(500)->Arg(5000)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Selecting an entry and filling its panel (the list click) with 10,000 overlays: must stay
// under one frame (16 ms); nothing is applied and nothing but the select call is sent.
void BM_SelectAndFillPanel(benchmark::State& state) {
  TktBenchWindow w(int(state.range(0)));
  TktFakeBrowserHost& crm = w.fixture.crm();
  TfrmMain& window = *w.fixture.window;
  int i = 0;
  for (auto _ : state) {
    w.rects->setCurrentRow(w.rects->count() - 1 - (i++ % 100));
    window.ListClick(TktKind::MapRect);
  }
  if (!w.Unchanged() || Doc::Modified(*window.Project())) state.SkipWithError("filling applied");
  crm.Scripts.clear();
  state.counters["overlays"] = double(state.range(0));
}
BENCHMARK(BM_SelectAndFillPanel)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Typing in a panel field (the name edit): one set call per change, no data file rewrite, no
// page reload, with 10,000 overlays.
void BM_TypeInPanelField(benchmark::State& state) {
  TktBenchWindow w(int(state.range(0)));
  TktFakeBrowserHost& crm = w.fixture.crm();
  TfrmMain& window = *w.fixture.window;
  w.rects->setCurrentRow(w.rects->count() - 1);
  window.ListClick(TktKind::MapRect);
  QLineEdit* name = window.SettingArea().Panel(TktKind::MapRect).edName;
  crm.Scripts.clear();
  const int loads = int(crm.Loads.size());
  qint64 typed = 0;
  for (auto _ : state) name->setText(QStringLiteral("Field %1").arg(++typed));
  if (!w.Unchanged() || crm.Scripts.size() != typed || crm.Loads.size() != loads)
    state.SkipWithError("a change did more than one set call");
  crm.Scripts.clear();
  state.counters["overlays"] = double(state.range(0));
}
BENCHMARK(BM_TypeInPanelField)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return bench_ratio::RunWithRatios(
      argc, argv,
      {{"BM_PageNewOverlay/5000", "BM_PageNewOverlay/50", "new overlay message, 5,000 / 50 overlays"},
       {"BM_PagePositionChange/5000", "BM_PagePositionChange/500", "move message, 5,000 / 500 overlays"}},
      /*cpuTime=*/true);
}
