#pragma once
// javax.microedition.media.Player (class 84): the interface every sound is
// played through, in the order of its table (after Controllable's
// getControl and getControls). Nothing here throws.

#include <cstdint>

#include "classlib/javax_microedition_media/controllable.h"

class javax_microedition_media_Player : public javax_microedition_media_Controllable {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_media_Player;
  static constexpr int32_t STARTED = 400;

  virtual bool realize() = 0;                      // 2
  virtual bool prefetch() = 0;                     // 3
  virtual bool start() = 0;                        // 4
  virtual bool stop() = 0;                         // 5
  virtual void deallocate() = 0;                   // 6
  virtual bool close() = 0;                        // 7
  virtual int64_t setMediaTime(int64_t time) = 0;  // 8
  virtual int64_t getMediaTime() = 0;              // 9
  virtual int32_t getState() = 0;                  // 10
  virtual int64_t getDuration() = 0;               // 11
  virtual String* getContentType() = 0;            // 12
  virtual int32_t setLoopCount(int32_t count) = 0; // 13

 protected:
  ~javax_microedition_media_Player() = default;
};
