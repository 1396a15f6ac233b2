/*
 * Holds a moment in milliseconds and borrows the shared calendar to put it into words. Comparison
 * and hashing use the date's own time, so another date moving the calendar does not affect them;
 * toString moves it back to this time before formatting.
 */
#include "classlib/java_util/date.h"

#include "classlib/java_lang/system.h"
#include "classlib/java_util/calendar.h"
#include "classlib/java_util/calendar_impl.h"
#include "runtime/class_descriptor.h"
#include "runtime/local_roots.h"
#include "runtime/reference_fields.h"

using Date = java_util_Date;

void Date::RegisterFields(Date* date) { RegisterReferenceFieldsOf(date, date->calendar); }

MayThrow<void> Date::_init_() {
  RT_ENTRY();
  enum : int32_t { S_init };
  RT_CALL(S_init, _init_long(java_lang_SystemClass::currentTimeMillis()), kThrown);
  return {};
}

MayThrow<void> Date::_init_long(int64_t value) {
  RT_ENTRY();
  enum : int32_t { S_instance, S_set };
  LocalRoots<1> roots;
  roots[0] = this;
  java_util_Calendar* shared = nullptr;
  RT_ASSIGN(shared, S_instance, java_util_Calendar::getInstance(), kThrown);
  calendar = shared;
  // Stored before the calendar is set, so the date has its value even if that call throws.
  time = value;
  if (calendar) RT_CALL(S_set, calendar->setTimeInMillis(value), kThrown);
  return {};
}

MayThrow<void> Date::setTime(int64_t value) {
  RT_ENTRY();
  enum : int32_t { S_set };
  time = value;
  if (calendar) RT_CALL(S_set, calendar->setTimeInMillis(value), kThrown);
  return {};
}

bool Date::equals(Object* other) {
  return InstanceOf(other, k_java_util_Date) && static_cast<Date*>(other)->getTime() == getTime();
}

int32_t Date::hashCode() {
  const int64_t t = getTime();
  // Unsigned halves keep sign bits out of the mix: 0x100000002 gives 2 XOR 1 = 3.
  return static_cast<int32_t>(static_cast<uint32_t>(t) ^ static_cast<uint32_t>(static_cast<uint64_t>(t) >> 32));
}

String* Date::toString() {
  enum : int32_t { S_set, S_format };
  // The shared calendar may hold another date's time by now.
  if (calendar) RT_CALL(S_set, calendar->setTimeInMillis(time), nullptr);
  String* text = nullptr;
  // Without a calendar this passes null, which formatDate answers with its string constant.
  RT_ASSIGN(text, S_format, java_util_CalendarImpl::formatDate(calendar), nullptr);
  return text;
}
