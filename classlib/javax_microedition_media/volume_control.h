/*
 * Abstract view of a player's volume, implemented by PlayerAdapter, which forwards to its native
 * player.
 */
#pragma once
// javax.microedition.media.control.VolumeControl (class 86): a player's
// loudness, 0 to 100, and its mute switch.

#include <cstdint>

#include "runtime/class_registry.h"

class javax_microedition_media_control_VolumeControl {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_media_control_VolumeControl;

  virtual int32_t getLevel() = 0;
  virtual bool isMuted() = 0;
  virtual int32_t setLevel(int32_t level) = 0;
  virtual int32_t setMute(bool muted) = 0;

 protected:
  // Protected and non-virtual, so outside code cannot delete an object through this view.
  ~javax_microedition_media_control_VolumeControl() = default;
};
