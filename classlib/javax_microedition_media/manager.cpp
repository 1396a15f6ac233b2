#include "classlib/javax_microedition_media/manager.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "classlib/java_io/input_stream.h"
#include "classlib/javax_microedition_media/player_adapter.h"
#include "platform/media/media_backend.h"
#include "platform/media/native_player.h"
#include "runtime/array.h"
#include "runtime/local_roots.h"
#include "runtime/string_object.h"

using Manager = javax_microedition_media_Manager;

namespace {

// A new String array of the texts.
ObjectArray* NewTextArray(std::initializer_list<const char*> texts) {
  LocalRoots<2> roots;
  ObjectArray* array = NewObjectArray(k_String, static_cast<int32_t>(texts.size()));
  roots[0] = array;
  if (!array) return nullptr;  // the heap has reported it
  int32_t i = 0;
  for (const char* text : texts) {
    String* s = NewString(text);
    roots[1] = s;
    array->Set(i++, s);
  }
  return array;
}

}  // namespace

MayThrow<Object*> Manager::createPlayer(java_io_InputStream* stream, String* /*type*/) {
  RT_ENTRY();
  enum : int32_t { S_available, S_read };
  if (!stream) return nullptr;
  LocalRoots<2> roots;
  roots[0] = stream;
  int32_t length = 0;
  RT_ASSIGN(length, S_available, stream->available(), kThrown);
  ByteArray* buffer = NewByteArray(length);  // a negative length is logged
  roots[1] = buffer;
  if (!buffer) return nullptr;  // the heap has reported it
  // A stream may give its data in several reads.
  int32_t total = 0;
  const int32_t wanted = buffer->ElementCount();
  while (total < wanted) {
    int32_t got = 0;
    RT_ASSIGN(got, S_read, stream->read(buffer, total, wanted - total), kThrown);
    if (got <= 0) break;
    total += got < wanted - total ? got : wanted - total;
  }
  // Native memory from here on: no collection or compaction moves it.
  std::vector<uint8_t> bytes(buffer->Bytes(), buffer->Bytes() + total);
  std::unique_ptr<NativePlayer> native = NewMediaPlayer(bytes.data(), bytes.size());
  return NewPlayerAdapter(native.release());
}

ObjectArray* Manager::getSupportedContentTypes(String* /*protocol*/) {
  return NewTextArray({"audio/x-wav", "audio/midi"});
}

ObjectArray* Manager::getSupportedProtocols(String* /*contentType*/) { return NewTextArray({"file"}); }
