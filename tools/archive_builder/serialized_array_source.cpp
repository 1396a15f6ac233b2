/*
 * Turns a line-by-line description of one array into a tree, the tree into bytes, and bytes back
 * into a tree. The parser keeps the open arrays on a stack: a keyword line opens an array inside
 * the innermost Object[], and number lines fill an open typed array. A typed array has no declared
 * length, so the next keyword line or the end of the text closes it; End must therefore follow the
 * last Line. Encoder and decoder recurse in the same order: type byte, count, elements, low byte
 * first.
 */
#include "tools/archive_builder/serialized_array_source.h"

#include "tools/archive_builder/content_text.h"
#include "tools/archive_builder/source_words.h"

namespace {

using pack_format::ArrayKind;

// The largest count that fits one byte; from 256 elements on the count takes two.
constexpr int32_t kMaxNarrowCount = 255;
constexpr int32_t kMaxCount = 65535;

// The word, not the kind, decides the stored width, since one ArrayKind can appear with several
// widths. The limits apply to the value as written in the source.
struct KindWord {
  const char* word;
  ArrayKind kind;
  int32_t elementBytes;
  int32_t min;
  int32_t max;
};

// The bytes row takes signed and unsigned spellings, so 200 and -56 give the same stored byte; the
// other rows take the signed range of their width.
constexpr KindWord kKindWords[] = {
    {"bytes", ArrayKind::kBytes, 1, -128, 255},
    {"shorts8", ArrayKind::kShorts, 1, -128, 127},
    {"shorts16", ArrayKind::kShorts, 2, -32768, 32767},
    {"ints8", ArrayKind::kInts, 1, -128, 127},
    {"ints16", ArrayKind::kInts, 2, -32768, 32767},
    {"ints32", ArrayKind::kInts, 4, INT32_MIN, INT32_MAX},
};

const KindWord* FindKindWord(std::string_view word) {
  for (const KindWord& k : kKindWords) {
    if (word == k.word) return &k;
  }
  return nullptr;
}

// The parse state: arrays still waiting for elements, innermost last.
struct Open {
  // Points into the tree being built. It stays valid because an elements vector grows only while
  // its owner is innermost, so a reallocation never moves an array that is on the stack.
  ArrayValue* array;
  // The declared total, left as read; Finish and End compare it with elements.size().
  int32_t wanted;  // Object[]: elements still to come; typed: -1
  const KindWord* kind;
};

class ArrayParser {
 public:
  ArrayParser(const std::string& fileName, ArrayValue* root, Diagnostics* diagnostics)
      : m_fileName(fileName), m_root(root), m_diagnostics(diagnostics) {}

  void Line(std::string_view line, const std::string& where) {
    std::string_view rest = line;
    std::string_view first = NextWord(&rest);
    int32_t number = 0;
    if (ParseSourceNumber(first, &number)) {
      // Numbers belong to the innermost array, so a typed array may spread its values over several
      // lines; a null kind marks an Object[], which cannot hold them.
      if (m_stack.empty() || !m_stack.back().kind) {
        m_diagnostics->Error(where, "values must follow a typed array's line");
        return;
      }
      Values(first, rest, where);
      return;
    }
    // A new array: the typed array before it is complete.
    if (!m_stack.empty() && m_stack.back().kind) Finish();
    ArrayValue* array = NewArray(where);
    if (!array) return;
    std::string_view word = NextWord(&rest);
    if (word == "wide") {
      array->wideCount = true;
      word = NextWord(&rest);
    }
    if (first == "objects") {
      array->kind = ArrayKind::kObjects;
      array->elementBytes = 0;
      int32_t count = 0;
      if (!ParseSourceNumber(word, &count) || count < 0 || count > kMaxCount) {
        m_diagnostics->Error(where, "objects takes a count from 0 to %d", kMaxCount);
        m_failed = true;
        return;
      }
      if (!NextWord(&rest).empty()) m_diagnostics->Error(where, "objects takes only a count");
      CheckDepth(where);
      m_stack.push_back({array, count, nullptr});
      // With 0 elements no later line would close this array, so it is closed at once, which may
      // complete its parents too.
      if (count == 0) Finish();
      return;
    }
    const KindWord* kind = FindKindWord(first);
    if (!kind) {
      m_diagnostics->Error(where, "unknown array kind \"%s\"", std::string(first).c_str());
      m_failed = true;
      return;
    }
    array->kind = kind->kind;
    array->elementBytes = kind->elementBytes;
    CheckDepth(where);
    m_stack.push_back({array, -1, kind});
    Values(word, rest, where);
  }

