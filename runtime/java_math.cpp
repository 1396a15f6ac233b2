/*
 * Keeps the logging dependency out of the header's constexpr arithmetic.
 */
#include "runtime/java_math.h"

#include "runtime/log.h"

void ReportDivisionByZero() { LogError("division by zero"); }
