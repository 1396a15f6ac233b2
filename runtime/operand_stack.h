#pragma once
// The operand stack an application method keeps in its native frame for
// intermediate values across calls. Each value slot has a tag byte: 1 for a
// non-null reference, 0 for anything else (ints, floats, null). The record is
// linked nowhere: the collector finds the values by its conservative scan of
// the native stack, and the tags only serve Dump.
//
// Slots are 64 bits so that a slot holds a native reference. Ints and floats
// are stored as their 32-bit pattern, zero-extended. Pushing beyond the value
// area or popping an empty stack is logged and dropped (a pop then gives 0).
//
//   OperandStackFrame<4> frame;      // record, tags and values, in the frame
//   OperandStack& stack = frame.m_stack;
//   stack.PushInt(3);

#include <cstddef>
#include <cstdint>

class Object;

struct OperandStack {
  // base = top = valueArea, tag top = the byte right after this record;
  // capacity is the number of slots of the value area (and of tag bytes).
  void Init(uint64_t* valueArea, int32_t capacity);

  int32_t Depth() const { return static_cast<int32_t>(m_pTop - m_pBase); }

  void PushInt(int32_t value);
  int32_t PopInt();
  void PushFloat(float value);
  float PopFloat();
  // Tag 1 when non-null.
  void PushReference(Object* object);
  Object* PopReference();
  // The string constant of `index`, tag 1 (a missing one is logged and gives
  // the empty String).
  void PushStringConstant(int32_t index);
  // The value popped as a boolean: 1 when non-zero.
  uint8_t PopBoolean();

  // The top two slots copied on top: x, a, b -> x, a, b, a, b.
  void Dup2();
  // The top two slots copied below the third: x, a, b -> a, b, x, a, b. Tags
  // move with their values.
  void Dup2X1();

  // Pop index, pop array, push the element. A null array or an index outside
  // it is logged and gives 0 (null).
  void LoadReferenceElement();  // ObjectArray, tag 1 when non-null
  void LoadIntElement();        // IntArray
  void LoadByteElement();       // ByteArray, sign-extended
  void LoadCharElement();       // CharArray, zero-extended

  void PushReferenceDup(Object* object);
  void PushIntDup(int32_t value);
  // Pop b, pop a; nothing pushed.
  bool CompareIntsGe();
  bool CompareIntsEq();
  // Pop b, pop a (floats); push 0 when equal, 1 when a > b, else -1 (so an
  // unordered pair gives -1).
  void CompareFloats();
  // Pop an array, push its length (0 for null, logged).
  void ArrayLength();
  // Pop an object, push the instanceof result for the class (0 for null).
  void InstanceOf(int32_t classIndex);
  // The top value is left in place; when it is not an instance of the class,
  // logs "check cast" with the stack trace (null passes).
  void CheckCast(int32_t classIndex);
  // Pushes a new instance of the class made by the instance factory.
  void New(int32_t classIndex);
  // Pops a Throwable and throws it.
  void AThrow();
  // "OperandStack dump:" and one line per slot from the top down.
  void Dump() const;

  uint64_t* m_pBase;   // bottom of the value area
  uint64_t* m_pTop;    // next free value slot
  uint8_t* m_pTagTop;  // next free tag byte; the tags follow this record
  uint64_t* m_pLimit;  // end of the value area
};

// A record with room for N values, as a method's frame holds it.
template <int32_t N>
struct OperandStackFrame {
  OperandStackFrame() { m_stack.Init(m_values, N); }
  OperandStackFrame(const OperandStackFrame&) = delete;
  OperandStackFrame& operator=(const OperandStackFrame&) = delete;

  OperandStack m_stack;
  uint8_t m_tags[N];
  uint64_t m_values[N];
};

static_assert(offsetof(OperandStackFrame<1>, m_tags) == sizeof(OperandStack),
              "the tag bytes follow the record directly");