  void End() {
    if (!m_stack.empty() && m_stack.back().kind) Finish();
    if (!m_started) {
      m_diagnostics->Error(m_fileName, "no array");
    } else if (!m_stack.empty()) {
      const Open& open = m_stack.back();
      m_diagnostics->Error(m_fileName, "an objects array lacks %d of its elements",
                           open.wanted - static_cast<int32_t>(open.array->elements.size()));
    }
  }

 private:
  // Picks the place of the next array: the root first, then a new last element of the innermost
  // Object[]. After a structural fault it returns null, so later array lines add nothing to a tree
  // whose shape is in doubt.
  ArrayValue* NewArray(const std::string& where) {
    if (m_failed) return nullptr;
    ArrayValue* array = nullptr;
    if (!m_started) {
      m_started = true;
      array = m_root;
    } else if (m_stack.empty()) {
      m_diagnostics->Error(where, "a file holds one array: this one follows its end");
      m_failed = true;
      return nullptr;
    } else {
      m_stack.back().array->elements.emplace_back();
      array = &m_stack.back().array->elements.back();
    }
    array->where = where;
    return array;
  }

  void CheckDepth(const std::string& where) {
    // Runs before the push, hence the + 1 for the array about to open.
    if (static_cast<int32_t>(m_stack.size()) + 1 > pack_format::kMaxArrayDepth) {
      m_diagnostics->Error(where, "arrays nest deeper than %d levels", pack_format::kMaxArrayDepth);
      m_failed = true;
    }
  }

  void Values(std::string_view word, std::string_view rest, const std::string& where) {
    const Open& open = m_stack.back();
    for (; !word.empty(); word = NextWord(&rest)) {
      int32_t value = 0;
      if (!ParseSourceNumber(word, &value) || value < open.kind->min || value > open.kind->max) {
        m_diagnostics->Error(where, "%s holds values from %d to %d, not \"%s\"", open.kind->word,
                             open.kind->min, open.kind->max, std::string(word).c_str());
        // The bad value is left out and the rest of the line is still checked.
        continue;
      }
      // The game reads bytes as signed.
      if (open.kind->kind == ArrayKind::kBytes) value = static_cast<int8_t>(value);
      open.array->values.push_back(value);
    }
  }

  // The innermost array is complete: count checks, then the Object[] that
  // holds it counts one more element.
  void Finish() {
    // Closing one array can complete the one around it: with "objects 1", "objects 1", "ints8 5",
    // the end of the ints8 closes all three. The loop stops at the first Object[] that still lacks
    // elements.
    while (!m_stack.empty()) {
      Open open = m_stack.back();
      size_t count = open.kind ? open.array->values.size() : open.array->elements.size();
      if (!open.kind && static_cast<int32_t>(count) < open.wanted) return;
      m_stack.pop_back();
      if (count > static_cast<size_t>(kMaxCount)) {
        m_diagnostics->Error(open.array->where, "an array holds at most %d elements", kMaxCount);
      }
      if (count > static_cast<size_t>(kMaxNarrowCount)) open.array->wideCount = true;
      if (m_stack.empty()) return;
      const Open& parent = m_stack.back();
      if (static_cast<int32_t>(parent.array->elements.size()) < parent.wanted) return;
    }
  }

