/*
 * Lets managed code play sound through a native player that the adapter owns. Calls arrive through
 * one of two interface views, obtained from getInterface, and pass on to m_nativePlayer. Without a
 * native player the operations do nothing and, apart from setMediaTime, answer null, false or 0.
 * NewPlayerAdapter hands the native object over and finalize deletes it, after which the adapter
 * behaves as if made without one.
 */
#include "classlib/javax_microedition_media/player_adapter.h"

#include <memory>

#include "platform/media/native_player.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"

// m_nativePlayer is left out because it points to native memory, not to a managed object the
// collector could follow.
void PlayerAdapter::RegisterFields(PlayerAdapter* adapter) { RegisterReferenceFieldsOf(adapter); }

void PlayerAdapter::finalize() {
  delete m_nativePlayer;
  // Cleared so that a later call finds no player instead of a deleted one.
  m_nativePlayer = nullptr;
}

// Each view is cast before it becomes void*, since with multiple inheritance the bases lie at
// different addresses and a plain this would give the wrong one. Player extends Controllable, so
// the two share a view.
void* PlayerAdapter::getInterface(int32_t classIndex) {
  switch (classIndex) {
    case k_javax_microedition_media_Controllable:
    case k_javax_microedition_media_Player:
      return static_cast<javax_microedition_media_Player*>(this);
    case k_javax_microedition_media_control_VolumeControl:
      return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default:
      return nullptr;
  }
}

Object* PlayerAdapter::getControl(String* controlType) {
  return m_nativePlayer ? m_nativePlayer->getControl(controlType) : nullptr;
}

ObjectArray* PlayerAdapter::getControls() { return m_nativePlayer ? m_nativePlayer->getControls() : nullptr; }

bool PlayerAdapter::realize() { return m_nativePlayer && m_nativePlayer->realize(); }

bool PlayerAdapter::prefetch() { return m_nativePlayer && m_nativePlayer->prefetch(); }

bool PlayerAdapter::start() { return m_nativePlayer && m_nativePlayer->start(); }

bool PlayerAdapter::stop() { return m_nativePlayer && m_nativePlayer->stop(); }

void PlayerAdapter::deallocate() {
  if (m_nativePlayer) m_nativePlayer->deallocate();
}

bool PlayerAdapter::close() { return m_nativePlayer && m_nativePlayer->close(); }

int64_t PlayerAdapter::setMediaTime(int64_t time) {
  if (m_nativePlayer) m_nativePlayer->setMediaTime(time);
  return time;
}

int64_t PlayerAdapter::getMediaTime() { return m_nativePlayer ? m_nativePlayer->getMediaTime() : 0; }

int32_t PlayerAdapter::getState() { return m_nativePlayer ? m_nativePlayer->getState() : 0; }

int64_t PlayerAdapter::getDuration() { return m_nativePlayer ? m_nativePlayer->getDuration() : 0; }

String* PlayerAdapter::getContentType() { return m_nativePlayer ? m_nativePlayer->getContentType() : nullptr; }

int32_t PlayerAdapter::setLoopCount(int32_t count) {
  return m_nativePlayer ? m_nativePlayer->setLoopCount(count) : 0;
}

int32_t PlayerAdapter::getLevel() { return m_nativePlayer ? m_nativePlayer->getLevel() : 0; }

bool PlayerAdapter::isMuted() { return m_nativePlayer && m_nativePlayer->isMuted(); }

int32_t PlayerAdapter::setLevel(int32_t level) {
  return m_nativePlayer ? m_nativePlayer->setLevel(level) : 0;
}

int32_t PlayerAdapter::setMute(bool muted) { return m_nativePlayer ? m_nativePlayer->setMute(muted) : 0; }

PlayerAdapter* NewPlayerAdapter(NativePlayer* nativePlayer) {
  // Holds the player until the adapter exists, so a failed allocation deletes it instead of
  // leaking it.
  std::unique_ptr<NativePlayer> owned(nativePlayer);
  PlayerAdapter* adapter = New<PlayerAdapter>();
  if (!adapter) return nullptr;  // the heap has reported it
  adapter->m_nativePlayer = owned.release();
  return adapter;
}
