// Cutting one picture into tiles: ours (MakePictureTiles) against `vips dzsave` with the same
// layout, tile size, depth and quality, in turns, each into a fresh folder. Prints both medians
// and their ratio (goal: at most 1.2).
// Usage: <build>/bench/bench_tile_cut PICTURE [RUNS]   (default 3 runs)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "project/tiles.h"

namespace {

// Sorts its own copy and takes the middle, the upper one for an even count; each call has at least
// one value, since runs is at least 1.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_tile_cut PICTURE [RUNS]\n");
    return 2;
  }
  // The path is made absolute because vips gets the path itself, while our cutter works on a copy
  // inside a temporary folder.
  const QString picture = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
  std::vector<double> ours;
  std::vector<double> theirs;
  for (int i = 0; i < runs; ++i) {
    {
      QTemporaryDir dir;
      const QString name = QFileInfo(picture).fileName();
      // Our cutter reads the picture from its project folder, so the picture is linked there, or
      // copied if linking fails, before the clock starts.
      if (!QFile::link(picture, dir.path() + QLatin1Char('/') + name)) QFile::copy(picture, dir.path() + QLatin1Char('/') + name);
      QElapsedTimer t;
      t.start();
      const TktTileResult made = MakePictureTiles(dir.path(), name);
      // The folder is removed when dir leaves scope, after the time is taken.
      ours.push_back(t.nsecsElapsed() / 1e9);
      if (!made.ok) {
        std::fprintf(stderr, "ours failed: %s\n", qPrintable(made.error));
        return 1;
      }
    }
    {
      QTemporaryDir dir;
      QElapsedTimer t;
      t.start();
      // Uses the same layout, tile size, depth and JPEG quality as ours. The time includes
      // starting the vips process, and any nonzero exit code ends the benchmark.
      const int rc = QProcess::execute(QStringLiteral("vips"),
                                       {QStringLiteral("dzsave"), picture, dir.path() + QStringLiteral("/tiles"),
                                        QStringLiteral("--layout"), QStringLiteral("dz"), QStringLiteral("--overlap"),
                                        QStringLiteral("0"), QStringLiteral("--tile-size"), QStringLiteral("256"),
                                        QStringLiteral("--depth"), QStringLiteral("onetile"), QStringLiteral("--suffix"),
                                        QStringLiteral(".jpg[Q=85,strip]")});
      theirs.push_back(t.nsecsElapsed() / 1e9);
      if (rc != 0) {
        std::fprintf(stderr, "vips dzsave failed\n");
        return 1;
      }
    }
    std::printf("run %d: ours %.2f s, vips dzsave %.2f s\n", i + 1, ours.back(), theirs.back());
  }
  // A ratio above 1 means ours is slower; the goal allows ours 20% more time than vips.
  std::printf("median: ours %.2f s, vips dzsave %.2f s, ratio %.2f (goal <= 1.2)\n", Median(ours), Median(theirs),
              Median(ours) / Median(theirs));
  return 0;
}
