// Resource packs over outside bytes, read through the archive as the game
// reads them. The input is "PLAN LEN0 LEN1" then three part files of those
// lengths (the last takes the rest), stored as "p", "p_1" and "p_2" in a
// data.bar of their own; the plan picks the order of the entry reads, then
// the same pack is read as text tables and as the trigonometry tables.

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "classlib/javax_microedition_io/resource_input_stream.h"
#include "pack_fuzz_support.h"
#include "platform/host/path_mapper.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}

void Put32(Bytes* out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

// data.bar holding the three parts.
Bytes Archive(const uint8_t* parts[3], const size_t sizes[3]) {
  static const char* const kNames[] = {"p", "p_1", "p_2"};
  Bytes out;
  Put16(&out, 3);
  uint32_t offset = 2;
  for (const char* name : kNames) offset += 2 + static_cast<uint32_t>(std::strlen(name)) + 8;
  for (int i = 0; i < 3; ++i) {
    Put16(&out, static_cast<uint32_t>(std::strlen(kNames[i])));
    out.insert(out.end(), kNames[i], kNames[i] + std::strlen(kNames[i]));
    Put32(&out, offset);
    Put32(&out, static_cast<uint32_t>(sizes[i]));
    offset += static_cast<uint32_t>(sizes[i]);
  }
  for (int i = 0; i < 3; ++i) out.insert(out.end(), parts[i], parts[i] + sizes[i]);
  return out;
}

const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/cvl-pack-fuzz-XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return folder;
}

__attribute__((noinline)) void ReadPack(uint8_t plan) {
  String* name = NewString("p");
  MayThrowAccess::Drop(CvLib::openPack(name));
  pack_fuzz::TakePending();
  for (int32_t step = 0; step < 12; ++step) {
    int32_t entry = (plan * 7 + step * 5) % 9 - 1;
    switch ((plan + step) % 4) {
      case 0: MayThrowAccess::Drop(CvLib::readPackEntry(entry)); break;
      case 1: MayThrowAccess::Drop(CvLib::readPackArray(entry)); break;
      case 2:
        MayThrowAccess::Drop(CvLib::openPackEntry(entry));
        if (!pack_fuzz::TakePending()) MayThrowAccess::Drop(CvLib::readPackS32());
        break;
      default: MayThrowAccess::Drop(CvLib::seekPack(plan * step)); break;
    }
    pack_fuzz::TakePending();
  }
  MayThrowAccess::Drop(CvLib::closePack());
  pack_fuzz::TakePending();
  MayThrowAccess::Drop(CvLib::loadTextPack(name, 1, plan % 3));
  pack_fuzz::TakePending();
  for (int32_t id = 0; id < 8; ++id) CvLib::getString(id);
  MayThrowAccess::Drop(CvLib::loadTrigTables(NewString("p_1"), plan % 2, 1));
  pack_fuzz::TakePending();
  CvLib::fixedAtan2(plan - 128, 77);
  CvLib::fixedSin(plan);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordStackTop(__builtin_frame_address(0));
  if (size < 3) return 0;
  uint8_t plan = data[0];
  size_t rest = size - 3;
  size_t sizes[3];
  sizes[0] = rest ? data[1] % (rest + 1) : 0;
  sizes[1] = (rest - sizes[0]) ? data[2] % (rest - sizes[0] + 1) : 0;
  sizes[2] = rest - sizes[0] - sizes[1];
  const uint8_t* parts[3] = {data + 3, data + 3 + sizes[0], data + 3 + sizes[0] + sizes[1]};
  Bytes archive = Archive(parts, sizes);
  std::string path = Folder() + "/data.bar";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(archive.data(), 1, archive.size(), f);
    std::fclose(f);
  }
  SetInstallFolder(Folder());
  javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
  pack_fuzz::WithRuntime([&] { ReadPack(plan); });
  javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
  return 0;
}
