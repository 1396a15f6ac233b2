/*
 * Keeps 64-bit value slots and their tag bytes as two parallel stacks whose tops move in step.
 * Typed pushes and pops convert to or from a raw slot and go through PushSlot and PopSlot, which
 * hold the bounds checks; Dup2 and Dup2X1 check once and then edit both arrays directly. Init has
 * to run first, since it sets the pointers the rest relies on. Pops don't consult the tag, so a
 * caller must pop with the type it pushed.
 */
#include "runtime/operand_stack.h"

#include <cinttypes>
#include <cstring>

#include "runtime/class_descriptor.h"
#include "runtime/instance_factory.h"
#include "runtime/log.h"
#include "runtime/string_constants.h"
#include "runtime/string_object.h"

namespace {

constexpr uint8_t kTagValue = 0;
constexpr uint8_t kTagReference = 1;

// Going through uint32_t stops sign extension: -1 is stored as 0x00000000FFFFFFFF, and SlotInt
// turns it back into -1.
uint64_t IntSlot(int32_t value) { return static_cast<uint32_t>(value); }
int32_t SlotInt(uint64_t slot) { return static_cast<int32_t>(static_cast<uint32_t>(slot)); }

uint64_t FloatSlot(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
float SlotFloat(uint64_t slot) {
  uint32_t bits = static_cast<uint32_t>(slot);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint64_t ReferenceSlot(Object* object) { return reinterpret_cast<uintptr_t>(object); }
Object* SlotReference(uint64_t slot) { return reinterpret_cast<Object*>(static_cast<uintptr_t>(slot)); }

// The one place that writes a slot: tag first, then the value.
void PushSlot(OperandStack* stack, uint8_t tag, uint64_t value) {
  // Only the value top is tested; the tag top is covered because the two move together, and a
  // dropped push moves neither.
  if (stack->m_pTop >= stack->m_pLimit) {
    LogError("OperandStack overflow");
    return;
  }
  *stack->m_pTagTop++ = tag;
  *stack->m_pTop++ = value;
}

uint64_t PopSlot(OperandStack* stack) {
  if (stack->m_pTop <= stack->m_pBase) {
    LogError("OperandStack underflow");
    return 0;
  }
  // The popped value stays in memory until a later push overwrites it, so the conservative stack
  // scan may still find a reference there.
  --stack->m_pTagTop;
  return *--stack->m_pTop;
}

}  // namespace

void OperandStack::Init(uint64_t* valueArea, int32_t capacity) {
  m_pBase = valueArea;
  m_pTop = valueArea;
  // The tags start right behind this record, so the memory there must hold at least `capacity`
  // bytes, as OperandStackFrame arranges.
  m_pTagTop = reinterpret_cast<uint8_t*>(this + 1);
  // A negative capacity counts as zero: the limit equals the base and pushes are refused.
  m_pLimit = valueArea + (capacity > 0 ? capacity : 0);
}

void OperandStack::PushInt(int32_t value) { PushSlot(this, kTagValue, IntSlot(value)); }
int32_t OperandStack::PopInt() { return SlotInt(PopSlot(this)); }

void OperandStack::PushFloat(float value) { PushSlot(this, kTagValue, FloatSlot(value)); }
float OperandStack::PopFloat() { return SlotFloat(PopSlot(this)); }

void OperandStack::PushReference(Object* object) {
  PushSlot(this, object ? kTagReference : kTagValue, ReferenceSlot(object));
}
Object* OperandStack::PopReference() { return SlotReference(PopSlot(this)); }

void OperandStack::PushStringConstant(int32_t index) {
  PushReference(GetStringConstant(index));
}

// Tests the raw slot, not a typed value, so a float -0.0 (0x80000000) pops as 1.
uint8_t OperandStack::PopBoolean() { return PopSlot(this) != 0 ? 1 : 0; }

void OperandStack::Dup2() {
  if (Depth() < 2) {
    LogError("OperandStack underflow");
    return;
  }
  // Room for both copies is checked up front, so with one free slot nothing is copied, rather than
  // half the pair.
  if (m_pLimit - m_pTop < 2) {
    LogError("OperandStack overflow");
    return;
  }
  for (int32_t i = 0; i < 2; ++i) {
    m_pTagTop[i] = m_pTagTop[i - 2];
    m_pTop[i] = m_pTop[i - 2];
  }
  m_pTagTop += 2;
  m_pTop += 2;
}

void OperandStack::Dup2X1() {
  if (Depth() < 3) {
    LogError("OperandStack underflow");
    return;
  }
  if (m_pLimit - m_pTop < 2) {
    LogError("OperandStack overflow");
    return;
  }
  // x a b -> a b x a b: the three slots shift up by two, then a b go under x.
  uint64_t* v = m_pTop - 3;
  uint8_t* t = m_pTagTop - 3;
  // Copies from the top down because the ranges overlap: going upward, x would land on v[2] before
  // b was read from it.
  for (int32_t i = 2; i >= 0; --i) {
    v[i + 2] = v[i];
    t[i + 2] = t[i];
  }
  v[0] = v[3];
  v[1] = v[4];
  t[0] = t[3];
  t[1] = t[4];
  m_pTop += 2;
  m_pTagTop += 2;
}

void OperandStack::PushReferenceDup(Object* object) {
  PushReference(object);
  PushReference(object);
}

void OperandStack::PushIntDup(int32_t value) {
  PushInt(value);
  PushInt(value);
}

bool OperandStack::CompareIntsGe() {
  // The right operand was pushed last, so it comes off first; pushing 5 then 3 compares 5 >= 3.
  int32_t b = PopInt();
  int32_t a = PopInt();
  return a >= b;
}

bool OperandStack::CompareIntsEq() {
  int32_t b = PopInt();
  int32_t a = PopInt();
  return a == b;
}

// Compared directly rather than through a - b, which makes equal infinities NaN.
void OperandStack::CompareFloats() {
  float b = PopFloat();
  float a = PopFloat();
  PushInt(a == b ? 0 : (a > b ? 1 : -1));
}

void OperandStack::InstanceOf(int32_t classIndex) {
  Object* object = PopReference();
  PushInt(::InstanceOf(object, classIndex) ? 1 : 0);
}

void OperandStack::CheckCast(int32_t classIndex) {
  if (Depth() < 1) {
    LogError("OperandStack underflow");
    return;
  }
  Object* object = SlotReference(m_pTop[-1]);
  if (object && !::InstanceOf(object, classIndex)) LogError("check cast");
}

void OperandStack::New(int32_t classIndex) { PushReference(NewInstanceFactory(classIndex)); }

void OperandStack::Dump() const {
  LogMessage("OperandStack dump:");
  const int32_t depth = Depth();
  for (int32_t i = 1; i <= depth; ++i) {
    uint64_t value = m_pTop[-i];
    const char* name = nullptr;
    // Only a tagged slot may be followed to its object; an int's bits are not an address.
    if (m_pTagTop[-i] == kTagReference && value != 0) {
      name = GetClassName(ClassIndexOf(SlotReference(value)));
    }
    LogMessage("\t%d value=0x%" PRIx64 " class=%s", static_cast<int>(-i), value, name ? name : "?");
  }
}
