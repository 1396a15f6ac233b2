// A play frame of level 0 with its whole population: the game's own runtime
// and static storage block over the shipped archive, the game run from boot
// through the first load and the menus' load, level 0 loaded by the staged
// loader, then one game frame of the play state per iteration (the in-game
// update with the world tick, then the in-game paint with the heads-up
// display) on a 320 x 320 screen, the camera following the player. Goal:
// under 0.2 ms of CPU per frame.
// The counters give the world's size and the process's peak resident memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/static_class.h"
#include "classlib/javax_microedition_lcdui/display.h"
#include "classlib/javax_microedition_lcdui/graphics.h"
#include "classlib/javax_microedition_lcdui/image.h"
#include "game/cgame.h"
#include "platform/host/headless_host.h"
#include "platform/host/path_mapper.h"
#include "runtime/new_object.h"
#include "runtime/runtime_context.h"
#include "runtime/stack_top.h"
#include "world/entity.h"

namespace {

constexpr int32_t kScreen = 320;
// Far more frames than boot, the first load and both loads take.
constexpr int32_t kFramesToPlayMax = 2000;

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;

// The game's runtime over a fresh installation folder, the archive read
// from the build's data folder, and the canvas current on a 320 x 320 screen.
class PlayRun {
 public:
  PlayRun() : m_host(HeadlessOptions{}) {
    RecordStackTop(__builtin_frame_address(0));
    char name[] = "/tmp/cvl-world-bench-XXXXXX";
    if (mkdtemp(name)) m_folder = name;
    SetHost(&m_host);
    SetInstallFolder(m_folder);
    SetDataFolder(std::filesystem::path(CVL_DATA_ARCHIVE).parent_path().string());
    m_ok = m_context.Init(GetProgramStatics());
    if (!m_ok) return;
    Image* screen = Image::createImage_size(kScreen, kScreen);
    m_context.m_screenGraphics = NewGraphics(screen);
    m_canvas = New<cGame>();
    m_context.m_currentDisplayable = m_canvas;
    m_canvas->_init_(nullptr, javax_microedition_lcdui_Display::getDisplay(nullptr));
    MayThrowAccess::Drop(m_canvas->initialize());
    m_ok = !GetPendingException();
  }
  ~PlayRun() {
    if (GetRuntimeContext() == &m_context) m_context.Destroy();
    SetHost(nullptr);
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }
  PlayRun(const PlayRun&) = delete;
  PlayRun& operator=(const PlayRun&) = delete;

  // One game frame as the canvas's paint runs it: the keys advance, then
  // the current state's update and paint.
  bool Frame() {
    CvLib::updateKeys();
    CvLibStatics("world bench")->currentGraphics = static_cast<Graphics*>(m_context.m_screenGraphics);
    MayThrowAccess::Drop(m_canvas->updateFrame());
    return !GetPendingException();
  }

  // From boot through the first load and the menus' load; then, in place
  // of the splash about to enter, level 0's load (kind 1, leaving on its
  // own when done) to the play state.
  bool ReachPlay() {
    cGame_Statics* g = GameStatics("world bench");
    if (!m_ok || !g) return false;
    int32_t frames = 0;
    while (g->gameState != cGame::kStateSplash) {
      if (++frames > kFramesToPlayMax || !Frame()) return Stuck("the splash", frames);
    }
    g->levelIndex = 0;
    g->nextLoadingKind = cGame::kLoadLevel;
    g->loadingTitleKind = 0;
    g->loadingTargetState = cGame::kStatePlay;
    g->gameState = cGame::kStateLoading;
    while (g->gameState != cGame::kStatePlay) {
      if (++frames > kFramesToPlayMax || !Frame()) return Stuck("play", frames);
    }
    // The black a level starts with, lifted as its opening script lifts it,
    // so that the frames measured are frames a player sees.
    g->screenEffect = 0;
    return Frame();
  }

 private:
  static bool Stuck(const char* goal, int32_t frames) {
    cGame_Statics* g = GameStatics("world bench");
    std::fprintf(stderr, "world bench: on the way to %s, state %d after %d frames\n", goal, g->gameState, frames);
    return false;
  }

  HeadlessHost m_host;
  std::string m_folder;
  RuntimeContext m_context{};
  cGame* m_canvas = nullptr;
  bool m_ok = false;
};

int32_t CountEntities() {
  Entity_Statics* s = EntityStatics("world bench");
  int32_t n = 0;
  for (const Entity* e = s ? s->entityList : nullptr; e; e = e->next) ++n;
  return n;
}

double PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);
}

void BM_PlayFrameLevel0(benchmark::State& bench) {
  PlayRun run;
  if (!run.ReachPlay()) {
    bench.SkipWithError("level 0 did not reach the play state");
    return;
  }
  const int32_t entities = CountEntities();
  for (auto _ : bench) {
    if (!run.Frame()) {
      bench.SkipWithError("a play frame failed");
      return;
    }
    benchmark::ClobberMemory();
  }
  bench.counters["entities"] = entities;
  bench.counters["peak_rss_KiB"] = PeakResidentKiB();
}
BENCHMARK(BM_PlayFrameLevel0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
