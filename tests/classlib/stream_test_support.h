#pragma once
// Shared by the stream, file and resource tests: a managed runtime per test
// (from the runtime tests' support), results taken out of MayThrow, the
// pending exception read and cleared, scripted streams, and a fresh real
// installation folder for the tests that touch files.
//
// Managed objects live only in locals of the test bodies, where the
// collector's stack scan finds them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/java_io/input_stream.h"
#include "classlib/java_io/output_stream.h"
#include "classlib/support/string_constant_lookup.h"
#include "classlib/javax_microedition_io/resource_input_stream.h"
#include "platform/host/host_file.h"
#include "platform/host/path_mapper.h"
#include "runtime/exception.h"
#include "runtime/managed_test_support.h"
#include "runtime/throwable.h"

namespace stream_test {

using managed_test::Bytes;
using managed_test::Contents;
using managed_test::Done;
using managed_test::Lines;
using managed_test::Logged;
using managed_test::Str;
using managed_test::Text;
using managed_test::Value;
using ByteVector = std::vector<uint8_t>;

constexpr int32_t kNothingPending = -1;

// The class index of the pending exception, which is cleared; -1 for none.
inline int32_t TakePending() {
  RuntimeContext* ctx = GetRuntimeContext();
  Object* pending = ctx ? ctx->m_pendingException : nullptr;
  if (!pending) return kNothingPending;
  ctx->m_pendingException = nullptr;
  return ClassIndexOf(pending);
}

inline ByteArray* BytesOf(const ByteVector& bytes) {
  ByteArray* b = NewByteArray(static_cast<int32_t>(bytes.size()));
  if (b && b->ElementCount() > 0) std::memcpy(b->Elements(), bytes.data(), bytes.size());
  return b;
}

inline ByteVector Prefix(const ByteArray* b, int32_t count) {
  ByteVector all = Contents(b);
  all.resize(static_cast<size_t>(count));
  return all;
}

// An input stream that serves a script of byte values (-1 for an end in the
// middle), one byte per block read, and can throw an IOException (or a
// RuntimeException) at a given read.
class ScriptedInputStream final : public java_io_InputStream {
 public:
  static constexpr int32_t kMaxScript = 32;

  void Script(std::initializer_list<int32_t> values) {
    m_count = 0;
    for (int32_t v : values) m_values[m_count++] = v;
    m_next = 0;
  }

  using java_io_InputStream::read;
  MayThrow<int32_t> read() override {
    if (m_throwAt == m_reads++) return Throw();
    if (m_next >= m_count) return -1;
    return m_values[m_next++];
  }
  MayThrow<int32_t> read(ByteArray* b, int32_t off, int32_t len) override {
    if (m_throwAt == m_reads++) return Throw();
    if (len <= 0) return 0;
    if (m_next >= m_count || m_values[m_next] < 0) return -1;
    b->Set(off, static_cast<int8_t>(m_values[m_next++]));
    return 1;
  }
  MayThrow<int32_t> available() override { return m_claimedAvailable; }

  int32_t m_values[kMaxScript];
  int32_t m_count;
  int32_t m_next;
  int32_t m_reads;
  int32_t m_throwAt;          // the read (0, 1, ...) that throws; -1 for none
  int32_t m_throwClass;       // k_java_io_IOException or k_java_lang_RuntimeException
  int32_t m_claimedAvailable;

 private:
  ThrownResult Throw();
};

inline ScriptedInputStream* NewScriptedInputStream(std::initializer_list<int32_t> values) {
  ScriptedInputStream* s = New<ScriptedInputStream>();
  s->Script(values);
  s->m_throwAt = -1;
  s->m_throwClass = k_java_io_IOException;
  return s;
}

// An output stream that keeps nothing and throws at a given write.
class ThrowingOutputStream final : public java_io_OutputStream {
 public:
  using java_io_OutputStream::write;
  MayThrow<void> write(int32_t) override { return Count(); }
  MayThrow<void> write(ByteArray*, int32_t, int32_t) override { return Count(); }

  int32_t m_writes;
  int32_t m_throwAt;
  int32_t m_throwClass;

 private:
  MayThrow<void> Count();
};

inline ThrowingOutputStream* NewThrowingOutputStream(int32_t throwAt, int32_t throwClass) {
  ThrowingOutputStream* s = New<ThrowingOutputStream>();
  s->m_throwAt = throwAt;
  s->m_throwClass = throwClass;
  return s;
}

// A new exception of a class given by index, thrown.
inline ThrownResult ThrowOfClass(int32_t classIndex) {
  java_lang_Throwable* e = nullptr;
  if (classIndex == k_java_io_IOException) {
    e = New<java_io_IOException>();
  } else {
    e = New<java_lang_RuntimeException>();
  }
  e->_init_(nullptr);
  ThrowException(e);
  return kThrown;
}

inline ThrownResult ScriptedInputStream::Throw() { return ThrowOfClass(m_throwClass); }

inline MayThrow<void> ThrowingOutputStream::Count() {
  if (m_throwAt == m_writes++) return ThrowOfClass(m_throwClass);
  return {};
}

// The two constants print(boolean) writes.
inline String* TestConstants(int32_t index) {
  if (index == 272) return NewString("true");
  if (index == 273) return NewString("false");
  return nullptr;
}

class StreamTest : public managed_test::ManagedTest {
 protected:
  void SetUp() override {
    ManagedTest::SetUp();
    SetStringConstantLookup(&TestConstants);
  }
  void TearDown() override {
    EXPECT_EQ(TakePending(), kNothingPending) << "an exception no test looked at";
    SetStringConstantLookup(nullptr);
    ManagedTest::TearDown();
  }
};

// A fresh real folder as the installation folder (and, on request, another
// as the data folder), removed after the test. The archive index is
// forgotten on both sides, so each test reads its own archive.
class FolderTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    m_folder = MakeFolder();
    SetInstallFolder(m_folder);
    javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
  }
  void TearDown() override {
    javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
    // The runtime goes first: its finalizers close the streams still open.
    StreamTest::TearDown();
    SetFileFaultsForTest(FileFaults{});
    SetInstallFolder("");
    SetDataFolder("");
    std::error_code ignored;
    for (const std::string& folder : m_made) std::filesystem::remove_all(folder, ignored);
  }

  std::string MakeFolder() {
    char name[] = "/tmp/cvl-streams-XXXXXX";
    if (!mkdtemp(name)) ADD_FAILURE() << "mkdtemp";
    m_made.emplace_back(name);
    return name;
  }

  std::string Real(const std::string& name) const { return m_folder + "/" + name; }
  static void Put(const std::string& path, const ByteVector& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void Put(const std::string& path, const std::string& text) {
    Put(path, ByteVector(text.begin(), text.end()));
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  // The installation folder's virtual path of `name`, as a String.
  static String* InstallPathString(const std::u16string& name) {
    return Str(std::u16string(kInstallFolderPath, kInstallFolderPathLength) + name);
  }

  std::string m_folder;
  std::vector<std::string> m_made;
};

inline std::string AsText(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace stream_test
