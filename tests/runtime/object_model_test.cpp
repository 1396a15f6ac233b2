// Object defaults, descriptors, type tests and the interface views, on small
// classes shaped like the application's.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "object_model_support.h"
#include "runtime/class_descriptor.h"
#include "runtime/interface.h"
#include "runtime/object.h"
#include "runtime/runnable.h"

namespace object_model_test {
namespace {

// The Canvas chain of the game class: Displayable <- Canvas <- CvLib (which
// runs) <- cGame (which also carries the two constant interfaces).
class TestDisplayable : public Object {
 public:
  // Instance writes this index into the header, so the type tests walk the superclass chain of the
  // application's own descriptor row.
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Displayable;
  int32_t m_width;
};

class TestCanvas : public TestDisplayable {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_lcdui_Canvas;
  int32_t m_keyStates;
};

// Object comes first and the Runnable base second, so the two views of one object have different
// addresses. That makes this the class on which a missing pointer adjustment would show.
class TestCvLib : public TestCanvas, public java_lang_Runnable {
 public:
  static constexpr int16_t kClassIndex = k_CvLib;
  void run() override { ++m_runs; }
  void* getInterface(int32_t classIndex) override {
    // The cast moves the pointer to the Runnable base before it becomes void*. Returning this
    // directly would hand out the address of the Object part, and run() would be called through
    // the wrong method table.
    return classIndex == k_java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
  }
  // Starts at zero without an initialiser, because Instance builds the object with T(), which
  // zero-fills a class that has no constructor of its own.
  int32_t m_runs;
};

class TestGame : public TestCvLib {
 public:
  static constexpr int16_t kClassIndex = k_cGame;
  void* getInterface(int32_t classIndex) override {
    switch (classIndex) {
      case k_IDefines: return m_marks.Mark(0);
      case k_IMenus: return m_marks.Mark(1);
    }
    // Anything but the two marker interfaces goes on to the base class; without this call the game
    // would no longer answer as a Runnable.
    return TestCvLib::getInterface(classIndex);
  }
  int32_t m_level;
  // The alignment puts mark 0 at an even address, so mark 1, one byte further, is odd. The marker
  // test relies on that.
  alignas(8) InterfaceMarks<2> m_marks;
};

class TestEntity : public Object {
 public:
  static constexpr int16_t kClassIndex = k_Entity;
  void* getInterface(int32_t classIndex) override {
    switch (classIndex) {
      case k_IDefines: return m_marks.Mark(0);
      case k_IMenus: return m_marks.Mark(1);
    }
    return nullptr;
  }
  alignas(8) InterfaceMarks<2> m_marks;
  int32_t m_x;
};

// 20 -> 22 -> 32 -> 48 -> 0, no interfaces.
class TestEof : public Object {
 public:
  static constexpr int16_t kClassIndex = k_java_io_EOFException;
  Object* m_message;
  Object* m_stackTrace;
};

// The media adapter's shape: class Object, three interfaces over two views.
class TestControllable {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_media_Controllable;
  virtual int32_t controls() = 0;

 protected:
  // Protected and not virtual: an interface view can't be used to delete the object behind it.
  ~TestControllable() = default;
};

// The one base is Controllable, so a single address serves as the view for both interfaces.
class TestPlayer : public TestControllable {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_media_Player;
  virtual int32_t state() = 0;

 protected:
  ~TestPlayer() = default;
};

class TestVolume {
 public:
  static constexpr int16_t kClassIndex = k_javax_microedition_media_control_VolumeControl;
  virtual int32_t level() = 0;

