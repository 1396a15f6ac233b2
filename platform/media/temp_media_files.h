#pragma once
// The sound files of a run. The mixer plays files, not memory, so each
// distinct sound stream is written once to a file in a private folder and
// played from there; a later stream with the same bytes (compared whole)
// reuses that file. The folder is made on the first file (mode 0700, a name
// nobody can guess), each file is created exclusively (mode 0600, never
// through a link), and everything is deleted when the run ends.
//
// The folder carries a mark naming the save folder of the run that made it,
// so that the next start of that save folder, holding its single-instance
// lock, can remove what a killed run left.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Host;

// The folder under which the private folders are made: $XDG_RUNTIME_DIR,
// else $TMPDIR, else /tmp, the first that is a folder.
std::string SoundFileParent(Host& host);

// Removes the private folders under `parent` that are marked with `owner`
// and belong to this user, with the files in them. Only the holder of the
// owner's single-instance lock may call it: another live copy of the same
// save folder would lose its sounds. Returns how many folders went; each is
// logged.
int32_t RemoveStaleSoundFolders(const std::string& parent, const std::string& owner);

class TempMediaFiles {
 public:
  TempMediaFiles(std::string parent, std::string owner);
  // Deletes what is left.
  ~TempMediaFiles();
  TempMediaFiles(const TempMediaFiles&) = delete;
  TempMediaFiles& operator=(const TempMediaFiles&) = delete;

  // The file that holds these bytes: an earlier file with the same bytes, or
  // a new one named "<counter>.<kind>". Every stream that finds no earlier
  // file takes the next counter value, also when it gets no file. Empty when
  // the data is of no known kind, its framing is broken, or the file cannot
  // be written (each logged, with the counter value); a partly written file
  // is removed.
  std::string FileFor(const uint8_t* bytes, size_t length);

  // Deletes every file, the mark and the folder; the cache is emptied. A
  // later FileFor starts a new folder.
  void DeleteAll();

  uint32_t Counter() const { return m_counter; }
  // The private folder; empty until the first file.
  const std::string& Folder() const { return m_folder; }

 private:
  struct Entry {
    std::vector<uint8_t> bytes;
    std::string path;
  };

  bool MakeFolder();
  bool WriteFile(const std::string& path, const uint8_t* bytes, size_t length);

  std::string m_parent;
  std::string m_owner;
  std::string m_folder;
  std::multimap<size_t, Entry> m_entries;  // by length
  uint32_t m_counter = 0;
};
