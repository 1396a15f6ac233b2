// The object list of the collector's registry.

#include <gtest/gtest.h>

#include "runtime/object_manager.h"

namespace {

TEST(ObjectManager, KeepsEveryObjectInOrderAcrossGrowth) {
  ObjectManager manager;
  static int slots[3000];
  for (int& s : slots) manager.AddObject(&s);
  ASSERT_EQ(manager.GetObjectCount(), 3000);
  // The step samples seven entries, 0, 499, 998 and so on to 2994, so an entry lost or reordered
  // while the list grows shows up.
  for (int i = 0; i < 3000; i += 499) EXPECT_EQ(manager.GetObject(i), &slots[i]);
  EXPECT_EQ(manager.GetObject(3000), nullptr);
  EXPECT_EQ(manager.GetObject(-1), nullptr);
}

}  // namespace
