/*
 * Gives an application its descriptor properties, a way to end and a way to open a web address.
 * _init_ has to run first: it reads app.jad through readAppDescriptor, parses it and fills
 * m_properties, which getAppProperty then searches. A missing or unreadable descriptor leaves that
 * table empty. platformRequest turns its address into ASCII with BrowserAddressOf,
 * percent-encoding spaces and non-ASCII text, hands it to the host and ends the process on
 * success.
 */
#include "classlib/java_io/read_stream_fully.h"
#include "classlib/javax_microedition_midlet/midlet.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "classlib/java_io/input_stream.h"
#include "classlib/java_util/hashtable_shell.h"
#include "classlib/javax_microedition_io/get_resource_as_stream.h"
#include "classlib/property_file.h"
#include "platform/shell/app_shell.h"
#include "platform/natives/file_natives.h"
#include "platform/host/host.h"
#include "runtime/array.h"
#include "runtime/exception.h"
#include "runtime/local_roots.h"
#include "runtime/log.h"
#include "runtime/new_object.h"
#include "runtime/reference_fields.h"
#include "runtime/string_object.h"

namespace {

using MIDlet = javax_microedition_midlet_MIDlet;

constexpr const char* kDescriptorName = "app.jad";

// Reading the descriptor is not the application's business to fail: whatever
// the stream throws is taken here, logged, and the properties stay empty.
bool TakePending(const char* step) {
  static constexpr CatchTableEntry kCatchAll[] = {{k_java_lang_Throwable, 0, 1}, kCatchTableEnd};
  if (!CheckPendingException(0)) return false;
  // The table matches every Throwable, so the pending exception is taken here and does not reach
  // the application.
  FindCatchHandler(kCatchAll);
  LogMessage("%s: %s failed", kDescriptorName, step);
  return true;
}

void AppendPercentEncoded(uint32_t byte, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out->push_back('%');
  out->push_back(kHex[(byte >> 4) & 0xF]);
  out->push_back(kHex[byte & 0xF]);
}

// Writes the UTF-8 bytes of cp, each as %XX. There is no one-byte form, so cp must be at least
// 0x80. U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, hence %C3%A9; U+20AC takes three bytes, %E2%82%AC.
void AppendUtf8PercentEncoded(uint32_t cp, std::string* out) {
  if (cp < 0x800) {
    AppendPercentEncoded(0xC0 | (cp >> 6), out);
  } else if (cp < 0x10000) {
    AppendPercentEncoded(0xE0 | (cp >> 12), out);
    AppendPercentEncoded(0x80 | ((cp >> 6) & 0x3F), out);
  } else {
    AppendPercentEncoded(0xF0 | (cp >> 18), out);
    AppendPercentEncoded(0x80 | ((cp >> 12) & 0x3F), out);
    AppendPercentEncoded(0x80 | ((cp >> 6) & 0x3F), out);
  }
  AppendPercentEncoded(0x80 | (cp & 0x3F), out);
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool BrowserAddressOf(const char16_t* units, int32_t count, std::string* address) {
  int32_t length = 0;
  while (length < count && units[length] != 0) ++length;
  // The limit counts units before encoding; a single unit can grow to nine characters, as in
  // %E2%82%AC.
  if (length > MIDlet::kMaxRequestUnits) return false;
  // Built apart from *address, which stays as it was when an unpaired surrogate makes the call
  // fail.
  std::string out;
  for (int32_t i = 0; i < length; ++i) {
    char16_t u = units[i];
    if (u == u' ') {
      AppendPercentEncoded(u, &out);
    } else if (u < 0x80) {
      out.push_back(static_cast<char>(u));  // the browser layer judges the rest
    } else if (IsHighSurrogate(u) && i + 1 < length && IsLowSurrogate(units[i + 1])) {
      // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600.
      uint32_t cp = 0x10000 + ((uint32_t{u} - 0xD800) << 10) + (uint32_t{units[i + 1]} - 0xDC00);
      AppendUtf8PercentEncoded(cp, &out);
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      // Half a pair without its partner is no character and has no UTF-8 form.
      return false;
    } else {
      AppendUtf8PercentEncoded(u, &out);
    }
  }
  *address = std::move(out);
  return true;
}

void MIDlet::RegisterFields(MIDlet* midlet) { RegisterReferenceFieldsOf(midlet, midlet->m_properties); }

void MIDlet::_init_() {
  LocalRoots<4> roots;
  roots[0] = this;
  m_properties = NewHashtable(kPropertyTableCapacity);
  if (!m_properties) return;
  String* text = readAppDescriptor();
  if (!text) return;
  // Each unit is one byte of the file; the copy is native, so nothing below
  // depends on the String staying where it is.
  std::vector<uint8_t> bytes(text->Units(), text->Units() + text->length());
  PropertyFileReport report;
  std::vector<Property> properties = ParsePropertyFile(bytes.data(), bytes.size(), &report);
  for (int32_t line : report.linesWithoutColon) {
    LogMessage("%s line %d: no ':'", kDescriptorName, static_cast<int>(line));
  }
  for (const Property& property : properties) {
    String* key = NewStringFromUnits(property.key.data(), static_cast<int32_t>(property.key.size()));
    // Rooted before the value is allocated, since that allocation may run the collector.
    roots[1] = key;
    String* value = NewStringFromUnits(property.value.data(), static_cast<int32_t>(property.value.size()));
    roots[2] = value;
    if (key && value) m_properties->put(key, value);
  }
}

String* MIDlet::getAppProperty(String* key) {
  if (!m_properties) return nullptr;
  return static_cast<String*>(m_properties->get(key));
}

void MIDlet::notifyDestroyed() {
  if (AppShell* shell = GetAppShell()) shell->RequestStop();
}

bool MIDlet::platformRequest(String* url) {
  if (!url) {
    LogError("platformRequest url=null");
    return false;
  }
  std::string address;
  if (!BrowserAddressOf(url->Units(), url->length(), &address)) {
    LogMessage("platformRequest: address refused");
    return false;
  }
  // When the host does not open the browser, the program keeps running and the caller gets false.
  if (!GetHost().OpenBrowser(address)) return false;
  // The browser has the address: the program ends as the handheld's did.
  if (AppShell* shell = GetAppShell()) shell->ExitProcess(kExitOk);
  // Also reached when there is no shell; either way a successful request does not return to the
  // caller.
  std::fflush(stdout);
  std::exit(kExitOk);
}

String* MIDlet::readAppDescriptor() {
  LocalRoots<3> roots;
  String* name = NewString(kDescriptorName);
  if (!name) return nullptr;
  roots[0] = name;
  java_io_InputStream* in = MayThrowAccess::Take(Class_getResourceAsStream(nullptr, name));
  if (TakePending("open")) return nullptr;
  if (!in) return nullptr;  // no descriptor: no properties
  roots[1] = in;
  ByteArray* bytes = MayThrowAccess::Take(ReadStreamFully(in));
  // Taken before close is called, so that a read failure is not still pending then, and kept in a
  // flag so that the stream is closed either way.
  bool failed = TakePending("read");
  roots[2] = bytes;
  MayThrowAccess::Drop(in->close());
  // A failing close is logged but does not discard the bytes already read.
  TakePending("close");
  if (failed || !bytes) return nullptr;
  String* text = New<String>();
  if (text) text->_init_ByteArray(bytes);
  return text;
}
