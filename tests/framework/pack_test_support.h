#pragma once
// Shared by the pack, serialized-array, text-table and fixed-point tests: a
// runtime per test with a real installation folder (for the archive), the
// CvLib statics bound and read as roots, the string constants the readers
// name, and small helpers to lay out an archive of given entries and to read
// managed results back as plain values.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/stream_test_support.h"
#include "framework/cvlib.h"
#include "runtime/new_object.h"

namespace pack_test {

using managed_test::Lines;
using managed_test::Logged;
using managed_test::Narrow;
using managed_test::Str;
using managed_test::Text;
using managed_test::Value;
using stream_test::ByteVector;

// The constants the readers name, fresh Strings on every look-up.
inline String* PackConstants(int32_t index) {
  static const char* const kLanguages[] = {"en", "de", "fr", "it", "es", "pt", "nl", "sv",
                                           "da", "fi", "no", "pl", "cs", "hu", "tr"};
  if (index == kStr_Empty) return NewString("");
  if (index == kStr_TextEncoding) return NewString("UTF-8");
  if (index == kStr_PackPartSeparator) return NewString("_");
  if (index == kStr_TrigPackName) return NewString("trig");
  if (index == kStr_TextPackPrefix) return NewString("/");
  if (index >= kStr_LanguageCode0 && index <= kStr_LanguageCode14) {
    return NewString(kLanguages[index - kStr_LanguageCode0]);
  }
  return nullptr;
}

struct ArchiveFile {
  std::string name;
  ByteVector data;
};

// data.bar holding `files` in order: the big-endian index, then the data.
inline ByteVector ArchiveOf(const std::vector<ArchiveFile>& files) {
  auto put16 = [](ByteVector* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v >> 8));
    out->push_back(static_cast<uint8_t>(v));
  };
  auto put32 = [&](ByteVector* out, uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
  };
  size_t indexBytes = 2;
  for (const ArchiveFile& f : files) indexBytes += 2 + f.name.size() + 8;
  ByteVector out;
  put16(&out, static_cast<uint32_t>(files.size()));
  uint32_t offset = static_cast<uint32_t>(indexBytes);
  for (const ArchiveFile& f : files) {
    put16(&out, static_cast<uint32_t>(f.name.size()));
    out.insert(out.end(), f.name.begin(), f.name.end());
    put32(&out, offset);
    put32(&out, static_cast<uint32_t>(f.data.size()));
    offset += static_cast<uint32_t>(f.data.size());
  }
  for (const ArchiveFile& f : files) out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}

class PackTest : public stream_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    SetStringConstantLookup(&PackConstants);
    m_statics.ListReferenceSlots(m_slots);
    rt->manager.SetStaticReferenceTable(m_slots, CvLib_Statics::kReferenceCount);
    BoundStatics<CvLib_Statics>::Bind(&m_statics);
    m_statics.SetInitialScalars();
    CvLib::StaticInitTexts();
  }
  void TearDown() override {
    BoundStatics<CvLib_Statics>::Bind(nullptr);
    rt->manager.SetStaticReferenceTable(nullptr, 0);
    FolderTest::TearDown();
  }

  void PutArchive(const std::vector<ArchiveFile>& files) { Put(Real("data.bar"), ArchiveOf(files)); }
  // The data.bar the build made from content/.
  void PutShippedArchive() {
    std::ifstream in(CVL_DATA_ARCHIVE, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string bytes = all.str();
    Put(Real("data.bar"), ByteVector(bytes.begin(), bytes.end()));
  }

  CvLib_Statics& S() { return m_statics; }

  // The may-throw reads, with nothing left pending.
  ByteVector Entry(int32_t entry) {
    ByteVector bytes = managed_test::Contents(Value(CvLib::readPackEntry(entry)));
    EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending);
    return bytes;
  }
  void Open(const char* name) {
    managed_test::Done(CvLib::openPack(NewString(name)));
    EXPECT_EQ(stream_test::TakePending(), stream_test::kNothingPending);
  }
  void Close() { managed_test::Done(CvLib::closePack()); }

 private:
  CvLib_Statics m_statics{};
  Object** m_slots[CvLib_Statics::kReferenceCount] = {};
};

inline ByteVector Ascii(const std::string& text) { return ByteVector(text.begin(), text.end()); }

// A serialized array read back as one line of text, so that a table of
// cases compares kind, length and values at once: "byte[1,2]",
// "short[-1]", "int[]", "Object[byte[5],null]", "null".
inline std::string Describe(Object* value) {
  if (!value) return "null";
  std::string out;
  auto list = [&](const char* kind, int32_t n, auto get) {
    out += kind;
    out += "[";
    for (int32_t i = 0; i < n; ++i) {
      if (i) out += ",";
      out += get(i);
    }
    out += "]";
  };
  switch (ClassIndexOf(value)) {
    case k_ByteArray: {
      auto* a = static_cast<ByteArray*>(value);
      list("byte", a->Length(), [&](int32_t i) { return std::to_string(a->Get(i)); });
      break;
    }
    case k_ShortArray: {
      auto* a = static_cast<ShortArray*>(value);
      list("short", a->Length(), [&](int32_t i) { return std::to_string(a->Get(i)); });
      break;
    }
    case k_IntArray: {
      auto* a = static_cast<IntArray*>(value);
      list("int", a->Length(), [&](int32_t i) { return std::to_string(a->Get(i)); });
      break;
    }
    case k_ObjectArray: {
      auto* a = static_cast<ObjectArray*>(value);
      list("Object", a->Length(), [&](int32_t i) { return Describe(a->Get(i)); });
      break;
    }
    default:
      out = "class " + std::to_string(ClassIndexOf(value));
  }
  return out;
}

// A managed stream over `bytes`.
inline java_io_InputStream* StreamOf(const ByteVector& bytes) {
  auto* in = New<java_io_ByteArrayInputStream>();
  in->_init_(stream_test::BytesOf(bytes));
  return in;
}

}  // namespace pack_test
