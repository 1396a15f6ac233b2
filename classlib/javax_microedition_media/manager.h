#pragma once
// javax.microedition.media.Manager (class 82): makes the players. No
// instances; static operations only.

#include <cstdint>

#include "runtime/exception.h"
#include "runtime/object.h"

class ObjectArray;
class String;
class java_io_InputStream;

class javax_microedition_media_Manager {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_media_Manager;

  // A new player (a PlayerAdapter) over everything the stream has: as many
  // bytes as its available() tells, read to the end of the stream or of that
  // count. The type is not looked at. Data of no known kind, or broken, gives
  // a player that plays nothing (logged). The stream's exceptions pass to
  // the caller; null only when the heap has no room (or for a null stream).
  static MayThrow<Object*> createPlayer(java_io_InputStream* stream, String* type);
  // {"audio/x-wav", "audio/midi"}; the protocol is not looked at.
  static ObjectArray* getSupportedContentTypes(String* protocol);
  // {"file"}; the content type is not looked at.
  static ObjectArray* getSupportedProtocols(String* contentType);
};
