// The cinematic pack's structure: the command lengths and the walk that
// finds every track. The player trusts what this walk accepted.
#include "game/cinematic_pack.h"

namespace cinematic_pack {

namespace {

// Command lengths, code byte included, by code; codes outside run 1 byte.
struct LengthRun {
  int32_t first, last, length;
};
// The runs ascend without overlap, so the first match is the only one. Code 35 takes 7 bytes: the
// code and three 16-bit operands. The walk and the track player both step by these lengths.
constexpr LengthRun kLengths[] = {
    {11, 12, 5}, {13, 13, 6}, {21, 21, 5}, {22, 22, 2}, {23, 24, 5}, {31, 31, 5}, {32, 32, 3},
    {34, 34, 5}, {35, 35, 7}, {36, 36, 9}, {37, 37, 3}, {38, 38, 5}, {39, 39, 7}, {41, 41, 5},
    {42, 42, 2}, {43, 44, 5}, {50, 52, 5}, {53, 54, 3}, {55, 55, 11}, {56, 56, 5}, {57, 57, 9},
    {58, 58, 5}, {59, 59, 9}, {60, 61, 7}, {62, 62, 3}, {63, 63, 9}, {64, 64, 5}, {65, 65, 3},
    {66, 66, 7}, {67, 68, 5}, {69, 70, 3}, {71, 71, 7}, {72, 77, 5}, {78, 78, 7}, {79, 80, 5},
    {82, 84, 7}, {85, 85, 3},
};

// The reads do not check bounds themselves; the caller asks Has for the bytes first.
class Reader {
 public:
  Reader(const uint8_t* data, int32_t length) : m_data(data), m_length(length) {}
  bool Has(int32_t bytes) const { return m_at + bytes <= m_length; }
  int32_t U8() { return m_data[m_at++]; }
  int32_t S8() { return static_cast<int8_t>(m_data[m_at++]); }
  // Low byte first and signed: FF FF reads as -1, which U16 turns into 65535.
  int32_t S16() {
    const int32_t v = static_cast<int16_t>(m_data[m_at] | m_data[m_at + 1] << 8);
    m_at += 2;
    return v;
  }
  int32_t U16() { return S16() & 0xFFFF; }
  void Skip(int32_t bytes) { m_at += bytes; }
  int32_t At() const { return m_at; }
  void Seek(int32_t at) { m_at = at; }

 private:
  const uint8_t* m_data;
  int32_t m_length;
  int32_t m_at = 0;
};

bool Refuse(const char* reason, const Reader& r, const char** why, int32_t* at) {
  *why = reason;
  *at = r.At();
  return false;
}

// On success the reader stands at the first byte after the track, where the next one starts.
bool WalkTrack(Reader& r, const char** why, int32_t* at) {
  if (!r.Has(2)) return Refuse("a track runs past the end", r, why, at);
  const int32_t kind = r.U8();
  r.Skip(1);
  // These kinds carry a 16-bit value, so their key frames start at byte 6 of the track, not 4.
  // startCinematicTrack must use the same offsets.
  if (kind == 2 || kind == 3) {
    if (!r.Has(2)) return Refuse("a track's value runs past the end", r, why, at);
    r.Skip(2);
  }
  if (!r.Has(2)) return Refuse("a key-frame count runs past the end", r, why, at);
  int32_t keys = r.U16();
  if (keys > kMaxKeyFrames) keys = 0;
  // Starting at -1 lets the first key frame be frame 0 and refuses a negative one.
  int32_t lastFrame = -1;
  for (int32_t k = 0; k < keys; ++k) {
    if (!r.Has(3)) return Refuse("a key frame runs past the end", r, why, at);
    const int32_t frame = r.S16();
    if (frame <= lastFrame) {
      // Back over the frame number, so the reported byte is where it starts.
      r.Seek(r.At() - 2);
      return Refuse("a key frame does not come after the one before it", r, why, at);
    }
    lastFrame = frame;
    // The count is signed, here as in the player: a negative one means no commands.
    const int32_t commands = r.S8();
    for (int32_t c = 0; c < commands; ++c) {
      if (!r.Has(1)) return Refuse("a command runs past the end", r, why, at);
      const int32_t code = r.U8();
      // Lengths include the code byte, so the reader steps back before testing and skipping the
      // whole command.
      r.Seek(r.At() - 1);
      if (!r.Has(CommandLength(code))) return Refuse("a command runs past the end", r, why, at);
      r.Skip(CommandLength(code));
    }
  }
  return true;
}

}  // namespace

int32_t CommandLength(int32_t code) {
  for (const LengthRun& run : kLengths) {
    if (code >= run.first && code <= run.last) return run.length;
  }
  return 1;
}

// The layout is zeroed first and filled only on success. startOf may already have been called for
// earlier tracks when a later one is refused.
bool Walk(const uint8_t* data, int32_t length, Layout* layout, const char** why, int32_t* at,
          void (*startOf)(void* user, int32_t track, int32_t position), void* user) {
  Reader r(data, length);
  *layout = Layout{};
  if (length > kMaxPackBytes) return Refuse("the pack is longer than 32767 bytes", r, why, at);
  if (!r.Has(1)) return Refuse("the pack is empty", r, why, at);
  const int32_t count = r.U8();
  if (!r.Has(3 * count)) return Refuse("the cinematic records run past the end", r, why, at);
  int32_t tracks = 0;
  for (int32_t i = 0; i < count; ++i) {
    r.Skip(2);
    const int32_t n = r.S8();
    if (n < 0) {
      r.Seek(r.At() - 1);
      return Refuse("a cinematic has a negative track count", r, why, at);
    }
    tracks += n;
  }
  for (int32_t t = 0; t < tracks; ++t) {
    if (startOf) startOf(user, t, r.At());
    if (!WalkTrack(r, why, at)) return false;
  }
  // The end is reported as one more start, so three tracks give four calls and the receiver needs
  // room for them.
  if (startOf) startOf(user, tracks, r.At());
  layout->cinematics = count;
  layout->tracks = tracks;
  return true;
}

}  // namespace cinematic_pack
