#pragma once
// javax.microedition.midlet.MIDlet (class 87): the base of the application's
// MIDlet. It holds the application properties read from the resource
// "app.jad" and the natives that end the application or hand a web address
// to the desktop's browser. The shell calls startApp, pauseApp and
// destroyApp; the application class provides them.

#include <cstdint>
#include <string>

#include "runtime/object.h"

class String;
class java_util_Hashtable;

class javax_microedition_midlet_MIDlet : public Object {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_midlet_MIDlet;
  static constexpr int32_t kPropertyTableCapacity = 16;
  // The handheld's command-line buffer held 200 units with the terminating 0:
  // longer addresses are refused rather than cut, since a cut address is
  // another address.
  static constexpr int32_t kMaxRequestUnits = 199;

  // The property table only.
  static void RegisterFields(javax_microedition_midlet_MIDlet* midlet);

  // Property table = new Hashtable(16), then the properties of "app.jad" (the
  // property file's rules: classlib/property_file.h) put into it as Strings.
  // A missing or unreadable descriptor leaves the table empty; a line without
  // ':' is logged ("app.jad line <n>: no ':'") and skipped.
  void _init_();

  // Method table after Object's six: 6 getAppProperty, 7 startApp, 8
  // pauseApp, 9 destroyApp(unconditional).
  // The property's value, or null (also for a null key, logged by the table).
  virtual String* getAppProperty(String* key);
  virtual void startApp() = 0;
  virtual void pauseApp() = 0;
  virtual void destroyApp(bool unconditional) = 0;

  // The main loop ends after the current tick.
  void notifyDestroyed();
  // Opens the address in the desktop's browser. Refused (logged) or not
  // started: false, and the application goes on. Started: the shell's
  // teardown, then the process ends with 0; the call does not return.
  bool platformRequest(String* url);

  // The resource "app.jad" as one String, each byte one unit (ISO-8859-1);
  // null when the resource is missing or cannot be read (logged).
  static String* readAppDescriptor();

  java_util_Hashtable* m_properties;
};

// The address of a platformRequest as the browser gets it: the units up to
// the first 0 unit, plain ASCII as it is, spaces and everything beyond ASCII
// percent-encoded as UTF-8. False (nothing stored) for more than
// kMaxRequestUnits units or a lone surrogate.
bool BrowserAddressOf(const char16_t* units, int32_t count, std::string* address);
