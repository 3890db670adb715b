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
  explicit Reporter(std::vector<Pair> pairs) : m_pairs(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_medians[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration && !m_medians.count(name))
        m_single[name] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nRatios (median against median, same run):\n");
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
  double Time(const std::string& prefix) const {
    for (const auto& [name, time] : m_medians)
      if (name.rfind(prefix, 0) == 0) return time;
    for (const auto& [name, time] : m_single)
      if (name.rfind(prefix, 0) == 0) return time;
    return 0;
  }

  std::vector<Pair> m_pairs;
  std::map<std::string, double> m_medians;
  std::map<std::string, double> m_single;
};

// Runs the registered benchmarks, five repetitions unless the command line says otherwise.
inline int RunWithRatios(int argc, char** argv, std::vector<Pair> pairs) {
  std::vector<char*> args(argv, argv + argc);
  bool repetitions = false;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitions = true;
  static char kFive[] = "--benchmark_repetitions=5";
  if (!repetitions) args.push_back(kFive);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  Reporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_ratio
