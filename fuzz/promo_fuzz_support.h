#pragma once
// Shared by the promotion targets: a fresh runtime per input with the Font,
// VexoConfig and Vexo statics bound and read as roots, the constants the
// module names, a midlet whose properties the input sets, and data.bar
// holding the input's pack as "promo" in a folder of its own.

#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "classlib/java_util/hashtable_shell.h"
#include "classlib/javax_microedition_io/resource_input_stream.h"
#include "classlib/support/string_constant_lookup.h"
#include "fuzz_runtime.h"
#include "platform/host/host.h"
#include "platform/host/path_mapper.h"
#include "promo/vexo.h"
#include "promo/vexo_config.h"
#include "runtime/new_object.h"
#include "runtime/stack_top.h"

namespace promo_fuzz {

constexpr int32_t kHeapBytes = 4 << 20;

class FuzzMidlet final : public javax_microedition_midlet_MIDlet {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_midlet_MIDlet;
  void startApp() override {}
  void pauseApp() override {}
  void destroyApp(bool) override {}
};

class FuzzCanvas final : public javax_microedition_lcdui_Canvas {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Canvas;
  void paint(javax_microedition_lcdui_Graphics*) override {}
};

// A clock that moves only when waited on, and no browser.
class FuzzHost final : public Host {
 public:
  uint32_t Ticks() override { return now; }
  void Delay(uint32_t ms) override { now += ms; }
  int64_t WallClockMillis() override { return 0; }
  std::string EnvironmentValue(const char*) override { return ""; }
  std::string ExecutablePath() override { return ""; }
  InstanceLock AcquireInstanceLock(const std::string&) override { return InstanceLock::kHeld; }
  void ReleaseInstanceLock() override {}
  void OpenPhoneNotification() override {}
  void ClosePhoneNotification() override {}
  bool TakePhoneStatusChange() override { return false; }
  void RestoreTaskBar() override {}
  bool OpenBrowser(const std::string&) override { return false; }
  uint32_t now = 0;
};

inline String* Constants(int32_t index) {
  switch (index) {
    case kStr_PromoPackName: return NewString("promo");
    case kStr_LinkNone: return NewString("NONE");
    case kStr_LinkNull: return NewString("NULL");
    case kStr_LinkDash: return NewString("-");
    case kStr_LinkKeySeparator: return NewString("=");
    case kStr_LinkEntrySeparator: return NewString(";");
    case kStr_LinkSelfKey: return NewString("self");
    case kStr_LinkPlaceholder: return NewString("%s");
    case kStr_ListBaseKey: return NewString("home");
    case kStr_PromoAltLayout: return NewString("compact");
    case kStr_PageMoreKey: return NewString("more");
    case kStr_LineBreak: return NewString("\n");
    case kStr_TextEncoding: return NewString("UTF-8");
    case kStr_LinkSetupMarker: return NewString("?s=");
    case kStr_PromoStoreName: return NewString("vexo");
    case kStr_RecordFilePrefix: return NewString("rms_");
    case kStr_RecordFileSuffix: return NewString(".db");
    case kStr_RecordIdSeparator: return NewString("_");
    case kStr_PropLinkPattern: return NewString("P");
    case kStr_PropItemLinks: return NewString("I");
    case kStr_PropBaseLink: return NewString("B");
    case kStr_PropPageText: return NewString("T");
    case kStr_PropLinkTemplate: return NewString("L");
    case kStr_PropListALinks: return NewString("A");
    case kStr_PropListBLinks: return NewString("C");
    default: return NewString("");
  }
}

// The property keys in the order the catalogue target's input gives them.
inline const char* const kPropertyKeys[] = {"P", "I", "B", "T", "L", "A", "C"};

inline const std::string& Folder() {
  static const std::string folder = [] {
    char name[] = "/tmp/cvl-promo-fuzz-XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return folder;
}

inline void Put16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}

// data.bar with one entry "promo" of these bytes; the record store of an
// earlier input is removed.
inline void PutPack(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  Put16(&out, 1);
  Put16(&out, 5);
  out.insert(out.end(), {'p', 'r', 'o', 'm', 'o'});
  uint32_t offset = 2 + 2 + 5 + 8;
  Put16(&out, offset >> 16);
  Put16(&out, offset & 0xFFFF);
  Put16(&out, static_cast<uint32_t>(size) >> 16);
  Put16(&out, static_cast<uint32_t>(size) & 0xFFFF);
  out.insert(out.end(), data, data + size);
  std::string path = Folder() + "/data.bar";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
  }
  std::remove((Folder() + "/rms_vexo.db").c_str());
  SetInstallFolder(Folder());
  javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
}

// Runs body(midlet, canvas) inside a runtime of its own.
template <class Body>
void WithRuntime(Body body) {
  static FuzzHost host;
  SetHost(&host);
  fuzz_runtime::FuzzRuntime runtime(kHeapBytes);
  SetStringConstantLookup(Constants);
  fuzz_runtime::StaticRoots<javax_microedition_lcdui_Font_Statics, VexoConfig_Statics, Vexo_Statics> statics(
      &runtime.manager);
  VexoConfig::StaticInit();
  Vexo::StaticInit();
  auto* midlet = New<FuzzMidlet>();
  statics.own[0] = midlet;
  midlet->m_properties = NewHashtable(16);
  statics.own[1] = New<FuzzCanvas>();
  body(midlet, static_cast<javax_microedition_lcdui_Canvas*>(statics.own[1]));
}

// A visit: every loader step, then page and list moves with drawing.
inline void Visit(javax_microedition_lcdui_Graphics* g, uint8_t plan) {
  Vexo::enter(NewString("loading"), plan % 2);
  for (int32_t i = 0; i < 64 && !Vexo::update(Vexo::kActionNone); ++i) {
    Vexo::paint(g);
    if (BoundStatics<Vexo_Statics>::Peek()->state != Vexo::kStateLoading) break;
  }
  static constexpr int32_t kMoves[] = {Vexo::kActionRight, Vexo::kActionDown, Vexo::kActionDown,
                                       Vexo::kActionLeft,  Vexo::kActionUp,   Vexo::kActionRight};
  for (int32_t step = 0; step < 24; ++step) {
    Vexo::update(kMoves[(plan + step) % 6]);
    Vexo::paint(g);
  }
  Vexo::update(Vexo::kActionBack);
  Vexo::update(Vexo::kActionNone);
}

}  // namespace promo_fuzz
