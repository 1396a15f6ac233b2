#pragma once
// Test support for the renderer: small targets with a sentinel background,
// a sentinel in each row's padding unit and guard units around the array, and
// pictures as text grids so that a failure shows both images.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/render/render.h"

namespace render_test {

constexpr uint16_t kBackground = 0x0841;  // a colour no test draws
constexpr uint16_t kPadding = 0xDEAD;     // padding unit of odd-width rows
constexpr uint16_t kGuard = 0xBEEF;       // units before and after the array
constexpr int32_t kGuardUnits = 16;
constexpr uint16_t kWhite = 0xFFFF;

using Legend = std::map<char, uint16_t>;

class Canvas {
 public:
  Canvas(int32_t width, int32_t height, int32_t pixelType = render::kPixelRGB565, uint16_t fill = kBackground)
      : m_units(kGuardUnits * 2 + static_cast<size_t>(height) * render::ImagePitchBytes(width) / 2, kGuard) {
    image = render::MakePixelImage(m_units.data() + kGuardUnits,
                                   height * render::ImagePitchBytes(width) / 2, width, height, pixelType);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < render::PitchUnits(image); ++x) {
        *render::PixelAt(image, x, y) = x < width ? fill : kPadding;
      }
    }
    state = render::MakeGraphicsState(width, height);
  }

  // Copies own their pixels.
  Canvas(const Canvas& other) : image(other.image), state(other.state), m_units(other.m_units) {
    image.pixels = m_units.data() + kGuardUnits;
  }
  Canvas& operator=(const Canvas& other) {
    m_units = other.m_units;
    image = other.image;
    image.pixels = m_units.data() + kGuardUnits;
    state = other.state;
    return *this;
  }

  uint16_t At(int32_t x, int32_t y) const { return *render::PixelAt(image, x, y); }
  void Set(int32_t x, int32_t y, uint16_t v) { *render::PixelAt(image, x, y) = v; }
  int32_t width() const { return image.width; }
  int32_t height() const { return image.height; }

  // Empty when padding and guards are intact, else what was overwritten.
  std::string Damage() const {
    std::string out;
    for (int32_t i = 0; i < kGuardUnits; ++i) {
      if (m_units[i] != kGuard || m_units[m_units.size() - 1 - i] != kGuard) out = "guard overwritten\n";
    }
    for (int32_t y = 0; y < image.height; ++y) {
      for (int32_t x = image.width; x < render::PitchUnits(image); ++x) {
        if (At(x, y) != kPadding) out += "padding overwritten in row " + std::to_string(y) + "\n";
      }
    }
    return out;
  }

  render::PixelImage image{};
  render::GraphicsState state{};

 private:
  std::vector<uint16_t> m_units;
};

// The image as rows of legend characters. Values outside the legend print as
// '?' and are listed below the grid, so a mismatch names the wrong value.
inline std::string Picture(const Canvas& c, const Legend& legend) {
  std::string grid;
  std::string unknown;
  for (int32_t y = 0; y < c.height(); ++y) {
    for (int32_t x = 0; x < c.width(); ++x) {
      char ch = '?';
      for (const auto& [key, value] : legend) {
        if (value == c.At(x, y)) {
          ch = key;
          break;
        }
      }
      if (ch == '?') {
        char buf[40];
        std::snprintf(buf, sizeof buf, "(%d,%d)=0x%04X\n", x, y, c.At(x, y));
        unknown += buf;
      }
      grid += ch;
    }
    grid += '\n';
  }
  return grid + unknown + c.Damage();
}

inline std::string Rows(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

inline Legend WithBackground(Legend legend) {
  legend.emplace('.', kBackground);
  return legend;
}
inline const Legend kInk = WithBackground({{'#', kWhite}});

#define EXPECT_PICTURE(canvas, legend, ...) \
  EXPECT_EQ(::render_test::Rows(__VA_ARGS__), ::render_test::Picture(canvas, legend))

// Columns and rows that hold anything but the background.
inline std::set<int32_t> InkedColumns(const Canvas& c) {
  std::set<int32_t> out;
  for (int32_t y = 0; y < c.height(); ++y)
    for (int32_t x = 0; x < c.width(); ++x)
      if (c.At(x, y) != kBackground) out.insert(x);
  return out;
}
inline std::set<int32_t> InkedRows(const Canvas& c) {
  std::set<int32_t> out;
  for (int32_t y = 0; y < c.height(); ++y)
    for (int32_t x = 0; x < c.width(); ++x)
      if (c.At(x, y) != kBackground) out.insert(y);
  return out;
}

// Collects what the renderer reports while alive.
class ReportCapture {
 public:
  ReportCapture() { render::SetRenderReport(&Append, this); }
  ~ReportCapture() { render::SetRenderReport(nullptr, nullptr); }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  std::vector<std::string> lines;

 private:
  static void Append(const char* message, void* user) { static_cast<ReportCapture*>(user)->lines.push_back(message); }
};

// Base fixture: every test asserts its exact reports (none unless it says so).
class RenderTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(expectedReports, reports.lines); }

  ReportCapture reports;
  std::vector<std::string> expectedReports;
};

}  // namespace render_test
