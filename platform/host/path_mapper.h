#pragma once
// Turns the paths the runtime names files by into real paths in one folder.
//
// Inside the runtime the installation folder keeps the handheld's form,
// "\Program Files\Corvanel\Thornveil\", and every file the game touches sits
// directly in it. On this machine that folder is one real folder chosen at
// start-up. A path is accepted only when it names exactly one file in that
// folder:
//   - the installation-folder prefix (ASCII case-insensitive, backslashes as
//     the runtime builds it) followed by one file name, or
//   - one bare file name, optionally after a single '/' as resource names
//     carry it (the loose ".bar" files): it is put in the same folder.
// Everything else is refused with one log line and behaves as a missing file.

#include <cstdint>
#include <string>

// The installation folder and the resource archive as the runtime names them.
extern const char16_t kInstallFolderPath[];   // "\Program Files\Corvanel\Thornveil\"
extern const char16_t kResourceArchivePath[]; // the folder + "data.bar"
constexpr int32_t kInstallFolderPathLength = 34;
constexpr int32_t kResourceArchivePathLength = 42;

// Names of the replacing writes' temporary files start with this; such names
// are never mapped, so nothing reads a half-written file.
extern const char kTemporaryFilePrefix[];  // ".cvl-tmp-"
// The single-instance lock in the same folder: never mapped, so the game
// cannot open, replace or empty it.
extern const char kInstanceLockFileName[];  // "thornveil.lock"

enum class PathCheck : uint8_t {
  kAccepted,
  kNoFolder,    // no real folder has been set
  kNoPath,      // null units or a negative count
  kEmpty,       // no file name after the folder
  kSeparator,   // '\' or '/' inside the file name
  kDotName,     // "." or ".."
  kControl,     // a control character (C0, DEL, C1), NUL included
  kWideUnit,    // a unit above 0xFF: its low byte alone could be '/', '.' or 0
  kTooLong,     // more than NAME_MAX bytes
  kTemporary,   // the name of a replacing write's temporary file
  kReserved,    // the single-instance lock's name
};

// Sets the real folder (the game's writable folder). The game sets it once at
// start-up; tests set a fresh one per case. Trailing slashes are dropped; an
// empty folder makes every path refused.
void SetInstallFolder(std::string folder);
const std::string& GetInstallFolder();

// The read-only data folder that holds the game's shipped files (data.bar),
// kept apart from the writable folder. A read of a file that is missing in
// the installation folder is served from here; writes never come here. The
// same trailing-slash rule; empty (the default) means no fallback.
void SetDataFolder(std::string folder);
const std::string& GetDataFolder();
// The real path of an accepted file name (as MapVirtualPath gives it) in the
// data folder. False when no data folder is set, or when it is the
// installation folder itself, so that there is nothing to fall back to.
bool MapToDataFolder(const std::string& fileName, std::string* realPath);

// Checks `count` units of a virtual path (as a String holds them; one
// terminating 0 unit at the end is the String's terminator and is dropped)
// and, when accepted, stores the real path in *realPath and the file name
// alone in *fileName (either may be null). A refusal is logged:
//   file path refused (<reason>): "<path>"
// Units 0xA0..0xFF keep their byte, as the handheld's low-byte narrowing did.
PathCheck MapVirtualPath(const char16_t* units, int32_t count, std::string* realPath,
                         std::string* fileName = nullptr);

// The reason text of a refusal, as it appears in the log line.
const char* PathCheckReason(PathCheck check);
