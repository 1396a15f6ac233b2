// Compaction moves the blocks of arrays, Strings and StringBuffers: their
// fields follow, the contents come along, and later operations read the new
// place.

#include <gtest/gtest.h>

#include "managed_test_support.h"
#include "runtime/raw_memory.h"

#if CVL_GC_STRESS && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace managed_test {
namespace {

using RelocationTest = ManagedTest;

// Frees the blocks on both sides of a block, so that the merge pass of a
// defragmentation moves it out of the way to join the two holes.
void OpenHolesAround(IntArray* before, IntArray* after) {
  before->finalize();
  after->finalize();
}

TEST_F(RelocationTest, OwnedBlocksMoveAndTheirOwnersFollow) {
  const std::u16string text(1000, u'q');
  IntArray* before1 = NewIntArray(250);
  String* s = Str(text);
  IntArray* after1 = NewIntArray(250);
  IntArray* before2 = NewIntArray(250);
  StringBuffer* sb = New<StringBuffer>();
  sb->_init_int(600);
  sb->insert(0, text.data(), 500);
  IntArray* after2 = NewIntArray(250);
  IntArray* before3 = NewIntArray(250);
  CharArray* chars = NewCharArray(700);
  FillCharArray(chars, text.data(), 700);
  IntArray* after3 = NewIntArray(250);
  void* pin = cvl_malloc(64);  // no owner: never moves
  ASSERT_NE(pin, nullptr);

  const char16_t* oldString = s->m_value;
  const char16_t* oldBuffer = sb->m_value;
  const void* oldChars = chars->data;
  OpenHolesAround(before1, after1);
  OpenHolesAround(before2, after2);
  OpenHolesAround(before3, after3);
  BufferHeap().Defragment(BufferHeap().GetHeapSize());

  if (!kStressBuild) {
    // The layout is only known when allocations do not compact on their own.
    EXPECT_NE(s->m_value, oldString);
    EXPECT_NE(sb->m_value, oldBuffer);
    EXPECT_NE(chars->data, oldChars);
  }
  EXPECT_EQ(BufferHeap().GetOwner(s->m_value), &s->m_value);
  EXPECT_EQ(BufferHeap().GetOwner(sb->m_value), &sb->m_value);
  EXPECT_EQ(BufferHeap().GetOwner(chars->data), &chars->data);
  EXPECT_EQ(Text(s), text);
  EXPECT_EQ(Text(sb), text.substr(0, 500));
  EXPECT_EQ(Text(chars), text.substr(0, 700));
  EXPECT_EQ(BufferHeap().CheckHeap(), 0);

  // Everything keeps working from the new places.
  sb->append_String(s);
  EXPECT_EQ(sb->length(), 1500);
  String* sub = s->substring(990, 1000);
  EXPECT_EQ(Text(sub), text.substr(0, 10));
  EXPECT_EQ(Text(chars->toString()), text.substr(0, 700));
  cvl_free(pin);
  EXPECT_EQ(log.Take(), Lines{});
}

#if CVL_GC_STRESS && defined(__SANITIZE_ADDRESS__)
// The planted fault: a String's storage pointer held across an allocation.
// The stress build moves the storage at that allocation and poisons the place
// it left, so the first read through the stale pointer is reported.
// Both texts are too long to be kept inside their String.
constexpr char16_t kHeldText[] = u"a text whose units live in the buffer heap";

__attribute__((noinline)) const char16_t* StorageHeldAcrossAnAllocation(String* s) {
  const char16_t* units = s->m_value;
  Str(u"another text that needs a buffer-heap block");
  return units;
}

TEST_F(RelocationTest, StoragePointerHeldAcrossAnAllocationFaults) {
  String* s = Str(kHeldText);
  const char16_t* stale = StorageHeldAcrossAnAllocation(s);
  EXPECT_NE(s->m_value, stale);
  EXPECT_EQ(Text(s), kHeldText);
  for (size_t i = 0; i < sizeof(kHeldText); ++i) {
    EXPECT_TRUE(__asan_address_is_poisoned(reinterpret_cast<const char*>(stale) + i)) << i;
  }
  EXPECT_DEATH(
      {
        volatile char16_t unit = stale[0];
        (void)unit;
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace managed_test
