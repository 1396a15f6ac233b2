/*
 * Maps the paths the game uses to files directly inside one real folder. MapVirtualPath drops the
 * terminator, CheckPath removes the folder prefix or a leading '/', and NarrowFileName vets what
 * is left. A refusal is logged through ShowPath and leaves the caller's strings untouched. The two
 * folders are process-wide and have no lock, so they should be set before other threads map paths.
 * MapToDataFolder checks no names itself and relies on getting one that MapVirtualPath accepted.
 */
#include "platform/host/path_mapper.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "runtime/log.h"

const char16_t kInstallFolderPath[] = u"\\Program Files\\Corvanel\\Thornveil\\";
const char16_t kResourceArchivePath[] = u"\\Program Files\\Corvanel\\Thornveil\\data.bar";
const char kTemporaryFilePrefix[] = ".cvl-tmp-";
const char kInstanceLockFileName[] = "thornveil.lock";

// sizeof counts the terminating 0 unit, hence the - 1. The lengths in the header are written by
// hand; changing a path without its length stops the build here.
static_assert(sizeof kInstallFolderPath / sizeof(char16_t) - 1 == kInstallFolderPathLength);
static_assert(sizeof kResourceArchivePath / sizeof(char16_t) - 1 == kResourceArchivePathLength);

namespace {

std::string g_folder;
std::string g_dataFolder;

// Longest path worth looking at: the prefix, a leading separator and a name
// of NAME_MAX bytes. Anything longer is refused without a scan.
constexpr int32_t kLongestPath = kInstallFolderPathLength + 1 + NAME_MAX;
// Units of the refused path shown in the log line.
constexpr int32_t kShownUnits = 96;

struct Reason {
  PathCheck check;
  const char* text;
};

constexpr Reason kReasons[] = {
    {PathCheck::kAccepted, "accepted"},
    {PathCheck::kNoFolder, "no installation folder"},
    {PathCheck::kNoPath, "no path"},
    {PathCheck::kEmpty, "empty file name"},
    {PathCheck::kSeparator, "separator in the file name"},
    {PathCheck::kDotName, "dot name"},
    {PathCheck::kControl, "control character"},
    {PathCheck::kWideUnit, "unit above 0xFF"},
    {PathCheck::kTooLong, "file name too long"},
    {PathCheck::kTemporary, "temporary file name"},
    {PathCheck::kReserved, "reserved name"},
};

bool IsSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

// C0 controls (NUL included), DEL and the C1 controls.
bool IsControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

char16_t AsciiLower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + 32 : unit; }

bool HasFolderPrefix(const char16_t* units, int32_t count) {
  if (count < kInstallFolderPathLength) return false;
  for (int32_t i = 0; i < kInstallFolderPathLength; ++i) {
    // Case is ignored but separators must match: "/Program Files/..." is not taken as the prefix,
    // loses only its first '/' and is then refused with kSeparator.
    if (AsciiLower(units[i]) != AsciiLower(kInstallFolderPath[i])) return false;
  }
  return true;
}

// The file name's units narrowed to bytes, or the reason it cannot be one.
PathCheck NarrowFileName(const char16_t* units, int32_t count, std::string* name) {
  if (count == 0) return PathCheck::kEmpty;
  // Each unit becomes one byte, so the count of units can be held against a limit in bytes.
  if (count > NAME_MAX) return PathCheck::kTooLong;
  name->clear();
  for (int32_t i = 0; i < count; ++i) {
    char16_t unit = units[i];
    // Must come before the cast: U+012F would narrow to 0x2F, which is '/'.
    if (unit > 0xFF) return PathCheck::kWideUnit;
    if (IsControl(unit)) return PathCheck::kControl;
    // With no separator in the name, joining it to the folder cannot reach a subfolder or a
    // parent.
    if (IsSeparator(unit)) return PathCheck::kSeparator;
    name->push_back(static_cast<char>(unit));
  }
  // Only these two whole names are refused; ".profile" or "..." passes.
  if (*name == "." || *name == "..") return PathCheck::kDotName;
  // Compares just the start of the name: ".cvl-tmp-7" is refused, while the shorter ".cvl-tmp" is
  // not.
  if (name->compare(0, std::strlen(kTemporaryFilePrefix), kTemporaryFilePrefix) == 0) {
    return PathCheck::kTemporary;
  }
  if (*name == kInstanceLockFileName) return PathCheck::kReserved;
  return PathCheck::kAccepted;
}

