/*
 * Compiles a line-based description of cinematics into the binary pack and, separately, walks a
 * finished pack to verify its structure. EncodeCinematics feeds the meaningful lines to a Parser,
 * which collects cinematics and tracks in memory and serialises them in Finish, because the counts
 * stand ahead of the data they describe. Encoder and checker share CommandLength, so a change to a
 * command's size affects both. The parser stops at its first fault.
 */
#include "tools/archive_builder/formats/cinematic_tracks.h"

#include <set>

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/source_words.h"

namespace {

constexpr int32_t kMaxPack = 32767;
constexpr int32_t kMaxCinematics = 255;
// Track and command counts are stored in one byte that the checker reads as signed: 128 would come
// back as -128.
constexpr int32_t kMaxSigned8 = 127;
constexpr int32_t kMaxKeyFrames = 32767;
constexpr int32_t kMovingFlag = 1;

// The length of every command code, its code byte included.
int32_t CommandLength(int32_t code) {
  struct Run {
    int32_t first, last, length;
  };
  // Ranges are inclusive at both ends. Code 24 falls in {23, 24, 5} and takes 5 bytes; a code in
  // no range, such as 33, is a lone code byte of length 1.
  static constexpr Run kRuns[] = {
      {11, 12, 5}, {13, 13, 6}, {21, 21, 5}, {22, 22, 2}, {23, 24, 5}, {31, 31, 5}, {32, 32, 3},
      {34, 34, 5}, {35, 35, 7}, {36, 36, 9}, {37, 37, 3}, {38, 38, 5}, {39, 39, 7}, {41, 41, 5},
      {42, 42, 2}, {43, 44, 5}, {50, 52, 5}, {53, 54, 3}, {55, 55, 11}, {56, 56, 5}, {57, 57, 9},
      {58, 58, 5}, {59, 59, 9}, {60, 61, 7}, {62, 62, 3}, {63, 63, 9}, {64, 64, 5}, {65, 65, 3},
      {66, 66, 7}, {67, 68, 5}, {69, 70, 3}, {71, 71, 7}, {72, 77, 5}, {78, 78, 7}, {79, 80, 5},
      {82, 84, 7}, {85, 85, 3},
  };
  for (const Run& run : kRuns) {
    if (code >= run.first && code <= run.last) return run.length;
  }
  return 1;
}

enum class Operand { kS16, kU8, kS32 };

// The named commands: the word, how many operands it takes, its code and
// the operands' kind.
struct NamedCommand {
  // A word may appear in several rows with different operand counts, so word and count together
  // select the row: "script" with one operand is code 37, with two it is code 38.
  const char* word;
  int32_t operands;
  int32_t code;
  Operand kind;
};
// Each row's encoded size has to equal CommandLength of its code, or the checker would lose its
// place in the pack. For "camera" that is 1 code byte + 2 operands of 2 bytes = 5, the length
// listed for code 11.
constexpr NamedCommand kCommands[] = {
    {"camera", 2, 11, Operand::kS16},      {"centre", 2, 12, Operand::kS16},
    {"place", 2, 21, Operand::kS16},       {"anim", 1, 22, Operand::kU8},
    {"setflags", 1, 23, Operand::kS32},    {"clearflags", 1, 24, Operand::kS32},
    {"command", 2, 34, Operand::kS16},     {"command", 3, 35, Operand::kS16},
    {"script", 1, 37, Operand::kS16},      {"script", 2, 38, Operand::kS16},
    {"script", 3, 39, Operand::kS16},      {"script", 4, 63, Operand::kS16},
    {"ifset", 4, 57, Operand::kS16},       {"ifclear", 4, 59, Operand::kS16},
    {"object", 2, 41, Operand::kS16},      {"objectanim", 1, 42, Operand::kU8},
    {"objectset", 1, 43, Operand::kS32},   {"objectclear", 1, 44, Operand::kS32},
};

// The key frames are encoded into body as they are read, while the header fields stay apart
// because the key-frame count is known only once the track is complete.
struct Track {
  int32_t kind = 0;
  int32_t flags = 0;
  // Written to the pack only for kinds 2 and 3; a camera track has no value.
  int32_t value = 0;
  int32_t keyFrames = 0;
  // Starting at -1 lets frame 0 pass the strictly-greater test as the first key.
  int32_t lastFrame = -1;
  std::vector<uint8_t> body;  // the key frames
  // An index rather than a pointer, since body may reallocate while commands are appended.
  size_t countAt = 0;         // the open key frame's command count in body
};

struct Cinematic {
  int32_t id = 0;
  std::string where;
  std::vector<Track> tracks;
};

// Call Line once per meaningful line in file order, then Finish once. The track being filled is
// the last track of the last cinematic, so nothing else records which one is open. After a false
// result the collected state may be incomplete and should not be finished.
class Parser {
 public:
  Parser(const std::string& fileName, Diagnostics* diagnostics) : m_file(fileName), m_diagnostics(diagnostics) {}

