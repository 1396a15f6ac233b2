#pragma once
// Shared by the record-store tests: a runtime per test over a fresh real
// installation folder (stream_test::FolderTest), the string constants the
// stores name with the texts of the game's table (constant 4 made visible),
// store and record files written and read as raw bytes, what a call threw,
// and a "restart": the runtime torn down and a new one built over the same
// folder, as the next start of the game would find it.
//
// Managed objects live only in locals of the test bodies; none survives a
// restart.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "classlib/java_lang/exception_classes.h"
#include "classlib/javax_microedition_rms/record_store.h"
#include "classlib/javax_microedition_rms/record_store_files.h"
#include "runtime/number.h"
#include "stream_test_support.h"

namespace record_store_test {

using managed_test::Caught;
using managed_test::Describe;
using managed_test::Done;
using managed_test::Lines;
using managed_test::Logged;
using managed_test::Narrow;
using managed_test::NothingThrown;
using managed_test::Str;
using managed_test::Text;
using managed_test::Thrown;
using managed_test::Value;
using stream_test::ByteVector;
using RecordStore = javax_microedition_rms_RecordStore;

// The texts of the game's constant table, except constant 4 (empty there),
// which is given a text so that a message shows where it comes from.
struct ConstantText {
  int32_t index;
  const char* text;
};
inline constexpr ConstantText kConstantTexts[] = {
    {kStr_Empty, "<c4>"},
    {kStr_RecordStoreFull, "record store full"},
    {kStr_RecordFilePrefix, "rms_"},
    {kStr_RecordFileSuffix, ".db"},
    {kStr_RecordStoreWriteFailed, "record store could not be written"},
    {kStr_RecordIdSeparator, "_"},
    {kStr_ArrayIndexOutOfRange, "array index out of range: "},
};

inline String* Constants(int32_t index) {
  for (const ConstantText& c : kConstantTexts) {
    if (c.index == index) return NewString(c.text);
  }
  return nullptr;
}

// The virtual path of a store as the store builds it.
inline const std::string kFolderPath = "\\Program Files\\Corvanel\\Thornveil\\";
inline std::string StorePath(const std::string& fileName) { return kFolderPath + fileName; }

// Big-endian 32-bit ints as bytes: an index file by hand.
inline ByteVector Ints(std::initializer_list<int64_t> values) {
  ByteVector out;
  for (int64_t v : values) {
    uint32_t bits = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(bits >> shift));
  }
  return out;
}

inline ByteVector Pattern(size_t size, uint8_t seed) {
  ByteVector bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}


class RecordStoreTest : public stream_test::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    SetStringConstantLookup(&Constants);
  }
  void TearDown() override {
    InterruptStoreWriteForTest(-1);
    FolderTest::TearDown();
  }

  // The runtime ends and a new one starts over the same folder.
  void Restart() {
    rt.reset();
    rt = std::make_unique<managed_test::ManagedRuntime>(kHeapBytes, kHeapBytes);
  }

  // The store, or null with *thrown describing what was thrown.
  static RecordStore* Open(const std::u16string& name, bool create, std::string* thrown = nullptr) {
    RecordStore* store = Value(RecordStore::openRecordStore(Str(name), create));
    std::string what = Describe(Caught());
    if (thrown) *thrown = what;
    else EXPECT_EQ(what, NothingThrown()) << Narrow(name);
    return store;
  }

  static int32_t Add(RecordStore* store, const ByteVector& bytes) {
    int32_t id = Value(store->addRecord(stream_test::BytesOf(bytes), 0, static_cast<int32_t>(bytes.size())));
    EXPECT_EQ(Describe(Caught()), NothingThrown());
    return id;
  }

  static ByteVector Record(RecordStore* store, int32_t id) {
    ByteArray* bytes = Value(store->getRecord(id));
    EXPECT_EQ(Describe(Caught()), NothingThrown());
    EXPECT_NE(bytes, nullptr);
    return managed_test::Contents(bytes);
  }

  static std::string Close(RecordStore* store) {
    Done(store->closeRecordStore());
    return Describe(Caught());
  }

  ByteVector FileBytes(const std::string& name) const {
    std::string text = Get(Real(name));
    return ByteVector(text.begin(), text.end());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Real(name)); }

  // Every entry of a real folder with its bytes (folders as "<dir>").
  static std::vector<std::pair<std::string, std::string>> Listing(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    for (const std::string& name : names) {
      std::string path = folder + "/" + name;
      entries.emplace_back(name, std::filesystem::is_directory(path) ? "<dir>" : Get(path));
    }
    return entries;
  }
  // Names of the replacing writes' leftover temporary files.
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Listing(m_folder)) {
      if (name.rfind(kTemporaryFilePrefix, 0) == 0) names.push_back(name);
    }
    return names;
  }
};

}  // namespace record_store_test
