/*
 * Turns one macro table into the constants that number, name and relate the classes.
 * CVL_CLASS_REGISTRY takes the name of another macro and applies it to each row, so every
 * expansion picks the columns it needs: the enum below uses index and name, while
 * class_registry.cpp uses the names for kClassNameList and the superclasses for kSuperclassTable.
 * A class index is therefore also a position in both arrays, and InitClassDescriptors relies on
 * that when it walks them side by side. Adding a class means adding its row and raising
 * kClassCount in the same change.
 */
#pragma once
// The registry of the 113 classes: index, name and superclass of each, kept as
// one table so that the index enum, the name list and the superclass table can
// never disagree. Interfaces are ordinary rows with Object as superclass; that a
// class implements one is told only by its getInterface.

#include <cstdint>

// Must equal the number of rows; class_registry.cpp asserts this at compile time. It sizes
// kSuperclassTable and bounds the index look-ups, so 112 is the last index accepted and 113 gives
// null from GetClassName. It also limits the superclass walk in IsSubclassOf: a chain without a
// cycle can't visit more classes than there are, so reaching this many steps proves a loop.
// kNoSuperclass lies far above it and can't be mistaken for a row.
constexpr int32_t kClassCount = 113;
// Superclass of Object (and the class index the collector writes into a freed
// object's header, read back as int16 -274).
constexpr int32_t kNoSuperclass = 0xFEEE;

// X(index, registry name, superclass) in index order.
#define CVL_CLASS_REGISTRY(X) \
  X(0, Object, kNoSuperclass) \
  X(1, Class, k_Object) \
  X(2, String, k_Object) \
  X(3, StringBuffer, k_Object) \
  X(4, ObjectArray, k_Object) \
  X(5, BoolArray, k_Object) \
  X(6, ByteArray, k_Object) \
  X(7, CharArray, k_Object) \
  X(8, ShortArray, k_Object) \
  X(9, IntArray, k_Object) \
  X(10, Long64Array, k_Object) \
  X(11, FloatArray, k_Object) \
  X(12, DoubleArray, k_Object) \
  X(13, com_velmora_util_AudioClip, k_Object) \
  X(14, com_sun_cldc_i18n_uclc_DefaultCaseConverter, k_Object) \
  X(15, java_io_ByteArrayInputStream, k_java_io_InputStream) \
  X(16, java_io_ByteArrayOutputStream, k_java_io_OutputStream) \
  X(17, java_io_ConsoleOutputStream, k_java_io_OutputStream) \
  X(18, java_io_DataInputStream, k_java_io_InputStream) \
  X(19, java_io_DataOutputStream, k_java_io_OutputStream) \
  X(20, java_io_EOFException, k_java_io_IOException) \
  X(21, java_io_InputStream, k_Object) \
  X(22, java_io_IOException, k_java_lang_Exception) \
  X(23, java_io_OutputStream, k_Object) \
  X(24, java_io_PrintStream, k_java_io_OutputStream) \
  X(25, java_io_UTFDataFormatException, k_java_io_IOException) \
  X(26, java_lang_ArithmeticException, k_java_lang_RuntimeException) \
  X(27, java_lang_ArrayIndexOutOfBoundsException, k_java_lang_IndexOutOfBoundsException) \
  X(28, java_lang_Boolean, k_Object) \
  X(29, java_lang_Character, k_Object) \
  X(30, java_lang_ClassNotFoundException, k_java_lang_Exception) \
  X(31, java_lang_Error, k_java_lang_Throwable) \
  X(32, java_lang_Exception, k_java_lang_Throwable) \
  X(33, java_lang_Float, k_Object) \
  X(34, java_lang_IllegalArgumentException, k_java_lang_RuntimeException) \
  X(35, java_lang_IllegalStateException, k_java_lang_RuntimeException) \
  X(36, java_lang_IndexOutOfBoundsException, k_java_lang_RuntimeException) \
  X(37, java_lang_Integer, k_Object) \
  X(38, java_lang_InterruptedException, k_java_lang_Exception) \
  X(39, java_lang_Long, k_Object) \
  X(40, java_lang_Math, k_Object) \
  X(41, java_lang_NullPointerException, k_java_lang_RuntimeException) \
  X(42, java_lang_Runnable, k_Object) \
  X(43, java_lang_Runtime, k_Object) \
  X(44, java_lang_RuntimeException, k_java_lang_Exception) \
  X(45, java_lang_StringDecoder, k_Object) \
  X(46, java_lang_System, k_Object) \
  X(47, java_lang_Thread, k_Object) \
  X(48, java_lang_Throwable, k_Object) \
  X(49, java_util_Calendar, k_Object) \
  X(50, java_util_CalendarImpl, k_java_util_Calendar) \
  X(51, java_util_Date, k_Object) \
  X(52, java_util_EmptyStackException, k_java_lang_RuntimeException) \
  X(53, java_util_Hashtable_Entry, k_Object) \
  X(54, java_util_Hashtable, k_Object) \
  X(55, java_util_Random, k_Object) \
  X(56, java_util_Stack, k_java_util_Vector) \
  X(57, java_util_TimeZone, k_Object) \
  X(58, java_util_TimeZoneImpl, k_java_util_TimeZone) \
  X(59, java_util_Vector, k_Object) \
  X(60, javax_microedition_io_Connection, k_Object) \
  X(61, javax_microedition_io_ConnectionNotFoundException, k_java_io_IOException) \
  X(62, javax_microedition_io_Connector, k_Object) \
  X(63, javax_microedition_io_ContentConnection, k_Object) \
  X(64, javax_microedition_io_File, k_Object) \
  X(65, javax_microedition_io_HttpConnection, k_Object) \
  X(66, javax_microedition_io_InputConnection, k_Object) \
  X(67, javax_microedition_io_OutputConnection, k_Object) \
  X(68, javax_microedition_io_ResourceInputStream, k_java_io_InputStream) \
  X(69, javax_microedition_io_StreamConnection, k_Object) \
  X(70, javax_microedition_lcdui_Canvas, k_javax_microedition_lcdui_Displayable) \
  X(71, javax_microedition_lcdui_Command, k_Object) \
  X(72, javax_microedition_lcdui_CommandListener, k_Object) \
  X(73, javax_microedition_lcdui_Display, k_Object) \
  X(74, javax_microedition_lcdui_Displayable, k_Object) \
  X(75, javax_microedition_lcdui_Font, k_Object) \
  X(76, javax_microedition_lcdui_Graphics, k_Object) \
  X(77, javax_microedition_lcdui_Image, k_Object) \
  X(78, javax_microedition_lcdui_game_GameCanvas, k_javax_microedition_lcdui_Canvas) \
  X(79, javax_microedition_lcdui_game_Sprite, k_Object) \
  X(80, javax_microedition_media_Control, k_Object) \
  X(81, javax_microedition_media_Controllable, k_Object) \
  X(82, javax_microedition_media_Manager, k_Object) \
  X(83, javax_microedition_media_MediaException, k_java_lang_Exception) \
  X(84, javax_microedition_media_Player, k_Object) \
  X(85, javax_microedition_media_PlayerListener, k_Object) \
  X(86, javax_microedition_media_control_VolumeControl, k_Object) \
  X(87, javax_microedition_midlet_MIDlet, k_Object) \
  X(88, javax_microedition_rms_InvalidRecordIDException, k_javax_microedition_rms_RecordStoreException) \
  X(89, javax_microedition_rms_RecordComparator, k_Object) \
  X(90, javax_microedition_rms_RecordEnumeration, k_Object) \
  X(91, javax_microedition_rms_RecordEnumerationImpl, k_Object) \
  X(92, javax_microedition_rms_RecordFilter, k_Object) \
  X(93, javax_microedition_rms_RecordListener, k_Object) \
  X(94, javax_microedition_rms_RecordStore, k_Object) \
  X(95, javax_microedition_rms_RecordStoreException, k_java_lang_Exception) \
  X(96, javax_microedition_rms_RecordStoreFullException, k_javax_microedition_rms_RecordStoreException) \
  X(97, javax_microedition_rms_RecordStoreNotFoundException, k_javax_microedition_rms_RecordStoreException) \
  X(98, javax_microedition_rms_RecordStoreNotOpenException, k_javax_microedition_rms_RecordStoreException) \
  X(99, ASprite, k_Object) \
  X(100, cGame, k_CvLib) \
  X(101, Entity, k_Object) \
  X(102, CvLib, k_javax_microedition_lcdui_Canvas) \
  X(103, CvLibConfiguration, k_Object) \
  X(104, CvLibPathFinding, k_Object) \
  X(105, CvLibPlayer, k_Object) \
  X(106, CorvThorn, k_javax_microedition_midlet_MIDlet) \
  X(107, IArcadeAmmo, k_Object) \
  X(108, IDefines, k_Object) \
  X(109, Vexo, k_Object) \
  X(110, VexoConfig, k_Object) \
  X(111, IMenus, k_Object) \
  X(112, SoundSimple, k_Object)

