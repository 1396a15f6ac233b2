/*
 * Makes the default zone and the list of zone IDs on first use and keeps them in the zone classes'
 * statics, so later calls answer the same objects. The ID list is read off a table of fixed zones,
 * which is itself made and kept on the way.
 */
#include "classlib/java_util/time_zone.h"

#include "classlib/java_util/time_zone_impl.h"
#include "classlib/support/string_constant_lookup.h"
#include "runtime/local_roots.h"
#include "runtime/new_object.h"
#include "runtime/string_object.h"

namespace {

using TimeZoneStatics = java_util_TimeZone_Statics;

// The IDs of the system's zones, in order.
constexpr int32_t kZoneIds[] = {kStr_TimeZoneGmt, kStr_TimeZoneUtc};

// Fixed zones of offset 0, one per ID; each stored as soon as it is made, so
// the array keeps it.
ObjectArray* NewZones() {
  LocalRoots<2> roots;
  ObjectArray* zones = NewObjectArray(k_java_util_TimeZoneImpl, static_cast<int32_t>(std::size(kZoneIds)));
  if (!zones) return nullptr;
  roots[0] = zones;
  for (int32_t i = 0; i < zones->ElementCount(); ++i) {
    java_util_TimeZoneImpl* zone = New<java_util_TimeZoneImpl>();
    // The slots not reached stay null, and getAvailableIDs puts a null ID in the same places.
    if (!zone) return zones;
    // One root serves each zone in turn, because the array holds those already stored.
    roots[1] = zone;
    zone->_init_int_String(0, LibraryStringConstant(kZoneIds[i]));
    zones->Set(i, zone);
  }
  return zones;
}

}  // namespace

java_util_TimeZone* java_util_TimeZone::getDefault() {
  TimeZoneStatics* statics = BoundStatics<TimeZoneStatics>::Get("TimeZone");
  if (!statics) return nullptr;
  if (!statics->defaultZone) {
    java_util_TimeZoneImpl* zone = New<java_util_TimeZoneImpl>();
    if (!zone) return nullptr;
    statics->defaultZone = zone;  // a root from here on
    zone->_init_();
  }
  return statics->defaultZone;
}

ObjectArray* java_util_TimeZone::getAvailableIDs() {
  TimeZoneStatics* statics = BoundStatics<TimeZoneStatics>::Get("TimeZone");
  if (!statics) return nullptr;
  // Called for its effect on the statics; a null answer does not stop the ID list.
  getDefault();
  if (!statics->availableIDs) {
    if (!statics->zones) statics->zones = NewZones();
    if (!statics->zones) return nullptr;
    const int32_t count = statics->zones->ElementCount();
    ObjectArray* ids = NewObjectArray(k_String, count);
    if (!ids) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
      auto* zone = static_cast<java_util_TimeZone*>(statics->zones->Get(i));
      ids->Set(i, zone ? zone->getID() : nullptr);
    }
    // Stored only once filled, so an early return leaves the static null and the next call starts
    // the list afresh.
    statics->availableIDs = ids;
  }
  return statics->availableIDs;
}
