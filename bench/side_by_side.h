#pragma once
// A benchmark that compares our code with another implementation runs its
// cases interleaved, a repetition of each in random order, and reports their
// medians: this machine's speed drifts by tens of percent within seconds, and
// cases run one after the other would compare different moments. Only for
// cases that leave no state behind for the next one. Flags given on the
// command line still win: they come after these defaults.

#include <benchmark/benchmark.h>

#include <vector>

inline int RunSideBySide(int argc, char** argv) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char repetitions[] = "--benchmark_repetitions=9";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args{argv[0], interleave, repetitions, aggregates};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
