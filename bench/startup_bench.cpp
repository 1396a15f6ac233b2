// Start-up and a level's staged load, measured inside one headless run of
// the real program: the same RunProgram, program statics and MIDlet as the
// game's main, watched after every presented frame.
//
// It reports on standard error, as key=value pairs on one line:
//   splash_frame: the frame at whose end the splash became current; fire is
//     pressed after it and released after the next, and so on;
//   menu_frame, menu_cpu_ms, menu_rss_kib: the first frame painted by the
//     main menu, the process's CPU time (user + system, all threads) from
//     its start to the end of that frame, and the peak resident memory then;
//   with --level N also load_frames, load_cpu_ms, load_rss_kib: level N's
//     staged load started from the main menu as a mission is, from the frame
//     the loading screen is entered to the one whose step finished the load.
// The first load's 9.6 s wait is game time on the virtual clock; what the
// run costs is the work of its frames. A question on the way (the splash's)
// is answered at once, as by a player who knows it.
//
// One measurement per process, so that each is a start as the player meets
// it; bench/startup_bench.py repeats the runs and takes medians.

#include <SDL/SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_main.h"
#include "app/static_class.h"
#include "game/cgame.h"
#include "game/corv_thorn.h"
#include "game/level_tables.h"
#include "runtime/stack_top.h"

namespace {

// A run that has not reached the menu by then is broken, not slow.
constexpr int32_t kFrameLimit = 3000;

struct Usage {
  double cpuMs;
  long rssKib;
};

Usage Now() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {ms(u.ru_utime) + ms(u.ru_stime), u.ru_maxrss};
}

void PushKey(bool down, SDLKey sym) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.type = event.type;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = sym;
  SDL_PushEvent(&event);
}

// The run ends through the shell's own quit path; the report goes first,
// since that path does not come back.
void Quit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

class Watcher {
 public:
  explicit Watcher(int32_t level) : m_level(level) {}

  void operator()(int32_t frame) {
    cGame_Statics* g = GameStatics("startup_bench");
    if (!g || m_done) return;
    if (frame >= kFrameLimit) return Fail(frame, "the main menu or the level load was not reached");
    switch (m_phase) {
      case Phase::kToMenu: return TowardsMenu(g, frame);
      case Phase::kRequested:
        if (g->gameState == cGame::kStateLoading) {
          m_loadStart = Now();
          m_loadEntered = frame;
          m_phase = Phase::kLoading;
        } else if (frame > m_menuFrame + 2) {
          Fail(frame, "the loading screen was not entered");
        }
        return;
      case Phase::kLoading:
        if (g->loadingDone) {
          const Usage end = Now();
          m_report += " load_frames=" + std::to_string(frame - m_loadEntered) +
                      " load_cpu_ms=" + Ms(end.cpuMs - m_loadStart.cpuMs) +
                      " load_rss_kib=" + std::to_string(end.rssKib);
          Finish();
        }
        return;
    }
  }

 private:
  enum class Phase { kToMenu, kRequested, kLoading };

  // The state a frame starts in is the one the previous frame ended in:
  // the menu has painted once it was current at the end of two frames.
  void TowardsMenu(cGame_Statics* g, int32_t frame) {
    if (g->gameState == cGame::kStateSplash) {
      if (m_splashFrame == 0) m_splashFrame = frame;
      AnswerSplash();
    }
    const bool painted = g->gameState == cGame::kStateMainMenu && m_menuAtEnd;
    m_menuAtEnd = g->gameState == cGame::kStateMainMenu;
    if (!painted) return;
    const Usage at = Now();
    m_menuFrame = frame;
    m_report = "splash_frame=" + std::to_string(m_splashFrame) + " menu_frame=" + std::to_string(frame) +
               " menu_cpu_ms=" + Ms(at.cpuMs) +
               " menu_rss_kib=" + std::to_string(at.rssKib);
    if (m_level < 0) return Finish();
    m_report += " level=" + std::to_string(m_level);
    StartLevel(g);
    m_phase = Phase::kRequested;
  }

  // Fire pressed and released on alternate frames: it answers the sound
  // question, then leaves the splash.
  void AnswerSplash() {
    PushKey(!m_keyDown, SDLK_RETURN);
    m_keyDown = !m_keyDown;
  }

  // As the menus start a mission.
  // A fire key still held from the splash stays held: its release would
  // choose a menu entry.
  void StartLevel(cGame_Statics* g) {
    g->checkpointPending = 0;
    g->loadingTitleKind = cGame::kLoadingTitleMission;
    CvLib::setRandomSeed(g->frameCounter);
    g->loadingTargetState = cGame::kStatePlay;
    g->nextLoadingKind = cGame::kLoadLevel;
    g->levelIndex = m_level;
    cGame::requestState(cGame::kStateLoading);
  }

  void Finish() {
    std::fprintf(stderr, "startup_bench: %s\n", m_report.c_str());
    std::fflush(stderr);
    m_done = true;
    Quit();
  }

  void Fail(int32_t frame, const char* why) {
    std::fprintf(stderr, "startup_bench: failed at frame %d: %s\n", frame, why);
    std::fflush(stderr);
    m_done = true;
    Quit();
  }

  static std::string Ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ms);
    return text;
  }

  const int32_t m_level;
  Phase m_phase = Phase::kToMenu;
  bool m_menuAtEnd = false;
  bool m_keyDown = false;
  bool m_done = false;
  int32_t m_splashFrame = 0;
  int32_t m_menuFrame = 0;
  int32_t m_loadEntered = 0;
  Usage m_loadStart{};
  std::string m_report;
};

}  // namespace

// startup_bench [--level N] [game options]: the game's options pass through
// (--save-dir, --data-dir); the run is always headless.
int main(int argc, char** argv) {
  RecordStackTop(__builtin_frame_address(0));
  int32_t level = -1;
  std::vector<char*> args = {argv[0], const_cast<char*>("--headless")};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
      level = std::atoi(argv[++i]);
      if (level < 0 || level >= level_tables::kLevelCount) {
        std::fprintf(stderr, "startup_bench: --level takes 0 to %d\n", level_tables::kLevelCount - 1);
        return 2;
      }
    } else {
      args.push_back(argv[i]);
    }
  }
  args.push_back(nullptr);
  const MidletProgram program = {&GetProgramStatics(), &CreateMidlet<CorvThorn>, &CorvThornPaused};
  return RunProgram(static_cast<int>(args.size()) - 1, args.data(), program, Watcher(level));
}
