// The builder's sprites and fonts: descriptions and sheets turned into
// sprite data in every pixel encoding and palette format and as a PNG sheet,
// read back by the game's reader equal to their sources; fonts with their
// character maps; and descriptions that break a reader's rule refused with
// their file and line.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content_sprite_build.h"
#include "framework/sprite_data_reader.h"
#include "framework/sprite_pixel_codec.h"
#include "tools/archive_builder/formats/sprite_names.h"
#include "tools/archive_builder/formats/sprite_source.h"
#include "tools/archive_builder/formats/sprite_writer.h"

namespace {

namespace fs = std::filesystem;
using sprite_format::SpriteLayout;

// RGBA sheets written by libpng's own writer, in a folder per test.
class SpriteBuilderTest : public ::testing::Test {
 protected:
  // The process id and the test's name make the folder unique, so tests running side by side do
  // not overwrite each other's sheets.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("sprite_builder_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // The order of the colours matters: index 0 is the transparent colour, then red is 1, green 2,
    // blue 3 and white 4. The palette checks below rely on it.
    WriteText("palette.txt",
              "# test colours\ncolour red 0xF80000\ncolour green 0x00FC00\ncolour blue 0x0000F8\n"
              "colour white 0xF8FCF8\n");
  }
  void TearDown() override { fs::remove_all(dir); }

  void WriteText(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

  // rows of characters: r g b w, '.' transparent.
  void WriteSheet(const std::string& name, const std::vector<std::string>& rows) {
    // libpng's simplified writer needs the structure zeroed and its version set before the call.
    // The width comes from the first row, so there must be at least one row and all rows must be
    // equally long.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rows[0].size());
    image.height = static_cast<png_uint_32>(rows.size());
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px;
    for (const std::string& row : rows) {
      for (char c : row) {
        // The four letters give exactly the colours of palette.txt. For the refused cases, x is a
        // colour missing from the palette and h is black at half alpha.
        const uint32_t rgb = c == 'r' ? 0xF80000 : c == 'g' ? 0x00FC00 : c == 'b' ? 0x0000F8 : c == 'w' ? 0xF8FCF8
                             : c == 'x' ? 0x123456 : 0;
        px.insert(px.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                             static_cast<uint8_t>(rgb), static_cast<uint8_t>(c == '.' ? 0 : c == 'h' ? 128 : 255)});
      }
    }
    // The row stride 0 means tightly packed rows. A failed ASSERT leaves only this helper; the
    // test that called it carries on.
    ASSERT_TRUE(png_image_write_to_file(&image, (dir / name).string().c_str(), 0, px.data(), 0, nullptr));
  }

  // Parses, then builds, and stops at the first stage that fails, with the reasons in d. The name
  // t.sprite exists only for the messages, while the sheet and palette named in the text are
  // looked up in dir.
  bool Build(const std::string& description, SpriteBuild* out, Diagnostics* d) {
    SpriteSource source;
    if (!ParseSpriteSource(description, "t.sprite", &source, d)) return false;
    return BuildSprite(source, dir, out, d);
  }

  fs::path dir;
};

// Module square takes the left four columns, and bar the two b pixels at column 5, rows 1 and 2.
// Column 4 is transparent throughout.
const std::vector<std::string> kSheet = {
    "rrgg..",
    "rrgg.b",
    "wwbb.b",
};

// Modules, a mirrored and a turned piece, a nested frame, a hit rectangle and
// an animation, in every pixel form and palette format.
std::string Description(const std::string& pixels, const std::string& format) {
  // Frame one's bounds are left to the builder and frame two's are given. The pieces are numbered
  // through both frames: square 0, bar 1, the nested frame 2, box 3.
  return "sheet sheet.png\nmaster palette.txt\npixels " + pixels + "\nformat " + format +
         "\npalette swapped red=blue blue=red\n"
         "module square image 0 0 4 3\nmodule bar image 5 1 1 2\nmodule box fill 0x80FF0000 3 2\n"
         "frame one\npiece square 0 -3\npiece bar -1 -2 xr\n"
         "frame two 0 0 10 10\nnest one 2 0\npiece box 0 0\nhit -1 -2 3 4\n"
         "animation walk\nstep one 2\nstep two 3 4 -5 y\n";
}

