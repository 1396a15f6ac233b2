#pragma once
// The application's numbered texts: an ObjectArray of permanent Strings whose
// slot lives in the static storage block, loaded once from "/constants.bin".

#include <cstddef>
#include <cstdint>

class ObjectArray;
class String;

// The constant that stands in for a missing text.
constexpr int32_t kMissingTextConstant = 4;

// Where the table lives; the slot becomes a collector root.
void SetStringConstantSlot(ObjectArray** slot);

// Builds the table from the bytes of "/constants.bin". A short or damaged file
// keeps what it could read and leaves the rest empty; a missing one (null
// data) gives an empty table. Either is logged. False when anything was wrong.
bool LoadStringConstants(const uint8_t* data, size_t length);

// Constant `index`; outside the table: logged, and the empty String.
String* GetStringConstant(int32_t index);
int32_t GetStringConstantCount();