 protected:
  ~TestVolume() = default;
};

// The header says plain Object, so the superclass chain knows nothing of the media interfaces and
// getInterface is the only way to find them.
class TestPlayerAdapter : public Object, public TestPlayer, public TestVolume {
 public:
  static constexpr int16_t kClassIndex = k_Object;
  int32_t controls() override { return 1; }
  int32_t state() override { return 300; }
  int32_t level() override { return 70; }
  void* getInterface(int32_t classIndex) override {
    switch (classIndex) {
      // Both indexes give the Player view. The result travels as void*, so the caller can't adjust
      // it, and it must already be the address at which the asked interface lies.
      case k_javax_microedition_media_Controllable:
      case k_javax_microedition_media_Player: return static_cast<TestPlayer*>(this);
      case k_javax_microedition_media_control_VolumeControl: return static_cast<TestVolume*>(this);
    }
    return nullptr;
  }
};

// The objects are built with the fixture, before SetUp fills the descriptor table. That works
// because Instance needs only the class index constant, not the descriptor.
class TypeTest : public ObjectModelTest {
 protected:
  Instance<TestGame> m_game;
  Instance<TestEntity> m_entity;
  Instance<TestEof> m_eof;
  Instance<TestPlayerAdapter> m_player;
};

// The plain numbers are class indexes. The exception row lists its whole chain as true, while the
// game and media rows mix superclasses with interfaces that come from getInterface.
TEST_F(TypeTest, InstanceOfFollowsInterfacesAndSuperclassChains) {
  struct Case {
    const char* what;
    Object* object;
    std::vector<int32_t> trueFor;
    std::vector<int32_t> falseFor;
  };
  const Case kCases[] = {
      {"null", nullptr, {}, {0, 42, 112, 200, -1}},
      {"game", m_game.get(), {100, 102, 70, 74, 0, 42, 108, 111}, {87, 101, 48, 72, 1}},
      {"entity", m_entity.get(), {101, 0, 108, 111}, {42, 100, 109}},
      {"exception", m_eof.get(), {20, 22, 32, 48, 0}, {44, 31, 25, 21}},
      {"media adapter", m_player.get(), {81, 84, 86, 0}, {42, 80, 85}},
  };
  for (const Case& c : kCases) {
    for (int32_t index : c.trueFor) EXPECT_TRUE(InstanceOf(c.object, index)) << c.what << " " << index;
    for (int32_t index : c.falseFor) EXPECT_FALSE(InstanceOf(c.object, index)) << c.what << " " << index;
  }
  // The null row also asks for 200 and -1, which name no class, so an empty log shows that a null
  // object is answered without reporting a bad target.
  EXPECT_EQ(m_log.lines, Lines{});
}

TEST_F(TypeTest, MarkerInterfacesAnswerWithUnalignedAddresses) {
  void* defines = m_entity->getInterface(k_IDefines);
  void* menus = m_entity->getInterface(k_IMenus);
  EXPECT_EQ(static_cast<char*>(menus), static_cast<char*>(defines) + 1);
  // An odd address is a valid answer here. A type test may compare it with null but must not read
  // an object through it.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(menus) % 2, 1u);
  EXPECT_TRUE(InstanceOf(m_entity.get(), k_IMenus));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m_game->getInterface(k_IMenus)) % 2, 1u);
}

TEST_F(TypeTest, InterfaceViewsCallThroughAndLeadBackToTheObject) {
  java_lang_Runnable* runnable = As<java_lang_Runnable>(m_game.get());
  ASSERT_NE(runnable, nullptr);
  runnable->run();
  runnable->run();
  EXPECT_EQ(m_game->m_runs, 2);
  // The way back has to undo the base offset: the view points into the middle of the object, and
  // the result must be its start.
  EXPECT_EQ(ObjectOf(runnable), static_cast<Object*>(m_game.get()));

  EXPECT_EQ(As<java_lang_Runnable>(m_entity.get()), nullptr);
  EXPECT_EQ(As<java_lang_Runnable>(nullptr), nullptr);
  // Null stays null in both directions; adding or subtracting a base offset would turn it into a
  // small bogus address.
  EXPECT_EQ(ObjectOf<java_lang_Runnable>(nullptr), nullptr);

  TestPlayer* player = As<TestPlayer>(m_player.get());
  TestVolume* volume = As<TestVolume>(m_player.get());
  ASSERT_NE(player, nullptr);
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(player->state(), 300);
  EXPECT_EQ(volume->level(), 70);
  EXPECT_EQ(ObjectOf(volume), static_cast<Object*>(m_player.get()));
  // Compared as void*, so the raw addresses must match and no pointer conversion can hide a
  // difference.
  EXPECT_EQ(static_cast<void*>(As<TestControllable>(m_player.get())), static_cast<void*>(player));
}

