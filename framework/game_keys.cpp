// Game keys: the platform's key codes mapped to twenty game keys, and one
// state per game key that key events write into a pending array and the
// paint advances once per frame, so the game sees each state for a whole
// frame.

#include <cstring>
#include <initializer_list>

#include "framework/cvlib.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/number.h"

namespace {

using Hashtable = java_util_Hashtable;

struct DefaultKey {
  int32_t table;
  int32_t keyCode;
  int32_t gameKey;
};

// The default map, in the order it is entered. The digits 2, 4, 5, 6 and 8
// double as the directions and fire until the game gives them keys of their
// own.
constexpr DefaultKey kDefaultKeys[] = {
    {CvLib::kKeyTable, '0', 6},   {CvLib::kKeyTable, '1', 7},   {CvLib::kKeyTable, '2', 1},
    {CvLib::kKeyTable, '3', 9},   {CvLib::kKeyTable, '4', 3},   {CvLib::kKeyTable, '5', 5},
    {CvLib::kKeyTable, '6', 4},   {CvLib::kKeyTable, '7', 13},  {CvLib::kKeyTable, '8', 2},
    {CvLib::kKeyTable, '9', 15},  {CvLib::kKeyTable, '#', 17},  {CvLib::kKeyTable, '*', 16},
    {CvLib::kKeyTable, -6, 18},   {CvLib::kKeyTable, -7, 19},   {CvLib::kNavigationKeyTable, -5, 5},
    {CvLib::kNavigationKeyTable, -1, 1}, {CvLib::kNavigationKeyTable, -2, 2},
    {CvLib::kNavigationKeyTable, -3, 3}, {CvLib::kNavigationKeyTable, -4, 4},
};

java_lang_Integer* NewInteger(int32_t value) {
  java_lang_Integer* i = New<java_lang_Integer>();
  if (i) i->_init_(value);
  return i;
}

Hashtable* NewKeyTable() {
  Hashtable* table = New<Hashtable>();
  if (table) table->_init_int(CvLib::kKeyTableCapacity);
  return table;
}

// The game key stored for keyCode in `table`; false when it has none.
bool LookUp(Hashtable* table, int32_t keyCode, int32_t* gameKey) {
  if (!table) return false;
  LocalRoots<1> roots;
  roots[0] = table;
  java_lang_Integer* key = NewInteger(keyCode);
  if (!key) return false;
  Object* value = table->get(key);
  if (!value) return false;
  *gameKey = static_cast<java_lang_Integer*>(value)->byteValue();
  return true;
}

bool IsSoftKey(int32_t key) { return key == CvLib::kKeyLeftSoft || key == CvLib::kKeyRightSoft; }

// The state of `key` in the current frame; 0 without the arrays.
int32_t StateOf(int32_t key) {
  CvLib_Statics* s = CvLibStatics("CvLib key query");
  return s && s->keyStates ? s->keyStates->Get(key) : 0;
}

// The lowest game key whose current state passes `test`, else -1.
template <class Test>
int32_t LowestKey(Test test) {
  CvLib_Statics* s = CvLibStatics("CvLib key query");
  if (!s || !s->keyStates) return -1;
  const int8_t* states = s->keyStates->Elements();
  for (int32_t k = 0; k < s->keyStates->ElementCount() && k < CvLib::kGameKeyCount; ++k) {
    if (test(states[k])) return k;
  }
  return -1;
}

}  // namespace

void CvLib::createKeyTables() {
  CvLib_Statics* s = CvLibStatics("CvLib::createKeyTables");
  if (!s) return;
  s->keyTable = NewKeyTable();
  s->navigationKeyTable = NewKeyTable();
}

void CvLib::initKeyTables() {
  createKeyTables();
  for (const DefaultKey& d : kDefaultKeys) mapKey(d.table, d.keyCode, d.gameKey);
}

