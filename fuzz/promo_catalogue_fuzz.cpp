// The promotion catalogue and its link rules from outside bytes: the input
// is PLAN, a u16 (big-endian) catalogue length, the catalogue entry, then
// the link properties separated by newlines (pattern, item links, base link,
// page text, link template, list A, list B). The catalogue goes into a pack
// of its own; the links of every page and item are composed and opened with
// a recorder in place of the browser.

#include "promo_fuzz_support.h"

namespace {

bool Refuse(javax_microedition_midlet_MIDlet*, String* link) { return link && link->length() % 2 == 0; }

std::vector<uint8_t> PackOf(const uint8_t* catalogue, size_t size) {
  std::vector<uint8_t> out = {2, 0};
  for (uint32_t offset : {0u, static_cast<uint32_t>(size)}) {
    for (int32_t b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(offset >> (8 * b)));
  }
  out.insert(out.end(), catalogue, catalogue + size);
  return out;
}

__attribute__((noinline)) void Run(javax_microedition_midlet_MIDlet* midlet,
                                   javax_microedition_lcdui_Canvas* canvas, uint8_t plan, const uint8_t* rest,
                                   size_t size) {
  size_t key = 0;
  size_t start = 0;
  for (size_t i = 0; i <= size && key < std::size(promo_fuzz::kPropertyKeys); ++i) {
    if (i < size && rest[i] != '\n') continue;
    String* value = New<String>();
    ByteArray* bytes = NewByteArray(static_cast<int32_t>(i - start));
    for (size_t k = start; k < i; ++k) bytes->Set(static_cast<int32_t>(k - start), static_cast<int8_t>(rest[k]));
    value->initLatin1(bytes, 0, bytes->Length());
    midlet->m_properties->put(NewString(promo_fuzz::kPropertyKeys[key++]), value);
    start = i + 1;
  }
  VexoConfig_Statics* c = BoundStatics<VexoConfig_Statics>::Peek();
  c->leaveAfterLink = plan & 1;
  c->propertiesFromTable = (plan & 0x30) == 0x30;
  Vexo::setLinkOpener(&Refuse);
  Vexo::init(midlet, canvas, 128, 128, false);
  Vexo_Statics* s = BoundStatics<Vexo_Statics>::Peek();
  for (int32_t page = 0; s->pageLinks && page < Vexo::kPageCount; ++page) {
    Vexo::composeLink(static_cast<String*>(s->pageLinks->Get(page)));
  }
  auto* screen = javax_microedition_lcdui_Image::createImage_size(128, 128);
  javax_microedition_lcdui_Graphics* g = screen->getGraphics();
  Vexo::enter(NewString(""), 0);
  while (s->state == Vexo::kStateLoading && !Vexo::update(Vexo::kActionNone)) {
  }
  for (int32_t step = 0; step < 16; ++step) {
    Vexo::update((plan >> (step % 4)) & 1 ? Vexo::kActionSelect : Vexo::kActionRight);
    Vexo::update(Vexo::kActionDown);
    Vexo::paint(g);
  }
  Vexo::setLinkOpener(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordStackTop(__builtin_frame_address(0));
  if (size < 3) return 0;
  size_t length = std::min<size_t>((data[1] << 8) | data[2], size - 3);
  std::vector<uint8_t> pack = PackOf(data + 3, length);
  promo_fuzz::PutPack(pack.data(), pack.size());
  promo_fuzz::WithRuntime([&](auto* midlet, auto* canvas) {
    Run(midlet, canvas, data[0], data + 3 + length, size - 3 - length);
  });
  javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
  return 0;
}