TEST_F(SpriteBuilderTest, EveryPixelFormAndPaletteFormatReadsBackAsDrawn) {
  WriteSheet("sheet.png", kSheet);
  // Every encoding is combined with every format, 24 builds in all, and the expected layout is the
  // same for each.
  for (const char* pixels : {"auto", "4bit", "8bit", "rle", "runs", "packed"}) {
    for (const char* format : {"0x8888", "0x4444", "0x5515", "0x6505"}) {
      Diagnostics d;
      SpriteBuild out;
      ASSERT_TRUE(Build(Description(pixels, format), &out, &d)) << pixels << " " << format << "\n" << d.Text();
      SpriteLayout s;
      std::string problem;
      ASSERT_TRUE(sprite_format::ReadSpriteData(out.data.data(), out.data.size(), 0, &s, &problem)) << problem;
      EXPECT_EQ(s.flags, 0x1000000 | 0x8000);
      ASSERT_EQ(s.modules.size(), 3u);
      EXPECT_EQ(s.modules[2].kind, sprite_format::kKindFillRect);
      EXPECT_EQ(static_cast<uint32_t>(s.modules[2].colour), 0x80FF0000u);
      ASSERT_EQ(s.frames.size(), 2u);
      // The letters x and r of the bar piece give 1 and 4. The animation step's y below gives 2.
      EXPECT_EQ(s.fmodules[1].flags, 1 | 4);
      EXPECT_EQ(s.fmodules[2].flags, 0x10);
      EXPECT_EQ(s.fmodules[2].x, 2);
      // x, y, width and height around both pieces. The square covers x 0 to 4 and y -3 to 0; the
      // bar, turned from 1 x 2 to 2 x 1, starts at x -1. Together they span x -1 to 4 and y -3 to
      // 0, so 5 wide and 3 high.
      EXPECT_EQ(std::vector<int16_t>(s.bounds.begin(), s.bounds.begin() + 4), (std::vector<int16_t>{-1, -3, 5, 3}));
      EXPECT_EQ(std::vector<int16_t>(s.bounds.begin() + 4, s.bounds.end()), (std::vector<int16_t>{0, 0, 10, 10}));
      EXPECT_EQ(s.rects, (std::vector<int16_t>{-1, -2, 3, 4}));
      ASSERT_EQ(s.aframes.size(), 2u);
      EXPECT_EQ(s.aframes[1].time, 3);
      EXPECT_EQ(s.aframes[1].y, -5);
      EXPECT_EQ(s.aframes[1].flags, 2);
      // The sheet's own colours are palette 0, and the swapped one is palette 1.
      EXPECT_EQ(s.paletteCount, 2);
      EXPECT_EQ(s.colourCount, 5);  // transparent, then the master's order
      // Module 0 (r r g g / r r g g / w w b b) through palette 1 has red and
      // blue swapped.
      const auto decode = [&](int32_t palette) {
        const size_t at = static_cast<size_t>(s.moduleDataOffset[0]);
        // A module's pixel data ends where the next module's begins, so module 1's offset gives
        // the length of module 0. The palettes lie one after another, so palette 1 starts
        // colourCount entries in.
        sprite_format::PixelSource source{s.pixelEncoding, s.pixelData.data() + at,
                                          static_cast<size_t>(s.moduleDataOffset[1]) - at,
                                          s.colours.data() + palette * s.colourCount, s.colourCount, s.indexBits,
                                          s.indexMask};
        std::vector<uint32_t> px(12);
        sprite_format::DecodeModulePixels(source, 4, 3, px.data());
        return px;
      };
      // Pixel 0 is red, pixel 2 green and pixel 10 (row 2, column 2 of four) blue. Comparing one
      // palette's result with the other's needs no expected colour value for each format.
      const std::vector<uint32_t> p0 = decode(0), p1 = decode(1);
      EXPECT_EQ(p0[0] >> 24, 0xFFu);
      EXPECT_EQ(p1[0], p0[10]) << pixels << " " << format;
      EXPECT_EQ(p1[10], p0[0]);
      EXPECT_EQ(p1[2], p0[2]);
      // Without this, a decoder that gave every pixel the same colour would pass the three
      // comparisons above.
      EXPECT_NE(p0[0], p0[10]);
    }
  }
}

