#pragma once
// The headless driver: SDL's dummy drivers, a virtual clock, scripted input
// per frame and frame dumps, so that tests play the real program exactly.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/key_script.h"
#include "platform/host/linux_host.h"

struct HeadlessOptions {
  std::vector<ScriptEvent> script;
  std::map<int32_t, std::string> dumps;  // frame -> PNG path
  int32_t maxFrames = 0;                 // > 0: a quit event at that frame
  // Called when a frame dump cannot be written (after its log line): the
  // test that asked for it has no picture, so the run should end in failure.
  std::function<void()> dumpFailed;
  // Called after each frame is presented and dumped, with its number: how a
  // benchmark looks at the running program. The game itself sets none.
  std::function<void(int32_t frame)> framePresented;
  // The script's test-damage lines: the program hurts its player.
  std::function<void(int32_t)> testDamage;
};

class HeadlessHost : public LinuxHost {
 public:
  explicit HeadlessHost(HeadlessOptions options);

  // Selects SDL's dummy video and audio drivers; call before SDL starts.
  static void SelectDummyDrivers();

  uint32_t Ticks() override { return m_now; }
  void Delay(uint32_t ms) override { m_now += ms; }
  void BeginFrame() override;
  void FramePresented() override;

  int32_t Frame() const { return m_frame; }

 private:
  void Inject(const ScriptEvent& event);

  HeadlessOptions m_options;
  size_t m_next = 0;
  int32_t m_frame = 0;
  uint32_t m_now = 0;
};
