// Allocation and free on both heaps beside the system allocator, on the same
// request stream: a steady-state churn over a live set, and an immediate
// allocate/free pair. The cases run interleaved, a repetition of each in
// random order, and their medians are reported: this machine's speed drifts
// by tens of percent within seconds, and cases run one after the other would
// compare different moments. Flags given on the command line still win: they
// come after these defaults.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "runtime/heap_settings.h"
#include "runtime/virtual_memory_manager.h"

namespace {

// Mostly small records and strings, now and then a few-KB buffer.
int64_t DrawSize(std::mt19937& rng) {
  int32_t pick = std::uniform_int_distribution<int32_t>(0, 99)(rng);
  if (pick < 95) return std::uniform_int_distribution<int32_t>(16, 256)(rng);
  return std::uniform_int_distribution<int32_t>(1024, 4096)(rng);
}

struct Workload {
  std::vector<int64_t> initial;  // sizes that build the live set
  std::vector<int64_t> sizes;    // one per churn step
  std::vector<int32_t> victims;  // live-set slot freed at each step
};

Workload MakeWorkload(int32_t liveSet) {
  constexpr int32_t kSteps = 1 << 16;
  std::mt19937 rng(12345);
  Workload w;
  for (int32_t i = 0; i < liveSet; ++i) w.initial.push_back(DrawSize(rng));
  for (int32_t i = 0; i < kSteps; ++i) {
    w.sizes.push_back(DrawSize(rng));
    w.victims.push_back(std::uniform_int_distribution<int32_t>(0, liveSet - 1)(rng));
  }
  return w;
}

struct SystemAllocator {
  void* Malloc(int64_t n) { return std::malloc(static_cast<size_t>(n)); }
  void Free(void* p) { std::free(p); }
  int64_t SideTableBytes() const { return 0; }
};

struct ObjectHeapAllocator {
  VirtualMemoryManager heap{kDefaultObjectHeapBytes, false};
  void* Malloc(int64_t n) { return heap.Malloc(n); }
  void Free(void* p) { heap.Free(p); }
  int64_t SideTableBytes() const { return heap.GetSideTableBytes(); }
};

struct BufferHeapAllocator {
  VirtualMemoryManager heap{kDefaultBufferHeapBytes, true};
  void* Malloc(int64_t n) { return heap.Malloc(n); }
  void Free(void* p) { heap.Free(p); }
  int64_t SideTableBytes() const { return heap.GetSideTableBytes(); }
};

// Free one live block, allocate its replacement: the live set stays the same size.
template <typename Allocator>
void BM_Churn(benchmark::State& state) {
  const Workload w = MakeWorkload(static_cast<int32_t>(state.range(0)));
  Allocator allocator;
  std::vector<void*> live;
  for (int64_t n : w.initial) live.push_back(allocator.Malloc(n));
  size_t step = 0;
  for (auto _ : state) {
    void*& slot = live[w.victims[step]];
    allocator.Free(slot);
    slot = allocator.Malloc(w.sizes[step]);
    benchmark::DoNotOptimize(slot);
    if (++step == w.sizes.size()) step = 0;
  }
  // What the heap keeps beside its arena, its bins' arrays grown by the run.
  state.counters["side_KiB"] = static_cast<double>(allocator.SideTableBytes()) / 1024;
  for (void* p : live) allocator.Free(p);
  state.SetItemsProcessed(state.iterations());
}

// Allocate and free at once over the same sizes, with the live set in place.
template <typename Allocator>
void BM_Pair(benchmark::State& state) {
  const Workload w = MakeWorkload(static_cast<int32_t>(state.range(0)));
  Allocator allocator;
  std::vector<void*> live;
  for (int64_t n : w.initial) live.push_back(allocator.Malloc(n));
  for (size_t i = 0; i < w.victims.size() / 8; ++i) {  // fragment it a little
    void*& slot = live[w.victims[i]];
    allocator.Free(slot);
    slot = allocator.Malloc(w.sizes[i]);
  }
  size_t step = 0;
  for (auto _ : state) {
    void* p = allocator.Malloc(w.sizes[step]);
    benchmark::DoNotOptimize(p);
    allocator.Free(p);
    if (++step == w.sizes.size()) step = 0;
  }
  // What the heap keeps beside its arena, its bins' arrays grown by the run.
  state.counters["side_KiB"] = static_cast<double>(allocator.SideTableBytes()) / 1024;
  for (void* p : live) allocator.Free(p);
  state.SetItemsProcessed(state.iterations());
}

constexpr int64_t kLiveSets[] = {256, 2048, 8192};

void LiveSets(benchmark::internal::Benchmark* b) {
  for (int64_t n : kLiveSets) b->Arg(n);
}

BENCHMARK_TEMPLATE(BM_Churn, SystemAllocator)->Apply(LiveSets);
BENCHMARK_TEMPLATE(BM_Churn, ObjectHeapAllocator)->Apply(LiveSets);
BENCHMARK_TEMPLATE(BM_Churn, BufferHeapAllocator)->Apply(LiveSets);
BENCHMARK_TEMPLATE(BM_Pair, SystemAllocator)->Apply(LiveSets);
BENCHMARK_TEMPLATE(BM_Pair, ObjectHeapAllocator)->Apply(LiveSets);
BENCHMARK_TEMPLATE(BM_Pair, BufferHeapAllocator)->Apply(LiveSets);

}  // namespace

int main(int argc, char** argv) {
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
