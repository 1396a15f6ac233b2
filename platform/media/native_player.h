#pragma once
// The native side of a media Player: the operations the managed adapter
// forwards to, in their fixed order. The file player (media_file_player.h)
// is the one the system makes.

#include <cstdint>

class Object;
class ObjectArray;
class String;

class NativePlayer {
 public:
  virtual ~NativePlayer() = default;

  virtual void release() = 0;                         // 0
  virtual bool realize() = 0;                         // 1
  virtual bool prefetch() = 0;                        // 2
  virtual bool start() = 0;                           // 3
  virtual bool pause() = 0;                           // 4
  virtual bool stop() = 0;                            // 5
  virtual void deallocate() = 0;                      // 6
  virtual bool close() = 0;                           // 7
  virtual int64_t setMediaTime(int64_t time) = 0;     // 8
  virtual int64_t getMediaTime() = 0;                 // 9
  virtual int32_t getState() = 0;                     // 10
  virtual int64_t getDuration() = 0;                  // 11
  virtual String* getContentType() = 0;               // 12
  virtual int32_t setContentType(String* type) = 0;   // 13
  virtual int32_t setLoopCount(int32_t count) = 0;    // 14
  virtual int32_t getLevel() = 0;                     // 15
  virtual bool isMuted() = 0;                         // 16
  virtual int32_t setLevel(int32_t level) = 0;        // 17
  virtual int32_t setMute(bool muted) = 0;            // 18
  virtual Object* getControl(String* type) = 0;       // 19
  virtual ObjectArray* getControls() = 0;             // 20
};
