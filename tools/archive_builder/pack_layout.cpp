/*
 * Converts between a list of pack entries and the bytes of the pack's parts. Part 0 opens with the
 * entry count, the part count and each part's first entry; every part then has a table of 32-bit
 * offsets from its own start, followed by the entries. Reading takes two steps:
 * ReadPackHeaderBytes on part 0 yields the header that ReadPackPartEntries needs for each part.
 */
#include "tools/archive_builder/pack_layout.h"

#include <limits>

#include "framework/pack_format.h"

namespace {

// Low byte first, so 0x0102 is stored as 02 01; Put32 uses the same order.
void Put16(int32_t value, std::vector<uint8_t>* out) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(int64_t value, std::vector<uint8_t>* out) {
  for (int32_t i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An empty entry takes 0 bytes, whereas one with an empty payload still takes 1 for its type; the
// size alone tells them apart.
size_t EntryBytes(const PackEntryData& entry) { return entry.empty ? 0 : 1 + entry.payload.size(); }

}  // namespace

bool LayOutPack(const std::vector<PackEntryData>& entries,
                const std::vector<int32_t>& partFirstEntries,
                std::vector<std::vector<uint8_t>>* parts, std::string* problem) {
  parts->clear();
  int32_t entryCount = static_cast<int32_t>(entries.size());
  int32_t partCount = static_cast<int32_t>(partFirstEntries.size());
  // Tests the full size, since the 32-bit count above may have been narrowed.
  if (entries.size() > static_cast<size_t>(pack_format::kMaxEntries)) {
    *problem = "more than 32767 entries";
    return false;
  }
  std::vector<int16_t> firsts(partFirstEntries.begin(), partFirstEntries.end());
  if (partCount < 1 || partCount > pack_format::kMaxEntries) {
    *problem = "no parts";
    return false;
  }
  if (const char* bad = pack_format::PackHeaderProblem(entryCount, partCount, firsts.data())) {
    *problem = bad;
    return false;
  }
  for (int32_t p = 0; p < partCount; ++p) {
    int32_t held = pack_format::PartEntryCount(entryCount, partCount, firsts.data(), p);
    std::vector<uint8_t> out;
    if (p == 0) {
      Put16(entryCount, &out);
      Put16(partCount, &out);
      for (int16_t first : firsts) Put16(first, &out);
    }
    int64_t offset = pack_format::PartDataStart(p, partCount, held);
    // Writes one offset more than there are entries, the last being the end of the part, so each
    // size is a difference of neighbours. In a later part with a 5-byte payload and an empty
    // entry, the table takes 12 bytes and reads 12, 18, 18.
    for (int32_t k = 0; k <= held; ++k) {
      Put32(offset, &out);
      if (k < held) offset += static_cast<int64_t>(EntryBytes(entries[static_cast<size_t>(firsts[p] + k)]));
    }
    // Offsets never fall, so testing the last one covers them all. The sum is kept in 64 bits and
    // `out` is dropped on failure, so truncated offsets do not get into `parts`.
    if (offset > std::numeric_limits<int32_t>::max()) {
      *problem = "a part beyond 2 GiB";
      return false;
    }
    // Must follow the order and sizes used for the table above, or the offsets would point at the
    // wrong bytes.
    for (int32_t k = 0; k < held; ++k) {
      const PackEntryData& entry = entries[static_cast<size_t>(firsts[p] + k)];
      if (entry.empty) continue;
      out.push_back(entry.type);
      out.insert(out.end(), entry.payload.begin(), entry.payload.end());
    }
    parts->push_back(std::move(out));
  }
  return true;
}

bool ReadPackHeaderBytes(const uint8_t* part0, size_t length, PackHeaderView* header,
                         std::string* problem) {
  *header = PackHeaderView{};
  if (length < static_cast<size_t>(pack_format::kHeaderFixedBytes)) {
    *problem = "header cut short";
    return false;
  }
  int32_t entryCount = pack_format::ReadS16(part0);
  int32_t partCount = pack_format::ReadS16(part0 + 2);
  // Three parts need 6 bytes beyond the fixed fields. A count below 1 skips this test and the
  // loop, because a negative one would turn into a huge size_t.
  if (partCount >= 1 && length < static_cast<size_t>(pack_format::kHeaderFixedBytes + 2 * partCount)) {
    *problem = "header cut short";
    return false;
  }
  std::vector<int16_t> firsts;
  for (int32_t p = 0; p < partCount; ++p) {
    firsts.push_back(static_cast<int16_t>(pack_format::ReadS16(part0 + 4 + 2 * p)));
  }
  if (const char* bad = pack_format::PackHeaderProblem(entryCount, partCount, firsts.data())) {
    *problem = bad;
    return false;
  }
  // Filled in only once all checks have passed; after a failure the header stays in its reset
  // state.
  header->entryCount = entryCount;
  header->partFirstEntries = std::move(firsts);
  return true;
}

// `part` must be a valid index into the header's parts. Views are appended, not replaced, so
// calling this for parts 0, 1, 2 in turn collects the pack's entries in order. They point into
// `data`, which must outlive them.
bool ReadPackPartEntries(const uint8_t* data, size_t length, int32_t part,
                         const PackHeaderView& header, std::vector<PackEntryView>* entries,
                         std::string* problem) {
  int32_t partCount = static_cast<int32_t>(header.partFirstEntries.size());
  int32_t held = pack_format::PartEntryCount(header.entryCount, partCount,
                                             header.partFirstEntries.data(), part);
  int64_t tableStart = part == 0 ? pack_format::kHeaderFixedBytes + 2 * static_cast<int64_t>(partCount) : 0;
  int64_t dataStart = pack_format::PartDataStart(part, partCount, held);
  // The data starts right after the table, so this one test keeps every offset read below within
  // the buffer.
  if (static_cast<int64_t>(length) < dataStart) {
    *problem = "offset table cut short";
    return false;
  }
  std::vector<int32_t> offsets;
  for (int32_t k = 0; k <= held; ++k) {
    offsets.push_back(pack_format::ReadS32(data + tableStart + 4 * k));
  }
  // Has to pass before any offset is used to form a pointer or a size.
  if (const char* bad = pack_format::OffsetTableProblem(offsets.data(), held + 1, dataStart,
                                                        static_cast<int64_t>(length))) {
    *problem = bad;
    return false;
  }
  for (int32_t k = 0; k < held; ++k) {
    PackEntryView view;
    view.data = data + offsets[static_cast<size_t>(k)];
    // Includes the type byte: offsets 12, 18, 18 give sizes 6 and 0, the second being an empty
    // entry.
    view.size = static_cast<size_t>(offsets[static_cast<size_t>(k) + 1] - offsets[static_cast<size_t>(k)]);
    entries->push_back(view);
  }
  return true;
}
