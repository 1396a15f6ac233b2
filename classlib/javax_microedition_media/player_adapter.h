#pragma once
// The managed object behind every Player the media manager makes: an Object
// (class 0, collectable, no reference fields) whose Player and
// VolumeControl views forward to its native player. Controllable (81) and
// Player (84) give the Player view, VolumeControl (86) the volume view.
// Collecting the adapter deletes its native player, which sends nothing:
// the sound that plays may be a newer player's.

#include <cstdint>

#include "classlib/javax_microedition_media/player.h"
#include "classlib/javax_microedition_media/volume_control.h"
#include "runtime/object.h"

class NativePlayer;

class PlayerAdapter final : public Object,
                            public javax_microedition_media_Player,
                            public javax_microedition_media_control_VolumeControl {
 public:
  static constexpr int16_t kClassIndex = k_Object;

  static void RegisterFields(PlayerAdapter* adapter);

  void finalize() override;
  void* getInterface(int32_t classIndex) override;

  // Player: each forwards to the native operation of the same name, except
  // that setMediaTime answers the time asked for.
  Object* getControl(String* controlType) override;
  ObjectArray* getControls() override;
  bool realize() override;
  bool prefetch() override;
  bool start() override;
  bool stop() override;
  void deallocate() override;
  bool close() override;
  int64_t setMediaTime(int64_t time) override;
  int64_t getMediaTime() override;
  int32_t getState() override;
  int64_t getDuration() override;
  String* getContentType() override;
  int32_t setLoopCount(int32_t count) override;

  // VolumeControl.
  int32_t getLevel() override;
  bool isMuted() override;
  int32_t setLevel(int32_t level) override;
  int32_t setMute(bool muted) override;

  NativePlayer* Native() const { return m_nativePlayer; }

  // Owned; null only when the adapter was made without one.
  NativePlayer* m_nativePlayer;
};

// A new adapter that takes the native player; null (and the player deleted)
// when the heap has no room.
PlayerAdapter* NewPlayerAdapter(NativePlayer* nativePlayer);
