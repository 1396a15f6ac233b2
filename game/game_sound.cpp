// The sound settings and wrappers: the option kept in the saved game, the
// game's play calls, which sound only while the option is on, and the music
// step of every frame.

#include "game/game_sound.h"

#include "classlib/support/string_constant_lookup.h"
#include "framework/cvlib_player.h"
#include "framework/sound_simple.h"
#include "game/cgame.h"
#include "game/save_record_layout.h"
#include "runtime/log.h"
#include "string_constant_names.h"

MayThrow<void> PlayGameSound(int32_t sound, bool loop) {
  RT_ENTRY();
  enum : int32_t { S_play };
  if (StateTraceOn()) LogMessage("sound %d plays%s", static_cast<int>(sound), loop ? ", looping" : "");
  RT_CALL(S_play, SoundSimple::play(sound, loop), kThrown);
  return {};
}

void StopGameSound() { SoundSimple::stop(); }

// The engine is never switched on, so its stop returns before anything
// that could throw; the pause that calls this has no caller to pass it to.
void StopChannelSounds() { MayThrowAccess::Drop(CvLibPlayer::stopAllSounds()); }

MayThrow<void> LoadGameSounds() {
  RT_ENTRY();
  enum : int32_t { S_load };
  RT_CALL(S_load, SoundSimple::loadSounds(LibraryStringConstant(kStr_SoundPackName)), kThrown);
  return {};
}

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
