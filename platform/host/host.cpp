#include "platform/host/host.h"

namespace {
Host* g_host = nullptr;
}

Host& GetHost() { return *g_host; }
void SetHost(Host* host) { g_host = host; }
