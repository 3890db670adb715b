// Publishing a project of 500 media files over an older publication of it that also holds 50
// files of the user's, measured in the same run against its parts: the copy into a fresh
// folder (PreparePublishedTree, which any publication pays), and that copy followed by moving
// each file into the target one by one (how a publication used to be placed, a mix for a
// reader while it ran). Ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "output/publish.h"
#include "project/project.h"
#include "project/project_ops.h"
#include "shell/text_helpers.h"
#include "../ratio_reporter.h"

namespace {

constexpr int kMedia = 500;
constexpr int kUserFiles = 50;

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
}

struct Fixture {
  QTemporaryDir root;
  TktFolders folders;
  TktProject project;
  QString site;

  Fixture() {
    folders = TktFolders::Build(root.path() + "/install", root.path() + "/user");
    folders.CreateUserFolders();
    const QString work = folders.PreviewFolder;
    for (const QString& page : LayoutPageNames()) Write(work + page, QByteArray(4000, 'p'));
    Write(work + "zorvocustomcore.js", QByteArray(400 * 1024, 'c'));
    Write(work + "background.jpg", QByteArray(2 * 1024 * 1024, 'b'));
    project.ProjectId = 7;
    project.UserMap.Id = 7;
    project.UserMap.Map.Src = "background.jpg";
    QString html;
    for (int i = 0; i < kMedia; ++i) {
      const QString name = QString("photo%1.jpg").arg(i, 3, 10, QChar('0'));
      Write(work + "mapmedia/" + name, QByteArray(20 * 1024, char('a' + i % 26)));
      html += "<img src=\"%_BASE_%mapmedia/" + name + "\">";
    }
    project.UserMap.Map.Markers.GetOrAdd(1).Infobox = html;
    WritePreviewDataFile(folders, project);
    site = root.path() + "/site/";
  }

  // A target holding the publication and the user's own files.
  QString Target(const QString& name) {
    const QString target = site + name + "/";
    PublishProject(folders, project, target);
    for (int i = 0; i < kUserFiles; ++i) Write(target + QString("own/page%1.html").arg(i), QByteArray(8000, 'u'));
    return target;
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_Publish(benchmark::State& state) {
  Fixture& f = Data();
  const QString target = f.Target("published");
  for (auto _ : state) {
    const TktPublishResult r = PublishProject(f.folders, f.project, target);
    if (!r.ok) state.SkipWithError(r.detail.toStdString().c_str());
  }
}

void BM_CopyIntoFreshFolder(benchmark::State& state) {
  Fixture& f = Data();
  const TktProjectReferences refs = ProjectReferences(f.project.UserMap);
  for (auto _ : state) {
    QTemporaryDir fresh(f.site + ".fresh-XXXXXX");
    PreparePublishedTree(f.folders.PreviewFolder, refs, fresh.path());
    state.PauseTiming();
    fresh.remove();
    state.ResumeTiming();
  }
}

void BM_CopyThenMoveEachFile(benchmark::State& state) {
  Fixture& f = Data();
  const TktProjectReferences refs = ProjectReferences(f.project.UserMap);
  const QString target = f.Target("moved");
  const QStringList files = PublishedFiles(f.folders.PreviewFolder, refs);
  for (auto _ : state) {
    QTemporaryDir staging(f.site + ".staging-XXXXXX");
    PreparePublishedTree(f.folders.PreviewFolder, refs, staging.path());
    for (const QString& file : files) {
      std::error_code ec;
      std::filesystem::rename((staging.path() + "/" + file).toStdString(), (target + file).toStdString(), ec);
    }
  }
}

BENCHMARK(BM_Publish)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_CopyIntoFreshFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_CopyThenMoveEachFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench_ratio::RunWithRatios(
      argc, argv,
      {{"BM_Publish", "BM_CopyIntoFreshFolder", "publish / copy into a fresh folder"},
       {"BM_Publish", "BM_CopyThenMoveEachFile", "publish / copy, then move file by file"}});
}