// Each of the four type tests logs a message and a stack trace heading, eight lines in all. The
// list has none for getClass, which returns null without logging. Even Object, index 0, is refused
// for a freed object.
TEST_F(TypeTest, FreedObjectIsNoInstanceAndHasNoClass) {
  m_eof->m_classIndex = kFreedClassIndex;
  EXPECT_EQ(m_eof->getClass(), nullptr);
  for (int32_t index : {0, 20, 42, 48}) EXPECT_FALSE(InstanceOf(m_eof.get(), index)) << index;
  Lines expected;
  for (int i = 0; i < 4; ++i) {
    expected.push_back("superClass not found");
    expected.push_back("stacktrace:");
  }
  EXPECT_EQ(m_log.lines, expected);
}

TEST_F(TypeTest, TargetWithoutDescriptorIsLoggedAndFalse) {
  for (int32_t index : {-1, 113, 0xFEEE}) EXPECT_FALSE(InstanceOf(m_eof.get(), index)) << index;
  // Three bad targets give two lines each.
  EXPECT_EQ(m_log.lines.size(), 6u);
  EXPECT_EQ(m_log.lines[0], "superClass not found");
  EXPECT_EQ(m_log.lines[1], "stacktrace:");
}

TEST_F(TypeTest, BrokenChainsEndTheWalk) {
  // The chain now runs 20, 22, 500, and 500 has no descriptor, so the walk ends there before it
  // reaches Throwable.
  Descriptor(k_java_io_IOException)->m_superIndex = 500;
  EXPECT_FALSE(InstanceOf(m_eof.get(), k_java_lang_Throwable));
  EXPECT_EQ(m_log.lines, (Lines{"superClass not found", "stacktrace:"}));
  // The class matches before the broken link is followed, so a damaged chain still answers for the
  // part below the damage.
  EXPECT_TRUE(InstanceOf(m_eof.get(), k_java_io_IOException));

  m_log.lines.clear();
  // The chain now runs 20, 22, 20. The walk has to notice the repeat, or it would never return.
  Descriptor(k_java_io_IOException)->m_superIndex = k_java_io_EOFException;
  EXPECT_FALSE(InstanceOf(m_eof.get(), k_java_lang_Throwable));
  EXPECT_EQ(m_log.lines, (Lines{"superClass chain loops at class 20", "stacktrace:"}));
}

TEST_F(TypeTest, IsSubclassOfIncludesTheClassItself) {
  ClassDescriptor* eof = Descriptor(k_java_io_EOFException);
  ClassDescriptor* throwable = Descriptor(k_java_lang_Throwable);
  EXPECT_TRUE(IsSubclassOf(eof, throwable));
  EXPECT_TRUE(IsSubclassOf(eof, eof));
  EXPECT_TRUE(IsSubclassOf(throwable, Descriptor(k_Object)));
  EXPECT_FALSE(IsSubclassOf(throwable, eof));
  // Interfaces are not related by having neighbouring indexes; each is a subclass of itself but
  // not of the next.
  EXPECT_FALSE(IsSubclassOf(Descriptor(k_java_lang_Runnable), Descriptor(k_java_lang_Runnable + 1)));
  EXPECT_EQ(m_log.lines, Lines{});
  EXPECT_FALSE(IsSubclassOf(nullptr, throwable));
  EXPECT_FALSE(IsSubclassOf(eof, nullptr));
  // A null on either side is logged, with a message and a heading for each of the two calls.
  EXPECT_EQ(m_log.lines.size(), 4u);
}

TEST_F(TypeTest, ClassIsInstanceIsInstanceOf) {
  EXPECT_TRUE(Descriptor(k_java_io_IOException)->isInstance(m_eof.get()));
  EXPECT_FALSE(Descriptor(k_java_lang_RuntimeException)->isInstance(m_eof.get()));
  // This match comes from the object's getInterface, since Runnable is not on the game's
  // superclass chain.
  EXPECT_TRUE(Descriptor(k_java_lang_Runnable)->isInstance(m_game.get()));
  EXPECT_FALSE(Descriptor(k_Object)->isInstance(nullptr));
}

