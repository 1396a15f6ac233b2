#pragma once
// The game's command line.

#include <cstdint>
#include <string>
#include <vector>

struct CommandLine {
  bool headless = false;
  bool fullscreen = false;
  bool deviceKeys = false;  // the handheld's scancode layout
  bool help = false;
  bool trace = false;  // log each game state change with its frame
  std::string scriptPath;
  std::vector<std::pair<int32_t, std::string>> dumps;
  int32_t maxFrames = 0;
  std::string dataDir;
  std::string saveDir;
};

// False on a bad command line; *error then says why.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error);

const char* UsageText();
