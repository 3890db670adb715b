// Packing (save) and unpacking (open) a project of 300 icons, 200 media files and a 20 MB
// picture, measured in the same run against `zip -r -3` and `unzip` on the same folder.
// Our packing includes reading the archive back to check it; the tools do not check.
// Saving (SaveProjectFile) stores the pictures and deflates the rest on all cores; PackArchive
// deflates everything, as zip -r -3 does. Ratios against the tools are printed at the end.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>

#include "project/project_ops.h"
#include "project/zip_archive.h"
#include "shell/file_ops.h"
#include "../ratio_reporter.h"

namespace {

struct Fixture {
  QTemporaryDir root;
  QString work;      // the working folder
  QString ours;      // our archive of it
  QString theirs;    // zip's archive of it
  TktFolders folders;
  std::unique_ptr<TktProject> project;

  static QByteArray Noise(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
      seed = seed * 1664525u + 1013904223u;
      bytes[i] = char(seed >> 24);
    }
    return bytes;
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
  }

  Fixture() {
    folders = TktFolders::Build(root.path() + "/install", root.path() + "/user");
    folders.CreateUserFolders();
    work = folders.PreviewFolder;
    // A 20 MB picture: compressed picture data looks like noise to deflate.
    Write(work + "background.jpg", Noise(20 * 1024 * 1024, 7));
    for (int i = 1; i <= 300; ++i) {
      QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">";
      for (int k = 0; k < 12; ++k)
        svg += "<circle cx=\"16\" cy=\"16\" r=\"" + QByteArray::number(k + i % 7) + "\" fill=\"#E53935\" stroke=\"#8E2320\"/>";
      svg += "</svg>\n";
      Write(work + QString("mapicons/icon%1.svg").arg(i, 3, 10, QChar('0')), svg);
    }
    // Media: photos (noise) and a few text-like files, 200 in all, about 12 MB.
    for (int i = 1; i <= 200; ++i) {
      const QString name = work + QString("mapmedia/photo%1.jpg").arg(i, 3, 10, QChar('0'));
      if (i % 10 == 0)
        Write(name, QByteArray("<p>media text</p>\n").repeated(3000));
      else
        Write(name, Noise(60 * 1024, quint32(i)));
    }
    project = std::make_unique<TktProject>();
    project->ProjectId = 4242;
    project->UserMap.Id = 4242;
    project->UserMap.Map.Src = "background.jpg";
    // Every icon and media file in use, so that saving packs the same files as zip -r.
    for (int i = 1; i <= 300; ++i) {
      TktMarkerItem& marker = project->UserMap.Map.Markers.GetOrAdd(i);
      marker.Icon.Path = QString("mapicons/icon%1.svg").arg(i, 3, 10, QChar('0'));
      if (i <= 200) marker.Infobox = QString("<img src=\"%_BASE_%mapmedia/photo%1.jpg\"/>").arg(i, 3, 10, QChar('0'));
    }
    WritePreviewDataFile(folders, *project);
    ours = root.path() + "/ours.pf5";
    theirs = root.path() + "/theirs.zip";
    PackArchive(ArchiveEntriesOfFolder(work), ours);
    Run("zip", {"-r", "-q", "-3", theirs, "."}, work);
  }

  static void Run(const QString& program, const QStringList& args, const QString& cwd) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    p.waitForFinished(-1);
  }
};

// CPU seconds used by finished child processes: the tools' own work, whatever the machine load.
double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_PackOurs(benchmark::State& state) {
  Fixture& f = Data();
  const QString out = f.root.path() + "/bench-ours.pf5";
  for (auto _ : state) PackArchive(ArchiveEntriesOfFolder(f.work), out);
  state.counters["archive_MB"] = double(QFileInfo(out).size()) / 1e6;
}

void BM_SaveProjectFile(benchmark::State& state) {
  Fixture& f = Data();
  const QString out = f.root.path() + "/bench-save.pf5";
  for (auto _ : state) SaveProjectFile(f.folders, *f.project, out);
  state.counters["archive_MB"] = double(QFileInfo(out).size()) / 1e6;
}

void BM_PackZipTool(benchmark::State& state) {
  Fixture& f = Data();
  const QString out = f.root.path() + "/bench-theirs.zip";
  const double cpuBefore = ChildCpuSeconds();
  for (auto _ : state) {
    QFile::remove(out);
    Fixture::Run("zip", {"-r", "-q", "-3", out, "."}, f.work);
  }
  state.counters["tool_cpu_ms"] = (ChildCpuSeconds() - cpuBefore) * 1000 / double(state.iterations());
  state.counters["archive_MB"] = double(QFileInfo(out).size()) / 1e6;
}

void BM_UnpackOurs(benchmark::State& state) {
  Fixture& f = Data();
  const QString target = f.root.path() + "/unpacked-ours";
  for (auto _ : state) {
    state.PauseTiming();
    QDir(target).removeRecursively();
    state.ResumeTiming();
    UnpackArchive(f.theirs, target);
  }
}

void BM_UnpackUnzipTool(benchmark::State& state) {
  Fixture& f = Data();
  const QString target = f.root.path() + "/unpacked-theirs";
  double tool = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    state.ResumeTiming();
    const double before = ChildCpuSeconds();
    Fixture::Run("unzip", {"-q", "-o", f.theirs, "-d", target}, f.root.path());
    tool += ChildCpuSeconds() - before;
  }
  state.counters["tool_cpu_ms"] = tool * 1000 / double(state.iterations());
}

void BM_OpenProjectFile(benchmark::State& state) {
  Fixture& f = Data();
  // Opening replaces the working folder; use a second per-user root so the fixture stays.
  QTemporaryDir user;
  const TktFolders folders = TktFolders::Build(f.root.path() + "/install", user.path());
  folders.CreateUserFolders();
  for (auto _ : state) OpenProjectFile(folders, f.ours, true);
}

BENCHMARK(BM_PackOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_PackZipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_SaveProjectFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_UnpackOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_UnpackUnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_OpenProjectFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench_ratio::RunWithRatios(
      argc, argv,
      {{"BM_SaveProjectFile", "BM_PackZipTool", "project save / zip -r -3"},
       {"BM_PackOurs", "BM_PackZipTool", "pack, everything deflated / zip -r -3"},
       {"BM_UnpackOurs", "BM_UnpackUnzipTool", "unpack / unzip"},
       {"BM_OpenProjectFile", "BM_UnpackUnzipTool", "project open / unzip"}});
}
