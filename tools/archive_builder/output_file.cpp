/*
 * Compares the wanted bytes with the file on disk and, only where they differ, writes a sibling
 * temporary file and renames it over the target.
 */
#include "tools/archive_builder/output_file.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/archive_builder/content_text.h"

namespace {

// A missing or unreadable file counts as different, so its problem text is dropped and the write
// goes ahead. The lengths must be compared first, because std::equal would read past `data` if the
// file were longer.
bool SameContents(const std::filesystem::path& path, const uint8_t* data, size_t length) {
  std::vector<uint8_t> existing;
  std::string ignored;
  return ReadFileBytes(path, &existing, &ignored) && existing.size() == length &&
         std::equal(existing.begin(), existing.end(), data);
}

}  // namespace

bool WriteFileIfChanged(const std::filesystem::path& path, const uint8_t* data, size_t length,
                        Diagnostics* diagnostics) {
  if (SameContents(path, data, length)) return true;
  std::error_code ec;
  // The error is not looked at here: without the folder, opening the temporary file fails and is
  // reported below.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    // Pushes buffered bytes out now, so that a full disk shows in the check below and not unseen
    // in the destructor.
    out.flush();
    if (!out) {
      diagnostics->Error(temporary.string(), "cannot be written");
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  // The block above has closed the stream by now; Windows may refuse to rename a file that is
  // still open.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    diagnostics->Error(path.string(), "cannot be replaced: %s", ec.message().c_str());
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}