  bool Line(std::string_view line, int32_t number);
  bool Finish(std::vector<uint8_t>* pack);

 private:
  // Returns false so that a caller can report and leave in one statement. The message goes through
  // "%s" because it can contain words from the source, where a percent sign must not act as a
  // format directive.
  bool Fail(const std::string& message) {
    m_diagnostics->Error(m_where, "%s", message.c_str());
    return false;
  }
  bool Number(std::string_view word, int32_t low, int32_t high, int32_t* value);
  static void Words(std::string_view rest, std::vector<std::string_view>* words);
  bool StartCinematic(const std::vector<std::string_view>& words);
  bool StartTrack(const std::vector<std::string_view>& words);
  bool StartKey(const std::vector<std::string_view>& words);
  bool AddCommand(std::string_view word, const std::vector<std::string_view>& words);
  bool AddRawCommand(const std::vector<std::string_view>& words);
  bool PutCommand(int32_t code, const std::vector<int32_t>& operands, Operand kind);

  std::string m_file;
  // Position of the current line, set by Line before anything can report.
  std::string m_where;
  Diagnostics* m_diagnostics;
  std::vector<Cinematic> m_cinematics;
  std::set<int32_t> m_ids;
  // True from a key record until the next cinematic or track. PutCommand relies on it: while it is
  // set, a last track exists and its countAt points at a valid count byte.
  bool m_keyOpen = false;
};

// Both bounds are inclusive. The value has already been stored when the range test fails, so
// callers must not use it after false.
bool Parser::Number(std::string_view word, int32_t low, int32_t high, int32_t* value) {
  if (!ParseSourceNumber(word, value) || *value < low || *value > high) {
    m_diagnostics->Error(m_where, "%.*s is not a value %d..%d", static_cast<int>(word.size()), word.data(), low,
                         high);
    return false;
  }
  return true;
}

void Parser::Words(std::string_view rest, std::vector<std::string_view>* words) {
  for (std::string_view w = NextWord(&rest); !w.empty(); w = NextWord(&rest)) words->push_back(w);
}

bool Parser::StartCinematic(const std::vector<std::string_view>& words) {
  int32_t id = 0;
  if (words.size() != 1) return Fail("cinematic takes an id");
  if (!Number(words[0], -32768, 32767, &id)) return false;
  // The insertion doubles as the duplicate test: its second member is false when the id was
  // already present.
  if (!m_ids.insert(id).second) {
    return Fail("cinematic id " + std::string(words[0]) + " is used twice; the second could never play");
  }
  if (m_cinematics.size() >= kMaxCinematics) return Fail("more than 255 cinematics");
  m_cinematics.push_back(Cinematic{id, m_where, {}});
  // Closes the previous cinematic's key frame, so a command before the new cinematic's first track
  // and key is refused.
  m_keyOpen = false;
  return true;
}

bool Parser::StartTrack(const std::vector<std::string_view>& words) {
  if (m_cinematics.empty()) return Fail("a track outside a cinematic");
  if (m_cinematics.back().tracks.size() >= kMaxSigned8) return Fail("more than 127 tracks in one cinematic");
  if (words.empty()) return Fail("track takes a kind: camera, entity ID or object SPRITE");
  Track track;
  // Index of the first word not yet consumed: 1 after "camera", 2 after a kind that carries a
  // value. Whatever remains after the optional "moving" is an error.
  size_t next = 1;
  if (words[0] == "camera") {
    track.kind = 1;
  } else if (words[0] == "entity" || words[0] == "object") {
    track.kind = words[0] == "entity" ? 2 : 3;
    if (words.size() < 2) return Fail("track " + std::string(words[0]) + " takes a value");
    if (!Number(words[1], -32768, 32767, &track.value)) return false;
    next = 2;
  } else {
    return Fail("unknown track kind " + std::string(words[0]));
  }
  if (next < words.size() && words[next] == "moving") {
    track.flags |= kMovingFlag;
    ++next;
  }
  if (next != words.size()) return Fail("unexpected " + std::string(words[next]) + " after the track");
  m_cinematics.back().tracks.push_back(std::move(track));
  m_keyOpen = false;
  return true;
}

bool Parser::StartKey(const std::vector<std::string_view>& words) {
  if (m_cinematics.empty() || m_cinematics.back().tracks.empty()) return Fail("a key frame outside a track");
  Track& track = m_cinematics.back().tracks.back();
  int32_t frame = 0;
  if (words.size() != 1) return Fail("key takes a frame number");
  if (!Number(words[0], 0, 32767, &frame)) return false;
  // Frames must strictly increase within a track: 0, 10, 20 is accepted, while a second 10 is
  // refused. The comparison starts afresh for each track.
  if (frame <= track.lastFrame) {
    return Fail("key frame " + std::string(words[0]) +
                " does not come after the one before it; the track would never reach it");
  }
  if (track.keyFrames >= kMaxKeyFrames) return Fail("more than 32767 key frames in one track");
  track.lastFrame = frame;
  ++track.keyFrames;
  // The frame goes in low byte first, so frame 300 (0x012C) becomes 2C 01.
  track.body.push_back(static_cast<uint8_t>(frame & 0xFF));
  track.body.push_back(static_cast<uint8_t>(frame >> 8 & 0xFF));
  // Remembers where the count byte lies before writing it as zero; PutCommand raises it for each
  // command added. A key frame without commands is valid and keeps the zero.
  track.countAt = track.body.size();
  track.body.push_back(0);
  m_keyOpen = true;
  return true;
}

// Appends one command to the open key frame and counts it. The caller must have checked that a key
// is open and that the operands fit the given kind, since wider values would simply be cut to its
// byte width.
bool Parser::PutCommand(int32_t code, const std::vector<int32_t>& operands, Operand kind) {
  Track& track = m_cinematics.back().tracks.back();
  if (track.body[track.countAt] >= kMaxSigned8) return Fail("more than 127 commands in one key frame");
  track.body[track.countAt] += 1;
  track.body.push_back(static_cast<uint8_t>(code));
  for (int32_t v : operands) {
    const int32_t bytes = kind == Operand::kU8 ? 1 : kind == Operand::kS16 ? 2 : 4;
    // Writes the low byte first. Going through uint32_t makes the shift of a negative operand well
    // defined: a 16-bit -2 becomes FE FF.
    for (int32_t b = 0; b < bytes; ++b) track.body.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
  }
  return true;
}

bool Parser::AddRawCommand(const std::vector<std::string_view>& words) {
  int32_t code = 0;
  if (words.empty()) return Fail("code takes a code and its operands");
  if (!Number(words[0], 0, 255, &code)) return false;
  const int32_t length = CommandLength(code);
  const int32_t operands = static_cast<int32_t>(words.size()) - 1;
  // A raw command can express only whole 16-bit operands. Code 11 has length 5 and so takes two;
  // code 22 has length 2, leaving a single operand byte, and is refused here. A 32-bit command
  // such as code 23 can still be given raw as two halves, low half first.
  if ((length - 1) % 2 != 0 || 1 + 2 * operands != length) {
    return Fail("code " + std::string(words[0]) + " takes " + std::to_string((length - 1) / 2) +
                " 16-bit operands" + ((length - 1) % 2 ? "; it has a named command or none" : ""));
  }
  std::vector<int32_t> values;
  for (int32_t i = 1; i <= operands; ++i) {
    int32_t v = 0;
    if (!Number(words[i], -32768, 32767, &v)) return false;
    values.push_back(v);
  }
  return PutCommand(code, values, Operand::kS16);
}

// Looks for a row that matches both the word and the number of operands, then parses the operands
// within the range of that row's kind.
bool Parser::AddCommand(std::string_view word, const std::vector<std::string_view>& words) {
  if (!m_keyOpen) return Fail("command " + std::string(word) + " outside a key frame");
  if (word == "code") return AddRawCommand(words);
  for (const NamedCommand& c : kCommands) {
    if (word != c.word || static_cast<size_t>(c.operands) != words.size()) continue;
    std::vector<int32_t> values;
    for (std::string_view w : words) {
      int32_t v = 0;
      bool ok = false;
      if (c.kind == Operand::kU8) {
        ok = Number(w, 0, 255, &v);
      } else if (c.kind == Operand::kS16) {
        ok = Number(w, -32768, 32767, &v);
      } else {
        // The full int32_t range is allowed, so parsing is the only test. Fail returns false,
        // which leaves ok false after reporting.
        ok = ParseSourceNumber(w, &v) || Fail(std::string(w) + " is not a 32-bit value");
      }
      if (!ok) return false;
      values.push_back(v);
    }
    return PutCommand(c.code, values, c.kind);
  }
  // No row matched word and count together. This second pass tells a known command with the wrong
  // number of operands from an unknown word.
  for (const NamedCommand& c : kCommands) {
    if (word == c.word) return Fail("command " + std::string(word) + " takes other operands");
  }
  return Fail("unknown command " + std::string(word));
}

bool Parser::Line(std::string_view line, int32_t number) {
  m_where = Where(m_file, number);
  std::string_view rest = line;
  const std::string_view first = NextWord(&rest);
  std::vector<std::string_view> words;
  Words(rest, &words);
  if (first == "cinematic") return StartCinematic(words);
  if (first == "track") return StartTrack(words);
  if (first == "key") return StartKey(words);
  // A first word that is none of the three structural records is taken as a command, so a misspelt
  // "track" is reported as a command fault.
  return AddCommand(first, words);
}

bool Parser::Finish(std::vector<uint8_t>* pack) {
  pack->clear();
  // The casts to one byte here and below lose nothing, because StartCinematic and StartTrack have
  // already capped the counts. An empty description gives a pack of one zero byte.
  pack->push_back(static_cast<uint8_t>(m_cinematics.size()));
  for (const Cinematic& c : m_cinematics) {
    pack->push_back(static_cast<uint8_t>(c.id & 0xFF));
    pack->push_back(static_cast<uint8_t>(c.id >> 8 & 0xFF));
    pack->push_back(static_cast<uint8_t>(c.tracks.size()));
  }
  // A second pass is needed because the records of all cinematics come before the first track. One
  // cinematic with one camera track, one key and one "camera" command takes 1 + 3 + 2 + 2 + 3 + 5
  // = 16 bytes.
  for (const Cinematic& c : m_cinematics) {
    for (const Track& t : c.tracks) {
      pack->push_back(static_cast<uint8_t>(t.kind));
      pack->push_back(static_cast<uint8_t>(t.flags));
      if (t.kind == 2 || t.kind == 3) {
        pack->push_back(static_cast<uint8_t>(t.value & 0xFF));
        pack->push_back(static_cast<uint8_t>(t.value >> 8 & 0xFF));
      }
      pack->push_back(static_cast<uint8_t>(t.keyFrames & 0xFF));
      pack->push_back(static_cast<uint8_t>(t.keyFrames >> 8 & 0xFF));
      pack->insert(pack->end(), t.body.begin(), t.body.end());
    }
  }
  // The size is known only after serialising, so the error names the file without a line, and pack
  // already holds the oversized bytes when false is returned.
  if (pack->size() > kMaxPack) {
    m_diagnostics->Error(m_file, "the cinematics take %zu bytes; track positions reach 32767", pack->size());
    return false;
  }
  return true;
}

}  // namespace

