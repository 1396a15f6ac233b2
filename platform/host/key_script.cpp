/*
 * Turns a text script into ScriptEvents in frame order. LoadKeyScript reads the whole file, passes
 * the text to ParseKeyScript and puts the path in front of any error. ParseKeyScript splits each
 * line into frame, action and argument, and gets key codes from KeysymFromName. Events are
 * appended to the caller's vector; when a line is bad, those from earlier lines stay in it, not
 * yet sorted.
 */
#include "platform/host/key_script.h"

#include <SDL/SDL_keysym.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// The whole file; a pipe is read to its end too. False with *error set.
bool ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
  // O_NOCTTY keeps a terminal named as the script from becoming the controlling terminal.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  char chunk[4096];
  for (;;) {
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A signal can interrupt the read before any byte arrives; that is no error, so the read is
    // tried again.
    if (got < 0 && errno == EINTR) continue;
    // The cause is taken before close(), which may change errno.
    if (got < 0) *error = std::strerror(errno);
    if (got <= 0) {
      ::close(fd);
      // 0 is the end of the file, so an empty file succeeds with no text added.
      return got == 0;
    }
    text->append(chunk, static_cast<size_t>(got));
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ParseInt(const std::string& s, int32_t* out) {
  // Nine digits make at most 999999999, which fits int32_t, so strtol cannot overflow. Signs are
  // refused below, so a parsed number is never negative.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  *out = static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10));
  return true;
}

}  // namespace

int32_t KeysymFromName(const std::string& name) {
  int32_t number = 0;
  // A number of two or more digits is a keysym as it stands: "27" gives 27. A single digit goes on
  // to mean the character key, so "5" gives 53, the code of '5'.
  if (ParseInt(name, &number) && name.size() > 1) return number < SDLK_LAST ? number : -1;
  std::string key = Lower(name);
  // SDL's keysyms for these characters equal their ASCII codes, so the character itself is the
  // answer.
  if (key.size() == 1) {
    char c = key[0];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
    if (c == '*' || c == '#' || c == ' ' || c == ',' || c == '.') return c;
  }
  // Keypad keys as SDL names them ("[1]") or as kp1.
  if (key.size() == 3 && key[0] == '[' && key[2] == ']' && key[1] >= '0' && key[1] <= '9')
    return SDLK_KP0 + (key[1] - '0');
  if (key.size() == 3 && key.rfind("kp", 0) == 0 && key[2] >= '0' && key[2] <= '9')
    return SDLK_KP0 + (key[2] - '0');
  if (key.size() >= 2 && key[0] == 'f') {
    int32_t f = 0;
    // SDL numbers F1 to F15 in a row: "f12" gives SDLK_F1 + 11. "f16" falls through to the table,
    // matches nothing and ends as -1.
    if (ParseInt(key.substr(1), &f) && f >= 1 && f <= 15) return SDLK_F1 + f - 1;
  }
  static const struct {
    const char* name;
    int32_t sym;
  } kNames[] = {
      {"escape", SDLK_ESCAPE}, {"return", SDLK_RETURN},     {"enter", SDLK_KP_ENTER},
      {"space", SDLK_SPACE},   {"tab", SDLK_TAB},           {"backspace", SDLK_BACKSPACE},
      {"up", SDLK_UP},         {"down", SDLK_DOWN},         {"left", SDLK_LEFT},
      {"right", SDLK_RIGHT},   {"[*]", SDLK_KP_MULTIPLY},   {"[/]", SDLK_KP_DIVIDE},
      {"delete", SDLK_DELETE}, {"left shift", SDLK_LSHIFT}, {"home", SDLK_HOME},
  };
  for (const auto& n : kNames) {
    if (key == n.name) return n.sym;
  }
  return -1;
}

bool ParseKeyScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int32_t lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // Without a '#', find gives npos and substr keeps the whole line. The cut comes before any
    // word is read, so a script names the hash key by its number, 35.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string frameWord, action, arg;
    // Blank and comment-only lines are skipped but already counted, so error messages give the
    // line an editor shows.
    if (!(words >> frameWord)) continue;
    words >> action;
    // Takes the rest of the line, not one word, so that "left shift" keeps its inner space. The
    // loop below trims trailing blanks, including the '\r' of a Windows line ending.
    std::getline(words >> std::ws, arg);
    while (!arg.empty() && std::isspace(static_cast<unsigned char>(arg.back()))) arg.pop_back();
    auto fail = [&](const char* what) {
      *error = "line " + std::to_string(lineNumber) + ": " + what;
      return false;
    };
    ScriptEvent ev;
    if (!ParseInt(frameWord, &ev.frame)) return fail("frame number expected");
    if (action == "press" || action == "release" || action == "tap") {
      // A missing key leaves arg empty, which matches no name and gives -1 as well.
      ev.sym = KeysymFromName(arg);
      if (ev.sym < 0) return fail("unknown key");
      ev.kind = action == "release" ? ScriptEvent::Kind::kRelease : ScriptEvent::Kind::kPress;
      events->push_back(ev);
      // "10 tap a" becomes a press at frame 10 and a release at frame 11.
      if (action == "tap") {
        ev.kind = ScriptEvent::Kind::kRelease;
        ++ev.frame;
        events->push_back(ev);
      }
    } else if (action == "focus") {
      if (arg != "0" && arg != "1") return fail("focus 0 or 1 expected");
      ev.kind = ScriptEvent::Kind::kFocus;
      ev.gain = arg == "1";
      events->push_back(ev);
    } else if (action == "test-damage") {
      if (!ParseInt(arg, &ev.amount)) return fail("test-damage needs hit points");
      ev.kind = ScriptEvent::Kind::kTestDamage;
      events->push_back(ev);
    } else if (action == "expose" || action == "quit" || action == "phone") {
      ev.kind = action == "expose" ? ScriptEvent::Kind::kExpose
                : action == "quit" ? ScriptEvent::Kind::kQuit
                                   : ScriptEvent::Kind::kPhone;
      events->push_back(ev);
    } else {
      return fail("unknown action");
    }
  }
  // Lines may come in any order. The sort must be stable so that events of one frame keep their
  // script order, such as a tap's release and a new press of the same key. Events already in the
  // vector are sorted along with the new ones.
  std::stable_sort(events->begin(), events->end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

bool LoadKeyScript(const std::string& path, std::vector<ScriptEvent>* events, std::string* error) {
  std::string text, cause;
  if (!ReadWholeFile(path, &text, &cause)) {
    *error = "cannot read script " + path + ": " + cause;
    return false;
  }
  if (!ParseKeyScript(text, events, &cause)) {
    *error = path + ": " + cause;
    return false;
  }
  return true;
}