TEST_F(SpriteBuilderTest, AutoPicksTheSmallestEncoding) {
  WriteSheet("sheet.png", kSheet);
  struct Case {
    std::vector<std::string> sheet;
    int32_t encoding;
  };
  // Sixteen equal pixels make long runs. Alternating pixels have no runs, but red and transparent
  // fit in one bit each. Four colours and the transparent one make five, too many for one bit.
  const Case cases[] = {
      {{"rrrrrrrr", "rrrrrrrr"}, sprite_format::kEncodingPackedRle},
      {{"r.r.r.r.", ".r.r.r.r"}, sprite_format::kEncoding1Bit},
      {{"rgbwrgbw", "wbgrwbgr"}, sprite_format::kEncoding4Bit},
  };
  for (const Case& c : cases) {
    WriteSheet("s.png", c.sheet);
    Diagnostics d;
    SpriteBuild out;
    // There is no pixels record here, so the choice of encoding is left to the builder.
    ASSERT_TRUE(Build("sheet s.png\nmaster palette.txt\nmodule m image 0 0 8 2\n", &out, &d)) << d.Text();
    SpriteLayout s;
    std::string problem;
    ASSERT_TRUE(sprite_format::ReadSpriteData(out.data.data(), out.data.size(), 0, &s, &problem));
    EXPECT_EQ(s.pixelEncoding, c.encoding) << c.sheet[0];
  }
}

TEST_F(SpriteBuilderTest, PngSheetWithSwappedPalettes) {
  WriteSheet("sheet.png", kSheet);
  Diagnostics d;
  SpriteBuild out;
  ASSERT_TRUE(Build("sheet sheet.png\nmaster palette.txt\npixels png\npalette a red=white\npalette b green=red\n"
                    "module square image 0 0 4 3\nmodule bar image 5 1 1 2\nframe f\npiece bar 0 0\n",
                    &out, &d))
      << d.Text();
  SpriteLayout s;
  std::string problem;
  ASSERT_TRUE(sprite_format::ReadSpriteData(out.data.data(), out.data.size(), 0, &s, &problem)) << problem;
  EXPECT_EQ(s.flags, 0x20000000 | 0x20);
  EXPECT_TRUE(s.hasPngSheet);
  EXPECT_EQ(s.paletteCount, 3);
  EXPECT_EQ(s.colourCount, 5);
  // In this form a module is a place on the PNG sheet, so it keeps the position given in the
  // description.
  EXPECT_EQ(s.modules[1].x, 5);
  EXPECT_EQ(s.modules[1].y, 1);
  // Palette 1's PLTE: transparent, red -> white, green, blue, white.
  const size_t block = static_cast<size_t>(sprite_format::PngBlockBytes(5));
  const std::vector<uint8_t> plte(s.pngBlocks.begin() + block, s.pngBlocks.begin() + block + 15);
  EXPECT_EQ(plte, (std::vector<uint8_t>{0, 0, 0, 0xF8, 0xFC, 0xF8, 0, 0xFC, 0, 0, 0, 0xF8, 0xF8, 0xFC, 0xF8}));
  // The 15 colour bytes are followed by 4 others, so the alpha values start at 19, one for each of
  // the five colours. Only colour 0 is transparent.
  const std::vector<uint8_t> trns(s.pngBlocks.begin() + block + 19, s.pngBlocks.begin() + block + 24);
  EXPECT_EQ(trns, (std::vector<uint8_t>{0, 255, 255, 255, 255}));
}

