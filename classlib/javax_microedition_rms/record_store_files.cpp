#include "classlib/javax_microedition_rms/record_store_files.h"

#include <cinttypes>
#include <memory>
#include <string>

#include "platform/host/host_file.h"
#include "runtime/log.h"
#include "runtime/object_manager.h"
#include "runtime/runtime_context.h"
#include "runtime/string_object.h"

namespace {

int32_t g_writesBeforeInterrupt = -1;

std::u16string UnitsOf(String* path) {
  if (!path) return {};
  return std::u16string(path->Units(), static_cast<size_t>(path->length()));
}

// The path as a log line shows it: printable ASCII kept, every other unit '?'.
std::string Shown(const std::u16string& units) {
  std::string shown;
  for (char16_t unit : units) shown.push_back(unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?');
  return shown;
}

// A null path has no units and a negative count, which the mapper refuses.
int32_t CountOf(const std::u16string& units, bool present) {
  return present ? static_cast<int32_t>(units.size()) : -1;
}

// Streams nobody reaches any more still hold descriptors until collected;
// when the process has run out, one collection gives them back.
bool CollectForDescriptors(FileError error) {
  if (error != FileError::kTooManyOpen) return false;
  RuntimeContext* ctx = GetRuntimeContext();
  if (!ctx || !ctx->m_objectManager) return false;
  ctx->m_objectManager->gc(0);
  return true;
}

std::unique_ptr<HostFileReader> OpenReader(const std::u16string& units, int32_t count,
                                           FileError* error) {
  std::unique_ptr<HostFileReader> reader = OpenFileForReading(units.data(), count, error);
  if (!reader && CollectForDescriptors(*error)) {
    reader = OpenFileForReading(units.data(), count, error);
  }
  return reader;
}

std::unique_ptr<HostFileWriter> OpenWriter(const std::u16string& units, int32_t count) {
  FileError error = FileError::kNone;
  std::unique_ptr<HostFileWriter> writer = OpenFileForReplacing(units.data(), count, &error);
  if (!writer && CollectForDescriptors(error)) {
    writer = OpenFileForReplacing(units.data(), count, &error);
  }
  return writer;
}

// The test seam's stop: the bytes reach the temporary file, the rename never
// happens.
bool InterruptedHere(HostFileWriter* writer) {
  if (g_writesBeforeInterrupt < 0) return false;
  if (g_writesBeforeInterrupt-- > 0) return false;
  writer->Flush();
  writer->AbandonForTest();
  return true;
}

}  // namespace

StoreFileRead ReadStoreFile(String* path, int64_t maxBytes, std::vector<uint8_t>* bytes) {
  bytes->clear();
  std::u16string units = UnitsOf(path);
  FileError error = FileError::kNone;
  std::unique_ptr<HostFileReader> reader = OpenReader(units, CountOf(units, path), &error);
  if (!reader) {
    // The host layer has logged every cause but a plain missing file.
    return error == FileError::kMissing ? StoreFileRead::kMissing : StoreFileRead::kUnreadable;
  }
  int64_t size = reader->Size();
  if (size > maxBytes) {
    LogMessage("record store file too large: %" PRId64 " bytes, at most %" PRId64 ": %s", size,
               maxBytes, Shown(units).c_str());
    return StoreFileRead::kTooLarge;
  }
  bytes->resize(static_cast<size_t>(size));
  int64_t got = 0;
  while (got < size) {
    int32_t n = reader->Read(bytes->data() + got, static_cast<int32_t>(size - got));
    if (n <= 0) break;
    got += n;
  }
  if (got != size) {
    // A read error is logged by the reader; a file cut while being read is not.
    if (!reader->Failed()) {
      LogMessage("record store file ended early: %" PRId64 " of %" PRId64 " bytes: %s", got, size,
                 Shown(units).c_str());
    }
    bytes->clear();
    return StoreFileRead::kUnreadable;
  }
  return StoreFileRead::kRead;
}

bool ReplaceStoreFile(String* path, const uint8_t* bytes, size_t count) {
  std::u16string units = UnitsOf(path);
  std::unique_ptr<HostFileWriter> writer = OpenWriter(units, CountOf(units, path));
  if (!writer) return false;
  if (count > 0 && !writer->Write(bytes, static_cast<int32_t>(count))) {
    writer->Close();  // after a failed write: discards the temporary file
    return false;
  }
  if (InterruptedHere(writer.get())) return false;
  return writer->Close();
}

int64_t StoreFileLength(String* path) {
  std::u16string units = UnitsOf(path);
  FileError error = FileError::kNone;
  std::unique_ptr<HostFileReader> reader = OpenReader(units, CountOf(units, path), &error);
  return reader ? reader->Size() : -1;
}

void InterruptStoreWriteForTest(int32_t writesToLet) { g_writesBeforeInterrupt = writesToLet; }
