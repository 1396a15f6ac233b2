// The quit dialog in a window of its own, for the end-to-end script that
// plays it on a virtual X screen. It logs "quit dialog: painted" once the
// dialog shows, then "quit dialog: answer N" when it is closed.
//   quit_dialog_probe [--dump PATH [--exit-after-paint]]
// --dump writes the window's first picture as a PNG.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/frame_dump.h"
#include "platform/host/linux_host.h"
#include "platform/window/quit_dialog.h"

namespace {
constexpr uint32_t kFrameMs = 20;
}

int main(int argc, char** argv) {
  std::string dump;
  bool exitAfterPaint = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
      dump = argv[++i];
    } else if (std::strcmp(argv[i], "--exit-after-paint") == 0) {
      exitAfterPaint = true;
    } else {
      std::fprintf(stderr, "usage: %s [--dump PATH [--exit-after-paint]]\n", argv[0]);
      return 2;
    }
  }
  LinuxHost host;
  SetHost(&host);
  int status = 0;
  {
    QuitDialog dialog(host, 320, 320);
    bool announced = false;
    while (!dialog.IsClosed()) {
      dialog.PumpMessages();
      if (!announced && dialog.PaintCount() > 0) {
        announced = true;
        if (!dump.empty() && !WriteSurfacePng(SDL_GetVideoSurface(), dump)) status = 1;
        std::printf("quit dialog: painted\n");
        std::fflush(stdout);
        if (exitAfterPaint) break;
      }
      host.Delay(kFrameMs);
    }
    if (!announced) status = 1;
    std::printf("quit dialog: answer %d\n", dialog.Answer());
  }
  SetHost(nullptr);
  return status;
}