TEST_F(SpriteBuilderTest, FontMetricsGlyphFramesAndTheCharacterMap) {
  WriteSheet("font.png", {"w.ww", "w.ww", "w..."});
  Diagnostics d;
  SpriteBuild out;
  ASSERT_TRUE(Build("sheet font.png\nmaster palette.txt\nfont 3 1 2 2\n"
                    "glyph \"?\" 0 0 1 3 2\nglyph \" \" 0 0 0 0 3\nglyph \"a\" 2 0 2 2 3 0 -2\nglyph \"c\" 0 0 1 3 2\n",
                    &out, &d))
      << d.Text();
  SpriteLayout s;
  std::string problem;
  ASSERT_TRUE(sprite_format::ReadSpriteData(out.data.data(), out.data.size(), 0, &s, &problem)) << problem;
  // The metrics take frame 0 and the glyphs follow in the order written: the question mark is 1,
  // the space 2, a 3 and c 4.
  ASSERT_EQ(s.frames.size(), 5u);
  // Frame 0: the metrics at y -3, 1 and 3.
  EXPECT_EQ(s.fmodules[0].y, -3);
  EXPECT_EQ(s.fmodules[1].y, 1);
  EXPECT_EQ(s.fmodules[2].y, 3);
  // Frame 3 ('a'): the advance marker, then its image from the pen.
  const sprite_format::FrameRecord& a = s.frames[3];
  EXPECT_EQ(a.moduleCount, 2);
  // The marker's x is the glyph's advance, 3 for the letter a.
  EXPECT_EQ(s.fmodules[a.firstModule].x, 3);
  EXPECT_EQ(s.fmodules[a.firstModule + 1].y, -2);
  EXPECT_EQ(s.frames[2].moduleCount, 1);  // the space has only its marker
  // Two buckets: ' ' (32) and 'a' (97) ... '?' (63) and 'c' (99) share bucket 1.
  EXPECT_EQ(out.charMap, (std::vector<int16_t>{2, 32, 2, 63, 1, 1, 2, 97, 3, 99, 4}));
  std::vector<uint8_t> array;
  EncodeShortArray({2, -1}, &array);
  // After one lead byte come the count and the values, each as two bytes with the low one first;
  // -1 becomes 0xFF, 0xFF.
  EXPECT_EQ(array, (std::vector<uint8_t>{0x19, 0x02, 0x00, 0x02, 0x00, 0xFF, 0xFF}));
}

TEST_F(SpriteBuilderTest, NamedFramesAndAnimationsForTheCode) {
  // The sheet f.png is not written anywhere in this test: naming the frames needs only the
  // descriptions. Metrics and two glyphs take frames 0 to 2, so icon is 3, while animations are
  // numbered apart from 0.
  WriteText("font.sprite", "sheet f.png\nfont 3 1 1\nglyph \"?\" 0 0 1 1 2\nglyph \" \" 0 0 0 0 2\n"
                           "frame icon\nanimation blink\nstep icon 1\n");
  WriteText("ui.sprite", "frame a\nframe b\nanimation x\nanimation y\n");
  Diagnostics d;
  std::string header;
  ASSERT_TRUE(GenerateSpriteNamesHeader("# sprites\nsprite Font font.sprite\nsprite Ui ui.sprite\n", "sprites.txt",
                                        dir, &header, &d))
      << d.Text();
  for (const char* line : {"constexpr int32_t kFrame_Font_Metrics = 0;", "constexpr int32_t kFrame_Font_icon = 3;",
                           "constexpr int32_t kAnim_Font_blink = 0;", "constexpr int32_t kFrame_Ui_b = 1;",
                           "constexpr int32_t kAnim_Ui_y = 1;"}) {
    EXPECT_NE(header.find(line), std::string::npos) << line << "\n" << header;
  }
  EXPECT_FALSE(GenerateSpriteNamesHeader("sprite Ui ui.sprite\nsprite Ui ui.sprite\nsprite 9 x\n", "sprites.txt",
                                         dir, &header, &d));
  // Both faults are reported in one pass. The whole list is compared, so it also shows that the
  // successful call before left no message in d.
  EXPECT_EQ(d.lines(), (std::vector<std::string>{"sprites.txt:2: error: sprite Ui is named twice",
                                                 "sprites.txt:3: error: a sprite line is: sprite NAME FILE"}));
}