// The int16_t base holds 0 to 112 with room to spare, but not kNoSuperclass, which is 65262 and so
// stays a separate int32_t constant instead of an enumerator. The enum is unscoped, so a value
// such as k_Class converts to int32_t without a cast and can be passed straight to
// GetClassDescriptor or InstanceOf.
enum ClassIndex : int16_t {
// Row X(2, String, k_Object) becomes "k_String = 2,". The superclass column is dropped here on
// purpose: row 15 names k_java_io_InputStream, which is row 21 and does not exist yet at that
// point of the enum. The superclass table can use the column because it is expanded after the enum
// is complete, so rows may name a superclass that comes later.
#define CVL_CLASS_ENUM(index, name, super) k_##name = index,
  // Values come from the index column, not from counting, so a misplaced row keeps its enum value
  // while its name and superclass move. If rows 3 and 4 were swapped, k_StringBuffer would still
  // be 3 but position 3 of the name list would read ObjectArray. RowsAreInIndexOrder finds index 4
  // at position 3 and stops the build.
  CVL_CLASS_REGISTRY(CVL_CLASS_ENUM)
#undef CVL_CLASS_ENUM
};

// "Object\0Class\0String\0..." in index order, each name NUL-terminated.
extern const char kClassNameList[];
// Superclass index of each class, kNoSuperclass for Object.
extern const int32_t kSuperclassTable[kClassCount];

// The registry name of a class, or null outside 0..112.
const char* GetClassName(int32_t classIndex);
// The superclass index, or kNoSuperclass for Object and outside 0..112.
int32_t GetSuperclassIndex(int32_t classIndex);
