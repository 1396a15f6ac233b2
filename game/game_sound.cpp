// The sound settings and wrappers: the option kept in the saved game, the
// game's play calls, which sound only while the option is on, and the music
// step of every frame.

#include "game/game_sound.h"

#include "game/cgame.h"
#include "game/save_record_layout.h"

MayThrow<void> PlayGameSound(int32_t sound, bool loop) {
  // The sound player is not part of the game yet: nothing plays.
  (void)sound;
  (void)loop;
  return {};
}

void StopGameSound() {}

void StopChannelSounds() {}

MayThrow<void> LoadGameSounds() { return {}; }

void cGame::storeSoundSetting(bool on) {
  cGame_Statics* g = GameStatics("cGame::storeSoundSetting");
  if (g && g->SaveRecord) g->SaveRecord->Set(save_record::kSoundSetting, on ? 1 : 0);
}

MayThrow<void> cGame::playSound(int32_t /*channel*/, int32_t sound, bool loop) {
  RT_ENTRY();
  enum : int32_t { S_play };
  cGame_Statics* g = GameStatics("cGame::playSound");
  if (!g || !g->soundOn) return {};
  RT_CALL(S_play, PlayGameSound(sound, loop), kThrown);
  return {};
}

MayThrow<void> cGame::playSound_extra(int32_t channel, int32_t sound, bool loop, int32_t /*extra*/) {
  return playSound(channel, sound, loop);
}

void cGame::updateMusic() {}
