#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>

namespace {
Host* g_host = nullptr;
}

Host& GetHost() {
  if (!g_host) {
    // A start-up order fault: nothing could go on without the machine.
    std::fputs("fatal: the host is used before it is set\n", stderr);
    std::abort();
  }
  return *g_host;
}

void SetHost(Host* host) { g_host = host; }
