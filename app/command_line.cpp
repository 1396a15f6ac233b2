/*
 * Turns the argument list into a CommandLine in one pass from left to right. Each option sets a
 * flag or takes the next argument as its value, and numbers go through ParseCount. The first bad
 * option ends the pass with a message in *error, while fields set before it keep their new values.
 */
#include "app/command_line.h"

#include <cstdlib>
#include <cstring>

namespace {

bool ParseCount(const std::string& s, int32_t* out) {
  // Nine digits give at most 999999999, which fits int32_t, so the conversion below cannot
  // overflow. Signs and spaces fail the digit test, and *out is untouched on failure.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  *out = static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10));
  return true;
}

}  // namespace

const char* UsageText() {
  return "usage: thornveil [options]\n"
         "  --fullscreen          start in full screen (F11 toggles)\n"
         "  --data-dir DIR        folder holding data.bar\n"
         "  --save-dir DIR        folder for the saved game and settings\n"
         "  --device-keys         use the handheld's scancode layout\n"
         "  --headless            no window, no sound, virtual clock (for tests)\n"
         "  --script FILE         scripted keys per frame (headless); for tests a line\n"
         "                        'FRAME test-damage N' hurts the player by N\n"
         "  --dump FRAME:FILE     write the screen at FRAME as PNG (headless)\n"
         "  --max-frames N        quit at frame N (headless; 0, the default: no limit)\n"
         "  --trace               log each game state change with its frame number\n"
         "  --help                this text\n";
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine* out, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves i on to the value, so the loop does not read it as an option. The value is taken as it
    // stands, even if it starts with dashes.
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) {
        *error = "option " + arg + " needs a value";
        return false;
      }
      *into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      out->headless = true;
    } else if (arg == "--fullscreen") {
      out->fullscreen = true;
    } else if (arg == "--device-keys") {
      out->deviceKeys = true;
    } else if (arg == "--trace") {
      out->trace = true;
    } else if (arg == "--help" || arg == "-h") {
      out->help = true;
    } else if (arg == "--script") {
      if (!value(&out->scriptPath)) return false;
    } else if (arg == "--data-dir") {
      if (!value(&out->dataDir)) return false;
    } else if (arg == "--save-dir") {
      if (!value(&out->saveDir)) return false;
    } else if (arg == "--max-frames") {
      if (!value(&v)) return false;
      if (!ParseCount(v, &out->maxFrames)) {
        *error = "--max-frames needs a number";
        return false;
      }
    } else if (arg == "--dump") {
      if (!value(&v)) return false;
      size_t colon = v.find(':');
      int32_t frame = 0;
      // Splits at the first colon, so the file name may hold others: "120:a.png" gives frame 120
      // and "a.png". "120:" and ":a.png" are both refused.
      if (colon == std::string::npos || !ParseCount(v.substr(0, colon), &frame) ||
          colon + 1 >= v.size()) {
        *error = "--dump needs FRAME:FILE";
        return false;
      }
      out->dumps.emplace_back(frame, v.substr(colon + 1));
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}
