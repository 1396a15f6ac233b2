// The collector beside the Boehm-Demers-Weiser collector on the same object
// graph: 100,000 nodes of 48 bytes, a binary tree in heap order whose nodes
// also point back at their parent, built depth first by the same recursion.
//
//   full collection of the live graph (nothing to free);
//   allocation: building a whole graph again and again, the previous one
//   dropped, with whatever collections the allocator decides on;
//   ours only: a collection that finds the whole graph dead (the sweep).
//
// The cases run one after the other, not interleaved: Boehm's heap is the
// process's and grows with each graph built, so the full collection would
// clear and sweep a heap sized by whatever ran before it. Boehm runs with
// its default marker threads unless GC_MARKERS is set in the environment
// (GC_MARKERS=1 for a single-threaded comparison).

#include <benchmark/benchmark.h>

// For GC_get_parallel; Debian builds the collector with marker threads.
#define GC_THREADS
#include <gc/gc.h>

#include <cstdint>
#include <memory>

#include "runtime/class_descriptor.h"
#include "runtime/heap_settings.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/object_manager.h"
#include "runtime/reference_fields.h"
#include "runtime/runtime_context.h"
#include "runtime/stack_top.h"
#include "runtime/virtual_memory_manager.h"

namespace {

constexpr int32_t kNodes = 100000;

class BenchNode : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_util_Hashtable_Entry;
  static void RegisterFields(BenchNode* o) {
    RegisterReferenceFieldsOf(o, o->m_left, o->m_right, o->m_parent);
  }
  BenchNode* m_left;
  BenchNode* m_right;
  BenchNode* m_parent;
  int64_t m_value;
};
static_assert(sizeof(BenchNode) == 48);

// The same 48 bytes: two header words, three references, a value.
struct BoehmNode {
  void* header[2];
  BoehmNode* left;
  BoehmNode* right;
  BoehmNode* parent;
  int64_t value;
};
static_assert(sizeof(BoehmNode) == sizeof(BenchNode));

// Boehm's root: a global, in the data segment it scans.
BoehmNode* g_boehmRoot = nullptr;

// A runtime of its own with the default heap sizes; its one static slot
// holds the graph. Made on the native heap, as the shell makes it: on the
// stack, the heaps' free-list pointers would be scanned as references.
// The stack is scanned only up to the benchmark's frame: the runner's frames
// above it may keep words of earlier runs, whose arena this runtime's may
// reuse, and one such word would keep a whole graph (parents link it).
class Runtime {
 public:
  explicit Runtime(void* benchmarkFrame)
      : m_objectHeap(kDefaultObjectHeapBytes, false), m_bufferHeap(kDefaultBufferHeapBytes, true) {
    RecordStackTop(benchmarkFrame);
    m_context.m_objectHeap = &m_objectHeap;
    m_context.m_bufferHeap = &m_bufferHeap;
    m_context.m_objectManager = &m_manager;
    SetRuntimeContext(&m_context);
    InitClassDescriptors(m_descriptors);
    m_table[0] = &m_root;
    m_manager.SetStaticReferenceTable(m_table, 1);
  }
  ~Runtime() {
    m_manager.gc(kGcFreeAll);
    FreeReferenceFieldTables();
    ResetClassDescriptors();
    SetRuntimeContext(nullptr);
    RecordStackTop(m_mainTop);
  }
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  ObjectManager& Manager() { return m_manager; }
  Object*& Root() { return m_root; }

 private:
  void* m_mainTop = GetStackTop();
  RuntimeContext m_context{};
  ObjectManager m_manager;
  VirtualMemoryManager m_objectHeap;
  VirtualMemoryManager m_bufferHeap;
  ClassDescriptor m_descriptors[kClassCount];
  Object* m_root = nullptr;
  Object** m_table[1] = {};
};

// Both graphs come from this recursion; the node under construction is held
// on the stack while its subtrees are made, as optimised code would.
BenchNode* BuildOurs(int32_t i, BenchNode* parent) {
  if (i >= kNodes) return nullptr;
  BenchNode* n = New<BenchNode>();
  if (!n) return nullptr;
  n->m_parent = parent;
  n->m_value = i;
  n->m_left = BuildOurs(2 * i + 1, n);
  n->m_right = BuildOurs(2 * i + 2, n);
  return n;
}

