// The promotion pack from outside bytes, read and shown as the screen does:
// the catalogue at set-up, every loader step, then page and list moves with
// each page drawn on a small screen. The first byte picks the setup, the
// module's size and the moves; the rest is the pack.

#include "classlib/javax_microedition_lcdui/image.h"
#include "promo_fuzz_support.h"

namespace {

__attribute__((noinline)) void Run(javax_microedition_midlet_MIDlet* midlet,
                                   javax_microedition_lcdui_Canvas* canvas, uint8_t plan) {
  midlet->m_properties->put(NewString("P"), NewString("http://h/%s"));
  midlet->m_properties->put(NewString("I"), NewString("a=1;b=2;c=3;d=4"));
  midlet->m_properties->put(NewString("B"), NewString("http://h/"));
  midlet->m_properties->put(NewString("T"), NewString("SOME TEXT\\nTO FLOW OVER LINES"));
  midlet->m_properties->put(NewString("L"), NewString("more=m;self=s;z=z"));
  midlet->m_properties->put(NewString("A"), NewString("x=1;y=2"));
  midlet->m_properties->put(NewString("C"), NewString("x=1;y=2"));
  int32_t size = plan & 0x80 ? 176 : 96;
  Vexo::init(midlet, canvas, size, size + (plan & 0x40 ? 40 : 0), false);
  auto* screen = javax_microedition_lcdui_Image::createImage_size(size, size + 40);
  promo_fuzz::Visit(screen->getGraphics(), plan);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordStackTop(__builtin_frame_address(0));
  if (size < 1) return 0;
  promo_fuzz::PutPack(data + 1, size - 1);
  promo_fuzz::WithRuntime([&](auto* midlet, auto* canvas) { Run(midlet, canvas, data[0]); });
  javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
  return 0;
}
