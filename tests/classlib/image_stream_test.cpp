// Images from streams and named resources: the bytes are collected in chunks
// while the stream says more are available, an exception from the stream
// reaches the caller, streams that keep claiming bytes they never give end the
// loop, and a missing resource gives null instead of a call on no stream.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "classlib/java_io/byte_array_input_stream.h"
#include "classlib/java_io/input_stream.h"
#include "classlib/support/throw_new.h"
#include "classlib/javax_microedition_io/resource_input_stream.h"
#include "classlib/lcdui_test_support.h"
#include "platform/host/path_mapper.h"

namespace lcdui_test {
namespace {

using util_test::Caught;
using util_test::Describe;
using util_test::Thrown;
using util_test::Value;

// A noisy 24 x 24 RGB image: its PNG is well over one 512-byte chunk.
Png NoisePng() {
  Png p{24, 24, PNG_COLOR_TYPE_RGB, {}};
  uint32_t seed = 12345;
  for (int32_t i = 0; i < 24 * 24 * 3; ++i) {
    seed = seed * 1103515245u + 12345u;
    p.samples.push_back(static_cast<uint8_t>(seed >> 16));
  }
  return p;
}

uint16_t Expected565(const Png& p, int32_t x, int32_t y) {
  const uint8_t* s = p.samples.data() + (y * p.width + x) * 3;
  return render::ToRGB565(0xFF000000u | (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2]);
}

// Claims bytes and then misbehaves: gives none, or throws.
class ClaimingStream final : public java_io_InputStream {
 public:
  using java_io_InputStream::read;
  MayThrow<int32_t> available() override {
    if (m_throwInAvailable) return ThrowNew<java_io_IOException>(nullptr);
    return 100;
  }
  MayThrow<int32_t> read(ByteArray*, int32_t, int32_t) override {
    if (m_throwInRead) return ThrowNew<java_io_IOException>(nullptr);
    return m_result;
  }
  int32_t m_result;
  uint8_t m_throwInAvailable;
  uint8_t m_throwInRead;
};

class ImageStreamTest : public LcduiTest {};

TEST_F(ImageStreamTest, BytesAreCollectedInChunksThenDecoded) {
  const Png png = NoisePng();
  const Bytes encoded = EncodePng(png);
  ASSERT_GT(encoded.size(), 1024u);
  ByteArray* data = ByteArrayOf(encoded);
  java_io_ByteArrayInputStream* stream = NewByteArrayInputStream(data);
  Image* image = Value(Image::createImage_stream(stream));
  EXPECT_EQ(Describe(Caught()), "nothing thrown");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 24);
  EXPECT_EQ(image->getHeight(), 24);
  EXPECT_FALSE(image->isMutable());
  for (int32_t y : {0, 11, 23}) {
    for (int32_t x : {0, 7, 23}) EXPECT_EQ(UnitAt(image, x, y), Expected565(png, x, y)) << x << "," << y;
  }
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ImageStreamTest, StreamsThatNeverDeliverEndTheLoop) {
  for (int32_t result : {-1, 0}) {
    ClaimingStream* stream = New<ClaimingStream>();
    stream->m_result = result;
    Image* image = Value(Image::createImage_stream(stream));
    EXPECT_EQ(Describe(Caught()), "nothing thrown") << result;
    ASSERT_NE(image, nullptr) << result;
    EXPECT_EQ(image->getWidth(), 0) << result;
    EXPECT_EQ(log.Take(), Logged({"PNG: no image header in 0 bytes"})) << result;
  }
}

TEST_F(ImageStreamTest, StreamExceptionsReachTheCaller) {
  for (bool inAvailable : {true, false}) {
    ClaimingStream* stream = New<ClaimingStream>();
    stream->m_throwInAvailable = inAvailable;
    stream->m_throwInRead = !inAvailable;
    EXPECT_EQ(Value(Image::createImage_stream(stream)), nullptr);
    EXPECT_EQ(Describe(Caught()), Thrown(k_java_io_IOException, "<null>")) << inAvailable;
  }
  EXPECT_EQ(Value(Image::createImage_stream(nullptr)), nullptr);
  EXPECT_EQ(Describe(Caught()), "nothing thrown");
  EXPECT_EQ(log.Take(), Logged({"createImage stream null"}));
}

// Named resources, served from a real installation folder: a name ending in
// ".bar" is a loose file there.
class ImageResourceTest : public ImageStreamTest {
 protected:
  void SetUp() override {
    ImageStreamTest::SetUp();
    char name[] = "/tmp/cvl-images-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    m_folder = name;
    SetInstallFolder(m_folder);
    javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
  }
  void TearDown() override {
    javax_microedition_io_ResourceInputStream::unloadArchiveIndex();
    ImageStreamTest::TearDown();  // finalizers close what is still open
    SetInstallFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  void Put(const std::string& name, const Bytes& bytes) {
    std::ofstream(m_folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string m_folder;
};

TEST_F(ImageResourceTest, NamedResourceIsDecoded) {
  const Png png = NoisePng();
  Put("noise.bar", EncodePng(png));
  Image* image = Value(Image::createImage_name(Str(u"noise.bar")));
  EXPECT_EQ(Describe(Caught()), "nothing thrown");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getWidth(), 24);
  EXPECT_EQ(UnitAt(image, 5, 9), Expected565(png, 5, 9));
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(ImageResourceTest, MissingResourceGivesNull) {
  EXPECT_EQ(Value(Image::createImage_name(Str(u"absent.png"))), nullptr);
  EXPECT_EQ(Describe(Caught()), "nothing thrown");
  // The archive reports its own absence first; the image's line comes last.
  Lines lines = log.Take();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "createImage: no resource absent.png");
  EXPECT_EQ(lines.back(), "stacktrace:");
}

}  // namespace
}  // namespace lcdui_test