bool EncodeCinematics(std::string_view text, const std::string& fileName, std::vector<uint8_t>* pack,
                      Diagnostics* diagnostics) {
  Parser parser(fileName, diagnostics);
  int32_t number = 0;
  for (std::string_view line : SplitLines(text)) {
    // Counted before blank lines and comments are skipped, so reported numbers match the source
    // file.
    ++number;
    if (IsBlankOrComment(line)) continue;
    if (!parser.Line(line, number)) return false;
  }
  return parser.Finish(pack);
}

bool CheckCinematicPack(const uint8_t* data, size_t length, std::string* why, size_t* at) {
  size_t p = 0;
  // Captures the cursor by reference, so the reported byte is wherever the walk stood when it gave
  // up.
  auto refuse = [&](const char* reason) {
    *why = reason;
    *at = p;
    return false;
  };
  auto has = [&](size_t n) { return p + n <= length; };
  // Reads a little-endian value and sign-extends it: bytes FE FF give -2. The caller must have
  // checked that both bytes exist.
  auto s16 = [&](size_t i) { return static_cast<int32_t>(static_cast<int16_t>(data[i] | data[i + 1] << 8)); };
  if (length > kMaxPack) return refuse("the pack is longer than 32767 bytes");
  if (!has(1)) return refuse("the pack is empty");
  const size_t count = data[p++];
  if (!has(3 * count)) return refuse("the cinematic records run past the end");
  int32_t tracks = 0;
  for (size_t i = 0; i < count; ++i, p += 3) {
    // The count byte is signed here, so 200 reads as -56 and is refused.
    const int32_t n = static_cast<int8_t>(data[p + 2]);
    if (n < 0) return refuse("a cinematic has a negative track count");
    tracks += n;
  }
  for (int32_t t = 0; t < tracks; ++t) {
    if (!has(2)) return refuse("a track runs past the end");
    const int32_t kind = data[p];
    // Skips kind and flags, and the two value bytes that kinds 2 and 3 carry. The next has() also
    // covers these skipped bytes, because it measures from the new position.
    p += kind == 2 || kind == 3 ? 4 : 2;
    if (!has(2)) return refuse("a key-frame count runs past the end");
    int32_t keys = s16(p) & 0xFFFF;
    // A count with its top bit set stands for no key frames, so the next track is expected right
    // after it.
    if (keys > kMaxKeyFrames) keys = 0;
    p += 2;
    int32_t last = -1;
    for (int32_t k = 0; k < keys; ++k) {
      if (!has(3)) return refuse("a key frame runs past the end");
      // With last at -1 this also refuses a negative first frame, such as one stored as FF FF.
      if (s16(p) <= last) return refuse("a key frame does not come after the one before it");
      last = s16(p);
      const int32_t commands = static_cast<int8_t>(data[p + 2]);
      p += 3;
      for (int32_t c = 0; c < commands; ++c) {
        // The code byte must be known to exist before it can be read to find the command's full
        // length.
        if (!has(1) || !has(static_cast<size_t>(CommandLength(data[p])))) return refuse("a command runs past the end");
        p += static_cast<size_t>(CommandLength(data[p]));
      }
    }
  }
  return true;
}

bool WriteCinematicsPackEntry(const PackEntryContext& context, PackEntryData* data) {
  std::filesystem::path path;
  std::vector<uint8_t> bytes;
  if (!ReadPackEntrySource(context, 0, &path, &bytes)) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Messages name the source relative to the content folder instead of by its full path on disk.
  const std::string fileName = "content/" + std::filesystem::relative(path, context.contentDir).string();
  if (!EncodeCinematics(text, fileName, &data->payload, context.diagnostics)) return false;
  // Set only after encoding succeeded; on failure these two fields keep what they held.
  data->empty = false;
  data->type = 0;
  return true;
}