// Out of line, so that no register or slot of the benchmark's own frame
// keeps a node of a graph that is meant to be dead.
__attribute__((noinline)) void BuildOursInto(Object*& root) { root = BuildOurs(0, nullptr); }

// Clears the stack below the caller's frame, where the builder left copies of
// node pointers; any one of them would keep a whole graph (parents link it).
__attribute__((noinline, noipa)) void ScrubStack() {
  volatile uintptr_t area[8192];
  for (auto& word : area) word = 0;
  asm volatile("" : : "r"(area) : "memory");
}

BoehmNode* BuildBoehm(int32_t i, BoehmNode* parent) {
  if (i >= kNodes) return nullptr;
  auto* n = static_cast<BoehmNode*>(GC_MALLOC(sizeof(BoehmNode)));
  if (!n) return nullptr;
  n->parent = parent;
  n->value = i;
  n->left = BuildBoehm(2 * i + 1, n);
  n->right = BuildBoehm(2 * i + 2, n);
  return n;
}

void BM_FullCollection_Ours(benchmark::State& state) {
  auto runtime = std::make_unique<Runtime>(__builtin_frame_address(0));
  Runtime& rt = *runtime;
  BuildOursInto(rt.Root());
  for (auto _ : state) rt.Manager().gc(0);
  const CollectionStats& s = rt.Manager().GetLastCollection();
  if (s.marked != kNodes || s.freed != 0) state.SkipWithError("the graph did not survive whole");
  state.counters["live"] = s.marked;
}

// The graph is built once for every repetition: a new one each time would
// leave Boehm a larger heap to clear and sweep than the live set needs.
void BM_FullCollection_Boehm(benchmark::State& state) {
  if (!g_boehmRoot) g_boehmRoot = BuildBoehm(0, nullptr);
  GC_gcollect();
  for (auto _ : state) GC_gcollect();
  state.counters["heap_MiB"] = static_cast<double>(GC_get_heap_size()) / (1 << 20);
  state.counters["markers"] = GC_get_parallel() + 1;
}

void BM_BuildGraph_Ours(benchmark::State& state) {
  auto runtime = std::make_unique<Runtime>(__builtin_frame_address(0));
  Runtime& rt = *runtime;
  const int32_t collections = rt.Manager().GetCollectionCount();
  for (auto _ : state) {
    rt.Root() = nullptr;
    // The last build's nodes left in the slots the recursion reuses would
    // keep that graph alive through the collections of this one.
    ScrubStack();
    BuildOursInto(rt.Root());
    if (!rt.Root()) state.SkipWithError("allocation failed");
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
  state.counters["collections"] = rt.Manager().GetCollectionCount() - collections;
}

void BM_BuildGraph_Boehm(benchmark::State& state) {
  const GC_word collections = GC_get_gc_no();
  for (auto _ : state) {
    g_boehmRoot = nullptr;
    ScrubStack();  // as for ours
    g_boehmRoot = BuildBoehm(0, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
  state.counters["collections"] = static_cast<double>(GC_get_gc_no() - collections);
  g_boehmRoot = nullptr;
}

// The sweep of a whole dead graph: 100,000 finalizers and frees.
void BM_CollectDeadGraph_Ours(benchmark::State& state) {
  auto runtime = std::make_unique<Runtime>(__builtin_frame_address(0));
  Runtime& rt = *runtime;
  for (auto _ : state) {
    state.PauseTiming();
    BuildOursInto(rt.Root());
    rt.Root() = nullptr;
    ScrubStack();
    state.ResumeTiming();
    rt.Manager().gc(0);
    if (rt.Manager().GetLastCollection().freed != kNodes) state.SkipWithError("garbage was kept");
  }
  state.counters["freed"] = rt.Manager().GetLastCollection().freed;
}

BENCHMARK(BM_FullCollection_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullCollection_Boehm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGraph_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGraph_Boehm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectDeadGraph_Ours)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RecordStackTop(__builtin_frame_address(0));
  GC_INIT();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
