/*
 * Lays out an archive as a 2-byte entry count, one index record per entry and then the data of all
 * entries in the same order. A record is a length-prefixed name in modified UTF-8, a 4-byte offset
 * from the start of the archive and a 4-byte size. Names are checked before anything is written,
 * and a failure leaves the output empty.
 */
#include "tools/archive_builder/archive_writer.h"

#include <cstdint>
#include <limits>

#include "classlib/archive_index.h"
#include "runtime/modified_utf8.h"
#include "tools/archive_builder/content_rules.h"
#include "tools/archive_builder/content_text.h"

namespace {

// Takes the highest byte first: 0x1234 in 2 bytes gives 0x12, then 0x34. Bits above the requested
// width are dropped.
void AppendBigEndian(uint32_t value, int32_t bytes, std::vector<uint8_t>* out) {
  for (int32_t shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
    out->push_back(static_cast<uint8_t>(value >> shift));
  }
}

bool CheckNames(const std::vector<ArchiveInput>& entries, Diagnostics* diagnostics) {
  int32_t errorsBefore = diagnostics->errorCount();
  if (static_cast<int32_t>(entries.size()) > kMaxArchiveEntries) {
    diagnostics->Error("archive", "%zu entries; the index holds at most %d", entries.size(),
                       kMaxArchiveEntries);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string problem = ArchiveNameProblem(entries[i].name);
    if (!problem.empty()) {
      diagnostics->Error(entries[i].where, "entry name \"%s\" %s",
                         EscapeUnits(entries[i].name).c_str(), problem.c_str());
    }
    // Only earlier entries are compared, and the search ends at the first match, so a duplicate is
    // reported once, at the later entry.
    for (size_t k = 0; k < i; ++k) {
      if (ArchiveNameMatches(entries[k].name, entries[i].name)) {
        diagnostics->Error(entries[i].where, "entry \"%s\" has the name of the entry at %s",
                           EscapeUnits(entries[i].name).c_str(), entries[k].where.c_str());
        break;
      }
    }
  }
  return diagnostics->errorCount() == errorsBefore;
}

}  // namespace

bool WriteArchive(const std::vector<ArchiveInput>& entries, std::vector<uint8_t>* archive,
                  Diagnostics* diagnostics) {
  archive->clear();
  if (!CheckNames(entries, diagnostics)) return false;

  // The index size must be known before the first offset can be written. One entry with an
  // 8-letter ASCII name gives 2 + 2 + 8 + 8 = 20, so its data starts at byte 20.
  uint64_t offset = 2;
  for (const ArchiveInput& entry : entries) {
    offset += 2 + Mutf8EncodedLength(entry.name.data(), entry.name.size()) + 8;
  }
  std::vector<uint8_t> index;
  AppendBigEndian(static_cast<uint32_t>(entries.size()), 2, &index);
  for (const ArchiveInput& entry : entries) {
    // Summed in 64 bits so that the limit is tested before the casts below could cut the value
    // short.
    uint64_t end = offset + entry.data.size();
    if (end > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      diagnostics->Error(entry.where, "the archive would pass 2 GiB, beyond 32-bit offsets");
      return false;
    }
    Mutf8AppendPrefixed(entry.name, &index);
    AppendBigEndian(static_cast<uint32_t>(offset), 4, &index);
    AppendBigEndian(static_cast<uint32_t>(entry.data.size()), 4, &index);
    offset = end;
  }
  *archive = std::move(index);
  // Must keep the order of the index loop, which added up the offsets in that order.
  for (const ArchiveInput& entry : entries) {
    archive->insert(archive->end(), entry.data.begin(), entry.data.end());
  }
  return true;
}