TEST_F(ObjectModelTest, DescriptorsAreFilledInIndexOrderWithARealHeader) {
  for (int32_t i = 0; i < kClassCount; ++i) {
    ClassDescriptor* d = GetClassDescriptor(i);
    ASSERT_EQ(d, Descriptor(i));
    EXPECT_EQ(d->m_classIndex, i);
    EXPECT_STREQ(d->m_name, GetClassName(i));
    EXPECT_EQ(d->m_superIndex, GetSuperclassIndex(i));
    EXPECT_EQ(d->m_pRefOffsets, nullptr);
    EXPECT_EQ(d->m_refCount, 0);
    // The descriptor has an m_classIndex of its own that hides the one in Object. Read through
    // Object, the header gives the class of the descriptor itself, k_Class; read through d, the
    // field gives the class it describes.
    const Object* header = d;
    EXPECT_EQ(header->m_classIndex, k_Class);
    // Unlike the objects from Instance, descriptors are marked as not collectable: they live in
    // the fixture's array, not on the heap.
    EXPECT_EQ(header->m_collectable, 0);
    EXPECT_EQ(header->m_marked, 1);
  }
  // Object ends each chain with a superclass index that has no descriptor.
  EXPECT_EQ(Descriptor(0)->m_superIndex, 0xFEEE);
  // -274 is 0xFEEE read as a signed 16-bit number (65262 - 65536), so both forms have to be
  // refused.
  for (int32_t index : {-1, 113, -274, 0xFEEE}) EXPECT_EQ(GetClassDescriptor(index), nullptr);
}

// A descriptor is the Class object: it must take virtual calls like any object.
TEST_F(ObjectModelTest, DescriptorsAnswerAsClassObjects) {
  ClassDescriptor* d = Descriptor(k_java_lang_Integer);
  EXPECT_EQ(d->getClass(), Descriptor(k_Class));
  EXPECT_TRUE(InstanceOf(d, k_Class));
  EXPECT_TRUE(InstanceOf(d, k_Object));
  // The descriptor of Integer is a Class object, not an Integer.
  EXPECT_FALSE(InstanceOf(d, k_java_lang_Integer));
  EXPECT_TRUE(d->equals(d));
  EXPECT_FALSE(d->equals(Descriptor(0)));
  EXPECT_EQ(d->getInterface(k_java_lang_Runnable), nullptr);
  EXPECT_EQ(d->hashCode(), static_cast<int32_t>(reinterpret_cast<uintptr_t>(d)));
}

// TearDown resets the table a second time after this test, so a reset must also work when no table
// is set.
TEST_F(ObjectModelTest, NothingIsFoundWithoutADescriptorTable) {
  ResetClassDescriptors();
  Instance<TestEof> eof;
  EXPECT_EQ(GetClassDescriptor(0), nullptr);
  EXPECT_EQ(eof->getClass(), nullptr);
  EXPECT_FALSE(InstanceOf(eof.get(), k_Object));
  EXPECT_EQ(FindClassDescriptorByName(u"Object", 6), nullptr);
}

// Dots and underscores are interchangeable, so both spellings of Integer give 37. Otherwise the
// whole name has to match in length, case and full 16-bit units: a prefix, an extra letter, a zero
// unit followed by more text, or a unit with only the right low byte finds nothing.
TEST_F(ObjectModelTest, ForNameMatchesWholeDottedNames) {
  struct Case {
    std::u16string name;
    int32_t expected;  // -1: no class
  };
  const Case kCases[] = {
      {u"java.lang.Integer", 37},
      {u"java.util.Hashtable", 54},
      {u"java.util.Hashtable.Entry", 53},
      {u"java_lang_Integer", 37},
      {u"Object", 0},
      {u"javax.microedition.lcdui.game.GameCanvas", 78},
      {u"SoundSimple", 112},
      {u"java.lang.Int", -1},
      {u"", -1},
      {u"Nope", -1},
      {u"Objec", -1},
      {u"java.lang.IntegerX", -1},
      {u"object", -1},
      {std::u16string(u"Object\0x", 8), -1},
      {u"\u014Fbject", -1},  // low byte 'O'
  };
  for (const Case& c : kCases) {
    ClassDescriptor* d = FindClassDescriptorByName(c.name.data(), static_cast<int32_t>(c.name.size()));
    // Narrowed for the failure message only; the lookup gets the 16-bit units.
    std::string shown(c.name.begin(), c.name.end());
    if (c.expected < 0) {
      EXPECT_EQ(d, nullptr) << shown;
    } else {
      EXPECT_EQ(d, Descriptor(c.expected)) << shown;
    }
  }
  EXPECT_EQ(m_log.lines, Lines{});
}