PathCheck CheckPath(const char16_t* units, int32_t count, std::string* name) {
  if (g_folder.empty()) return PathCheck::kNoFolder;
  if (!units || count < 0) return PathCheck::kNoPath;
  // Bounds the work on a huge count before any unit is read.
  if (count > kLongestPath) return PathCheck::kTooLong;
  int32_t start = 0;
  if (HasFolderPrefix(units, count)) {
    // Nothing more is stripped after the prefix, so the prefix followed by "/a" is refused with
    // kSeparator, as is "//a" without it.
    start = kInstallFolderPathLength;
  } else if (count > 0 && units[0] == u'/') {
    start = 1;  // a resource name's leading '/'
  }
  return NarrowFileName(units + start, count - start, name);
}

// The path as a log can show it: printable ASCII as it is, every other unit
// as an escape, cut after kShownUnits units.
std::string ShowPath(const char16_t* units, int32_t count) {
  std::string shown;
  if (!units || count < 0) return shown;
  int32_t end = count < kShownUnits ? count : kShownUnits;
  for (int32_t i = 0; i < end; ++i) {
    char16_t unit = units[i];
    // The quote is escaped because quotes enclose the path in the log line, and a newline becomes
    // \x0A, so one refusal stays on one line.
    if (unit >= 0x20 && unit < 0x7F && unit != u'"') {
      shown.push_back(static_cast<char>(unit));
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, unit > 0xFF ? "\\u%04X" : "\\x%02X",
                    static_cast<unsigned>(unit));
      shown += escape;
    }
  }
  if (end < count) shown += "...";
  return shown;
}

void DropTrailingSlashes(std::string* folder) {
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
  // "/" is the one folder that keeps its slash after trimming; taking it as empty gives "/name"
  // and not "//name".
  return (folder == "/" ? "" : folder) + "/" + name;
}

}  // namespace

void SetInstallFolder(std::string folder) {
  DropTrailingSlashes(&folder);
  g_folder = std::move(folder);
}

const std::string& GetInstallFolder() { return g_folder; }

void SetDataFolder(std::string folder) {
  DropTrailingSlashes(&folder);
  g_dataFolder = std::move(folder);
}

const std::string& GetDataFolder() { return g_dataFolder; }

bool MapToDataFolder(const std::string& fileName, std::string* realPath) {
  // Both folders were trimmed when set, so "/a/" and "/a" compare equal. The comparison is of text
  // only and does not resolve links.
  if (g_dataFolder.empty() || g_dataFolder == g_folder || fileName.empty()) return false;
  if (realPath) *realPath = JoinFolder(g_dataFolder, fileName);
  return true;
}

const char* PathCheckReason(PathCheck check) {
  for (const Reason& reason : kReasons) {
    if (reason.check == check) return reason.text;
  }
  // Reached when a PathCheck value has no row in kReasons; a new value needs one.
  return "unknown";
}

PathCheck MapVirtualPath(const char16_t* units, int32_t count, std::string* realPath,
                         std::string* fileName) {
  // Drops one terminator only. A second 0 unit stays in the name and is refused with kControl.
  if (units && count > 0 && units[count - 1] == 0) --count;  // the String's terminator
  std::string name;
  PathCheck check = CheckPath(units, count, &name);
  if (check != PathCheck::kAccepted) {
    LogMessage("file path refused (%s): \"%s\"", PathCheckReason(check),
               ShowPath(units, count).c_str());
    return check;
  }
  if (realPath) *realPath = JoinFolder(g_folder, name);
  // The move comes last because JoinFolder above still needs name.
  if (fileName) *fileName = std::move(name);
  return check;
}
