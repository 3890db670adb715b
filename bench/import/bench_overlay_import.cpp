// Imports a generated spreadsheet of 10,000 booths (read, mapped, checked, applied, data file
// written) and measures the process CPU time it takes, against the peer measured in the same
// run: Python's csv module reading the same file (its own process CPU time) plus our writer
// writing the same data file. Medians of several rounds, taken in turns so that a machine of
// changing speed affects both alike. Goal: at most 1 s, and at most 3 times the peer.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "model/data_file.h"
#include "model/json_writer.h"
#include "model/overlay_import.h"
#include "model/user_map.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QByteArray Spreadsheet(int rows) {
  QByteArray csv = "Booth,Exhibitor,Hall,Category,X,Y,Website,Description\r\n";
  for (int i = 1; i <= rows; ++i)
    csv += QStringLiteral("B%1,\"Exhibitor %1, Ltd.\",Hall %2,Category %3,%4,%5,https://example.org/booth/%1,"
                          "\"Stand %1 of hall %2.\nOpen daily.\"\r\n")
               .arg(i).arg(i % 8).arg(i % 12).arg(i % 2000).arg((i / 7) % 1000).toUtf8();
  return csv;
}

std::string DataText(const TktUserMap& map) {
  TktJsonWriter w;
  w.BeginObject();
  map.SaveToJson(w);
  w.EndObject();
  return w.Take();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rows = 10000, rounds = 7;
  QTemporaryDir dir;
  const QString csvPath = dir.filePath(QStringLiteral("booths.csv"));
  const QString dataPath = dir.filePath(QStringLiteral("data.js"));
  {
    QFile f(csvPath);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(Spreadsheet(rows));
  }
  TktUserMap empty;
  empty.Map.Width = 2000;
  empty.Map.Height = 1000;
  const char* python =
      "import csv,sys,time\n"
      "t=time.process_time()\n"
      "with open(sys.argv[1],newline='',encoding='utf-8-sig') as f:\n"
      "  n=sum(1 for _ in csv.reader(f))\n"
      "print(time.process_time()-t, n)\n";

  std::vector<double> ours, peer, pythonTimes, writeTimes, readTimes, planTimes, applyTimes, writeOwn;
  for (int round = 0; round < rounds; ++round) {
    // Ours: the whole import, file to data file.
    const double t0 = CpuSeconds();
    QFile f(csvPath);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const TktImportTable table = ReadImportTable(f.readAll());
    const double tRead = CpuSeconds();
    const TktImportMapping mapping = GuessImportMapping(table);
    TktUserMap map = empty;
    const TktImportPlan plan = PlanImport(table, mapping, map, {});
    const double tPlan = CpuSeconds();
    const TktImportOutcome outcome = ApplyImport(plan, mapping, map);
    const double tApply = CpuSeconds();
    readTimes.push_back(tRead - t0);
    planTimes.push_back(tPlan - tRead);
    applyTimes.push_back(tApply - tPlan);
    const std::string text = DataText(map);
    QFile out(dataPath);
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write("zorvocustom.initUserMap(");
    out.write(QByteArray::fromStdString(text));
    out.write(");");
    out.close();
    const double t1 = CpuSeconds();
    writeOwn.push_back(t1 - tApply);
    if (outcome.added != rows || !plan.errors.isEmpty()) {
      std::fprintf(stderr, "import failed: %d added, %lld errors\n", outcome.added, (long long)plan.errors.size());
      return 1;
    }
    ours.push_back(t1 - t0);

    // Peer: Python's csv module on the same file, plus our writer on the same document.
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(python), csvPath});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      std::fprintf(stderr, "python3 failed\n");
      return 1;
    }
    const double py = QString::fromUtf8(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0).toDouble();
    const double w0 = CpuSeconds();
    QFile again(dataPath);
    if (!again.open(QIODevice::WriteOnly)) return 1;
    again.write("zorvocustom.initUserMap(");
    again.write(QByteArray::fromStdString(DataText(map)));
    again.write(");");
    again.close();
    const double w1 = CpuSeconds();
    pythonTimes.push_back(py);
    writeTimes.push_back(w1 - w0);
    peer.push_back(py + (w1 - w0));
  }
  const double o = Median(ours), q = Median(peer);
  std::printf("rows: %d, rounds: %d (medians of CPU seconds)\n", rows, rounds);
  std::printf("import (read, map, check, apply, write data file): %.3f s\n", o);
  std::printf("  of which read %.3f s, check %.3f s, apply %.3f s, write %.3f s\n", Median(readTimes),
              Median(planTimes), Median(applyTimes), Median(writeOwn));
  std::printf("peer: python csv %.3f s + data file writer %.3f s = %.3f s\n", Median(pythonTimes),
              Median(writeTimes), q);
  std::printf("ratio ours/peer: %.2f (goal <= 3)   import <= 1 s: %s\n", o / q, o <= 1.0 ? "yes" : "NO");
  return o <= 1.0 && o / q <= 3.0 ? 0 : 2;
}
