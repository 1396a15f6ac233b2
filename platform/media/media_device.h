#pragma once
// What plays the sound files: one sound at a time, as the handheld's media
// control did. Only the media thread calls it. The mixer is the real one
// (mixer_device.h); tests put a fake in its place.

#include <cstdint>
#include <functional>
#include <string>

class MediaDevice {
 public:
  // Called when a sound started with `serial` has played to its end; on any
  // thread (the mixer calls it from its own), so it only hands the notice on.
  using FinishedNotice = std::function<void(uint64_t serial)>;

  virtual ~MediaDevice() = default;

  // False (and *error says why) when there is no device: the thread then
  // drops every sound.
  virtual bool Open(FinishedNotice notice, std::string* error) = 0;
  // Stops what plays and makes the file the loaded sound; false (and *error)
  // when it cannot be played.
  virtual bool Load(const std::string& path, std::string* error) = 0;
  // Plays the loaded sound from its beginning, once or until stopped.
  virtual void Start(bool forever, uint64_t serial) = 0;
  virtual void Halt() = 0;
  virtual void Pause() = 0;
  // 0..100; muted plays at 0 and keeps the level.
  virtual void SetVolume(int32_t level, bool muted) = 0;
  // Stops, frees the sound and lets the device go.
  virtual void Close() = 0;
};