  std::string m_fileName;
  ArrayValue* m_root;
  Diagnostics* m_diagnostics;
  std::vector<Open> m_stack;
  bool m_started = false;
  bool m_failed = false;
};

// Low byte first: -2 in two bytes arrives as 0xFFFFFFFE and is written FE FF.
void PutValue(uint32_t value, int32_t bytes, std::vector<uint8_t>* out) {
  for (int32_t i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads the array at *at and moves *at past it, calling itself for the elements of an Object[].
// The depth limit bounds the recursion whatever the data; on failure the tree keeps what was read
// so far.
bool DecodeAt(const uint8_t* data, size_t length, size_t* at, int32_t depth, ArrayValue* array,
              std::string* problem) {
  if (depth > pack_format::kMaxArrayDepth) {
    *problem = "arrays nest deeper than 16 levels";
    return false;
  }
  auto take = [&](int32_t bytes, uint32_t* value) {
    // *at never passes length, so the subtraction cannot wrap.
    if (length - *at < static_cast<size_t>(bytes)) {
      *problem = "data end inside an array";
      return false;
    }
    uint32_t bits = 0;
    for (int32_t i = 0; i < bytes; ++i) bits |= static_cast<uint32_t>(data[*at + i]) << (8 * i);
    *at += static_cast<size_t>(bytes);
    *value = bits;
    return true;
  };
  uint32_t type = 0;
  uint32_t count = 0;
  if (!take(1, &type)) return false;
  // The flag is kept even for a small count, so that encoding the tree again also writes a
  // two-byte count.
  array->wideCount = (type & pack_format::kArrayWideCount) != 0;
  if (!take(array->wideCount ? 2 : 1, &count)) return false;
  array->kind = pack_format::KindOfArrayType(static_cast<int32_t>(type));
  array->elementBytes = pack_format::StoredElementBytes(static_cast<int32_t>(type));
  for (uint32_t i = 0; i < count; ++i) {
    if (array->kind == ArrayKind::kObjects) {
      array->elements.emplace_back();
      if (!DecodeAt(data, length, at, depth + 1, &array->elements.back(), problem)) return false;
      continue;
    }
    uint32_t bits = 0;
    if (!take(array->elementBytes, &bits)) return false;
    // The casts extend the sign from the stored width: FF in one byte is -1, while FF 00 in two
    // bytes is 255.
    int32_t value = array->elementBytes == 1   ? static_cast<int8_t>(bits)
                    : array->elementBytes == 2 ? static_cast<int16_t>(bits)
                                               : static_cast<int32_t>(bits);
    array->values.push_back(value);
  }
  return true;
}

}  // namespace

bool ParseArraySource(std::string_view text, const std::string& fileName, ArrayValue* array,
                      Diagnostics* diagnostics) {
  *array = ArrayValue{};
  int32_t errorsBefore = diagnostics->errorCount();
  ArrayParser parser(fileName, array, diagnostics);
  std::vector<std::string_view> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsBlankOrComment(lines[i])) continue;
    parser.Line(lines[i], Where(fileName, static_cast<int32_t>(i + 1)));
  }
  parser.End();
  // The diagnostics may already hold errors from before this call, so success means that none were
  // added.
  return diagnostics->errorCount() == errorsBefore;
}

// The count must not exceed 65535, as just its low two bytes are written; ParseArraySource reports
// larger arrays as errors.
void EncodeArray(const ArrayValue& array, std::vector<uint8_t>* out) {
  size_t count = array.kind == ArrayKind::kObjects ? array.elements.size() : array.values.size();
  bool wide = array.wideCount || count > static_cast<size_t>(kMaxNarrowCount);
  out->push_back(static_cast<uint8_t>(pack_format::ArrayTypeCode(array.kind, array.elementBytes, wide)));
  PutValue(static_cast<uint32_t>(count), wide ? 2 : 1, out);
  for (const ArrayValue& element : array.elements) EncodeArray(element, out);
  for (int32_t value : array.values) {
    PutValue(static_cast<uint32_t>(value), array.kind == ArrayKind::kBytes ? 1 : array.elementBytes, out);
  }
}

// Bytes after the array are no failure here; a caller that wants none compares *used with length.
bool DecodeArray(const uint8_t* data, size_t length, ArrayValue* array, size_t* used,
                 std::string* problem) {
  *array = ArrayValue{};
  size_t at = 0;
  bool ok = DecodeAt(data, length, &at, 1, array, problem);
  *used = at;
  return ok;
}

std::string DescribeArray(const ArrayValue& array) {
  const char* kind = array.kind == ArrayKind::kBytes    ? "byte"
                     : array.kind == ArrayKind::kShorts ? "short"
                     : array.kind == ArrayKind::kInts   ? "int"
                                                        : "Object";
  size_t count = array.kind == ArrayKind::kObjects ? array.elements.size() : array.values.size();
  return std::string(kind) + "[" + std::to_string(count) + "]";
}