void CvLib::mapKey(int32_t table, int32_t keyCode, int32_t gameKey) {
  CvLib_Statics* s = CvLibStatics("CvLib::mapKey");
  if (!s) return;
  // The game key indexes the state arrays: anything else would be a key no
  // frame could ever see.
  if (gameKey < 0 || gameKey >= kGameKeyCount) {
    LogMessage("CvLib::mapKey: game key %d for key code %d is not one of 0..%d", gameKey, keyCode,
               kGameKeyCount - 1);
    return;
  }
  LocalRoots<2> roots;
  Hashtable* target = table == kKeyTable ? s->keyTable : s->navigationKeyTable;
  if (!target) return;
  roots[0] = target;
  java_lang_Integer* key = NewInteger(keyCode);
  roots[1] = key;
  java_lang_Integer* value = NewInteger(gameKey);
  if (key && value) target->put(key, value);
}

int32_t CvLib::getGameKey(int32_t keyCode) {
  CvLib_Statics* s = CvLibStatics("CvLib::getGameKey");
  if (!s) return kKeyUnmapped;
  int32_t gameKey = kKeyUnmapped;
  if (LookUp(s->keyTable, keyCode, &gameKey)) return gameKey;
  if (LookUp(s->navigationKeyTable, keyCode, &gameKey)) return gameKey;
  return kKeyUnmapped;
}

void CvLib::keyPressed(int32_t keyCode) {
  int32_t k = getGameKey(keyCode);
  CvLib_Statics* s = CvLibStatics("CvLib::keyPressed");
  if (!s || !s->pendingKeyStates) return;
  int32_t state = s->pendingKeyStates->Get(k);
  if (state > 0) return;  // already down: repeated presses change nothing
  // A release no frame has seen yet is overtaken by the new press.
  if (state < 0) state = 0;
  if (state < kKeyHeldMax) ++state;
  s->pendingKeyStates->Set(k, static_cast<int8_t>(state));
}

void CvLib::keyReleased(int32_t keyCode) {
  int32_t k = getGameKey(keyCode);
  CvLib_Statics* s = CvLibStatics("CvLib::keyReleased");
  if (!s || !s->pendingKeyStates) return;
  int32_t state = s->pendingKeyStates->Get(k);
  if (state > 0) s->pendingKeyStates->Set(k, static_cast<int8_t>(-state));
}

void CvLib::updateKeys() {
  CvLib_Statics* s = CvLibStatics("CvLib::updateKeys");
  if (!s || !s->keyStates || !s->pendingKeyStates) return;
  if (s->keyStates->ElementCount() < kGameKeyCount || s->pendingKeyStates->ElementCount() < kGameKeyCount) return;
  int8_t* current = s->keyStates->Elements();
  int8_t* pending = s->pendingKeyStates->Elements();
  for (int32_t k = 0; k < kGameKeyCount; ++k) {
    int32_t p = pending[k];
    current[k] = static_cast<int8_t>(p);
    if (p < 0) {
      pending[k] = 0;
    } else if (p > 0 && p < kKeyHeldMax) {
      if (p == 1) s->keyDownTimeMs = s->currentTimeMs;
      int32_t next = p + 1;
      // A soft key acts once: it reads as released on the frame after it
      // went down, however long it is held.
      if (IsSoftKey(k)) next = -next;
      pending[k] = static_cast<int8_t>(next);
    }
  }
}

void CvLib::resetKeys() {
  CvLib_Statics* s = CvLibStatics("CvLib::resetKeys");
  if (!s || !s->keyStates || !s->pendingKeyStates) return;
  for (ByteArray* states : {s->keyStates, s->pendingKeyStates}) {
    if (states->ElementCount() > 0) std::memset(states->Elements(), 0, static_cast<size_t>(states->ElementCount()));
  }
}

bool CvLib::isKeyHeld(int32_t key) { return StateOf(key) > 0; }

bool CvLib::isKeyPressed(int32_t key) { return StateOf(key) == 1; }

bool CvLib::isKeyReleased(int32_t key) { return StateOf(key) < 0; }

int32_t CvLib::getReleasedKey() {
  return LowestKey([](int8_t state) { return state < 0; });
}

int32_t CvLib::getPressedKey() {
  return LowestKey([](int8_t state) { return state == 1; });
}
