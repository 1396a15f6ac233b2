#pragma once
// Creation of an object from its class index alone: a new object with its
// header and method tables written and no constructor run. Classes that can be
// instantiated register a creator as they are brought in; nothing in the
// application relies on the factory.

#include <cstdint>

#include "runtime/object.h"

using InstanceCreator = Object* (*)();

// Sets (or, with null, clears) the creator of a registry class. A class index
// outside the registry is a logged error.
void RegisterInstanceCreator(int32_t classIndex, InstanceCreator creator);

// A new object of the class, or null (logged) when no creator is registered;
// null too when the creator's allocation fails.
Object* NewInstanceFactory(int32_t classIndex);

// Forgets every creator (for tests).
void ResetInstanceCreators();