TEST_F(ObjectModelTest, ForNameRejectsABadLength) {
  EXPECT_EQ(FindClassDescriptorByName(u"Object", -1), nullptr);
  EXPECT_EQ(FindClassDescriptorByName(nullptr, 3), nullptr);
  // Null with length 0 counts as an empty name: it finds nothing but is not logged, unlike null
  // with a length of 3.
  EXPECT_EQ(FindClassDescriptorByName(nullptr, 0), nullptr);
  EXPECT_EQ(m_log.lines, (Lines{"Class.forName: bad name (-1 units)", "stacktrace:",
                                "Class.forName: bad name (3 units)", "stacktrace:"}));
}

std::string Hex(uintptr_t value) {
  std::ostringstream out;
  out << std::hex << value;
  return out.str();
}

TEST(FormatObjectId, WritesClassIndexAndFullAddress) {
  Instance<TestEof> object;
  object->m_classIndex = k_IntArray;
  char text[64];
  int32_t n = FormatObjectId(text, sizeof text, object.get());
  uintptr_t address = reinterpret_cast<uintptr_t>(object.get());
  std::string expected = "Object_id=9 @0x" + Hex(address);
  EXPECT_EQ(std::string(text), expected);
  // The count leaves out the terminator.
  EXPECT_EQ(n, static_cast<int32_t>(expected.size()));
  // A truncated address would fail here: objects live far above 4 GiB.
  EXPECT_EQ(std::strtoull(text + std::strlen("Object_id=9 @0x"), nullptr, 16), address);

  // The class index prints as a signed number, so a freed object shows -274.
  object->m_classIndex = kFreedClassIndex;
  FormatObjectId(text, sizeof text, object.get());
  EXPECT_EQ(std::string(text), "Object_id=-274 @0x" + Hex(address));
}

TEST(FormatObjectId, CutsToCapacityAndHandlesNull) {
  Instance<TestEof> object;
  char text[8];
  // Eight bytes hold seven characters and the terminator. The result is the number written, not
  // the full length that snprintf would report.
  EXPECT_EQ(FormatObjectId(text, sizeof text, object.get()), 7);
  EXPECT_STREQ(text, "Object_");
  // One byte has room for the terminator alone; with a capacity of 0 not even that may be written.
  EXPECT_EQ(FormatObjectId(text, 1, object.get()), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(FormatObjectId(text, 0, object.get()), 0);
  EXPECT_EQ(FormatObjectId(nullptr, 8, object.get()), 0);
  EXPECT_EQ(FormatObjectId(text, sizeof text, nullptr), 4);
  EXPECT_STREQ(text, "null");
}

TEST_F(ObjectModelTest, CloneLogsWithTheStackTraceAndGivesNull) {
  Instance<TestEof> object;
  EXPECT_EQ(object->clone(), nullptr);
  EXPECT_EQ(m_log.lines, (Lines{"clone", "stacktrace:"}));

  m_log.lines.clear();
  PushTraceName("cGame.updateFrame");
  PushTraceName("Entity.copy");
  EXPECT_EQ(object->clone(), nullptr);
  PopTraceName();
  PopTraceName();
  // Trace names print newest first, so the innermost call leads. The first clone had no names
  // pushed and logged the heading alone.
  EXPECT_EQ(m_log.lines, (Lines{"clone", "stacktrace:", "Entity.copy", "cGame.updateFrame"}));
}

TEST(ObjectDefaults, IdentityEqualsAddressHashAndNoInterfaces) {
  Instance<Object> a;
  Instance<Object> b;
  EXPECT_TRUE(a->equals(a.get()));
  EXPECT_FALSE(a->equals(b.get()));
  EXPECT_FALSE(a->equals(nullptr));
  uintptr_t address = reinterpret_cast<uintptr_t>(a.get());
  // Compared without sign, because the low half of an address can set the top bit and make the
  // int32_t hash negative.
  EXPECT_EQ(static_cast<uint32_t>(a->hashCode()), static_cast<uint32_t>(address & 0xFFFFFFFFu));
  for (int32_t index : {0, 42, 108, 111}) EXPECT_EQ(a->getInterface(index), nullptr);
  // The default finalize must leave the header as it was, which the next three checks confirm.
  a->finalize();
  EXPECT_EQ(a->m_classIndex, k_Object);
  EXPECT_EQ(a->m_collectable, 1);
  EXPECT_EQ(a->m_marked, 1);
}

}  // namespace
}  // namespace object_model_test