TEST_F(SpriteBuilderTest, DescriptionsAReaderWouldTripOnAreRefusedWithTheirLine) {
  // The two bad pixels sit in column 6, so only the cases whose module reaches that column meet
  // them.
  WriteSheet("sheet.png", {"rrgg..x", "rrgg.bh"});
  const std::string head = "sheet sheet.png\nmaster palette.txt\n";
  struct Case {
    std::string text;
    std::string error;
  };
  // Several cases lie one step past a limit: offset 128, duration 128, width 256. A nested frame
  // must be defined above its use, which also rules out frames that nest each other in a circle.
  // An animation whose steps all last 0 is reported at the animation's line, not at a step's.
  const Case cases[] = {
      {head + "module m image 4 0 4 2\n", "t.sprite:3: error: module m lies outside the 7 x 2 sheet"},
      {head + "module m image 0 0 7 1\n", "t.sprite:3: error: sheet.png (6, 0): colour 0x123456 is not in palette.txt"},
      {head + "module m image 6 1 1 1\n", "t.sprite:3: error: sheet.png (6, 1): partly transparent pixel"},
      {head + "module m image 0 0 2 2\nframe f\npiece m 128 0\n", "t.sprite:5: error: piece offsets are -128 to 127"},
      {head + "module m image 0 0 2 2\nframe f\npiece n 0 0\n", "t.sprite:5: error: no module n"},
      {head + "frame f\nnest g 0 0\nframe g\n", "t.sprite:4: error: nest names no frame defined above: g"},
      {head + "module m image 0 0 2 2\nframe f\npiece m 0 0\nanimation a\nstep f 128\n",
       "t.sprite:7: error: a step lasts 0 to 127 time units"},
      {head + "module m image 0 0 2 2\nframe f\npiece m 0 0\nanimation a\nstep f 0\nstep f 0\n",
       "t.sprite:6: error: an animation needs a step that lasts; these all last 0"},
      {head + "module m image 0 0 2 2\nanimation a\nstep g 1\n", "t.sprite:5: error: no frame g"},
      {head + "pixels 1bit\nmodule m image 0 0 4 2\n", "t.sprite:3: error: pixels 1bit cannot hold 3 colours"},
      {head + "module m fill 0xFF000000 256 1\n", "t.sprite:3: error: module sizes are 0 to 255"},
      {head + "module m image 0 0 1 1\nmodule m image 0 0 1 1\n", "t.sprite:4: error: the name is used twice"},
      {head + "sprite m\n", "t.sprite:3: error: unknown record (sheet, master, pixels, format, palette, module, "
                            "frame, piece, nest, hit, animation, step, font, glyph)"},
      {head + "piece m 0 0\n", "t.sprite:3: error: piece and nest belong to a frame"},
      {head + "palette p red=pink\nmodule m image 0 0 1 1\n",
       "t.sprite:3: error: swap red=pink names a colour that is not in palette.txt"},
      {head + "font 7 2 1\nglyph \"a\" 0 0 1 1 2\n",
       "t.sprite:3: error: a font needs glyphs, the first one its fallback, and one for ' '"},
      {"module m image 0 0 1 1\n", "t.sprite:1: error: image modules need a sheet record"},
  };
  for (const Case& c : cases) {
    Diagnostics d;
    SpriteBuild out;
    EXPECT_FALSE(Build(c.text, &out, &d)) << c.text;
    ASSERT_FALSE(d.lines().empty()) << c.text;
    // Only the first message is compared, so faults that follow from it do not matter here.
    EXPECT_EQ(d.lines()[0], c.error) << c.text;
  }
  // Seventeen palettes, and a module of more pixels than the shared buffer.
  std::string many = head + "module m image 0 0 1 1\n";
  for (int32_t i = 0; i < 16; ++i) many += "palette p" + std::to_string(i) + " red=green\n";
  // 200 x 20 is 4000 pixels, above the 3780 a module may hold, though each side is within the
  // limit of 255.
  WriteSheet("big.png", std::vector<std::string>(20, std::string(200, 'r')));
  const Case limits[] = {
      {many, "t.sprite:19: error: more than 16 palettes"},
      {"sheet big.png\nmaster palette.txt\nmodule m image 0 0 200 20\n",
       "t.sprite:3: error: a palette module holds at most 3780 pixels"},
  };
  for (const Case& c : limits) {
    Diagnostics d;
    SpriteBuild out;
    EXPECT_FALSE(Build(c.text, &out, &d));
    ASSERT_FALSE(d.lines().empty());
    EXPECT_EQ(d.lines()[0], c.error);
  }
}

}  // namespace

namespace {

// Every sprite of content/ builds and reads back.
TEST(ContentSprites, EveryDescriptionBuilds) {
  int32_t built = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(CVL_CONTENT_DIR) / "sprites")) {
    if (e.path().extension() != ".sprite") continue;
    Diagnostics d;
    SpriteBuild out;
    ASSERT_TRUE(content_sprite::Build(e.path(), &out, &d)) << d.Text();
    // A warning fails the test too, even when the sprite was built.
    EXPECT_EQ(d.warningCount(), 0) << d.Text();
    ++built;
  }
  // Guards against passing with nothing checked, as the loop would on a folder without
  // descriptions.
  EXPECT_GE(built, 4);
}

}  // namespace

