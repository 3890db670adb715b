#pragma once

// The console table as usual, then each measured figure as a ratio against its peer measured
// in the same run (medians of the repetitions; five unless --benchmark_repetitions says
// otherwise). Use RunWithRatios from main().

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench_ratio {

struct Pair {
  std::string ours;  // benchmark names as printed, without "_median"
  std::string peer;
  std::string what;
};

class Reporter : public benchmark::ConsoleReporter {
 public:
  Reporter(std::vector<Pair> pairs, bool cpuTime) : m_pairs(std::move(pairs)), m_cpuTime(cpuTime) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      const double time = m_cpuTime ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_medians[name] = time;
      else if (run.run_type == Run::RT_Iteration && !m_medians.count(name))
        m_single[name] = time;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios (median against median, same run, %s time):\n", m_cpuTime ? "CPU" : "wall");
    for (const Pair& pair : m_pairs) {
      const double ours = Time(pair.ours), peer = Time(pair.peer);
      if (ours <= 0 || peer <= 0) {
        std::printf("  %-44s  not measured\n", pair.what.c_str());
        continue;
      }
      std::printf("  %-44s  %.2fx  (%s %.3f / %s %.3f)\n", pair.what.c_str(), ours / peer,
                  pair.ours.c_str(), ours, pair.peer.c_str(), peer);
    }
  }

 private:
  // "BM_X/50" names BM_X with the argument 50 (and whatever options follow), not BM_X/500.
  static bool Names(const std::string& name, const std::string& wanted) {
    return name.rfind(wanted, 0) == 0 && (name.size() == wanted.size() || name[wanted.size()] == '/');
  }
  double Time(const std::string& wanted) const {
    for (const auto& [name, time] : m_medians)
      if (Names(name, wanted)) return time;
    for (const auto& [name, time] : m_single)
      if (Names(name, wanted)) return time;
    return 0;
  }

  std::vector<Pair> m_pairs;
  bool m_cpuTime;
  std::map<std::string, double> m_medians;
  std::map<std::string, double> m_single;
};

// Runs the registered benchmarks, five repetitions unless the command line says otherwise.
// CPU time suits work on one thread on a shared machine; wall time counts other threads and
// child processes too.
inline int RunWithRatios(int argc, char** argv, std::vector<Pair> pairs, bool cpuTime = false) {
  std::vector<char*> args(argv, argv + argc);
  bool repetitions = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitions = true;
  static char kFive[] = "--benchmark_repetitions=5";
  if (!repetitions) args.push_back(kFive);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  Reporter reporter(std::move(pairs), cpuTime);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_ratio
