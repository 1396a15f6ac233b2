#pragma once
// The string constants java.lang names, besides the ones the whole library
// shares (classlib/java_util/string_constant_lookup.h). They are read through
// LibraryStringConstant.

#include <cstdint>

constexpr int32_t kConstSystemPropertyKey = 264;        // the one entry of System's table
constexpr int32_t kConstSystemPropertyValue = 265;
constexpr int32_t kConstFloatText = 266;                // Float.toString
constexpr int32_t kConstCaseConverterProperty = 268;    // property naming the case converter
constexpr int32_t kConstCaseConverterClass = 269;       // the converter's class when unset
constexpr int32_t kConstTrueText = 272;                 // Boolean.toString
constexpr int32_t kConstFalseText = 273;
