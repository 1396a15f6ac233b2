#pragma once
// The media backend of the process: this run's temporary sound files and the
// media thread over the mixer, as the start-up, the shell's teardown and the
// class library's media manager use them. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Host;
class MediaDevice;
class MediaThread;
class NativePlayer;
class TempMediaFiles;

// Start-up, holding the save folder's single-instance lock: removes the
// sound files that a killed run of the same folder left, and marks this
// run's with the folder. Until it is called, players stay silent.
void PrepareSoundFiles(Host& host, const std::string& saveFolder);

// Lets the media thread run over the mixer, once the display is up. The
// thread starts with the first player, so a run that plays no sound opens
// no audio; it opens the audio itself, so nothing waits for a device.
void EnableMedia(Host& host);
// Starts the thread at once over another device: tests.
void StartMediaThreadWith(std::unique_ptr<MediaDevice> device);
// The teardown's first step: stops the thread, waiting a bounded time; no
// thread starts after it. Idempotent.
void StopMediaThread();
// True once a stop had to leave the thread behind in a device call (or found
// itself in a forked copy of the process, which has none): SDL's audio must
// then not be shut down, since that would wait for the same call.
bool MediaThreadLeftBehind();
// After the thread has stopped: every sound file of the run and its folder.
void DeleteTempMediaFiles();

// A player over a stream's bytes: the file of an earlier equal stream, or a
// new file; a silent player when the bytes get no file.
std::unique_ptr<NativePlayer> NewMediaPlayer(const uint8_t* bytes, size_t length);

// Tests: the running thread (null when none) and the run's files (null
// before PrepareSoundFiles).
MediaThread* CurrentMediaThread();
TempMediaFiles* CurrentSoundFiles();
