#include "engine/app/Window.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine::app {
namespace {

TEST(RenderPixelRatio, PageSettingThenSavedSettingThenTheCappedDevice) {
  struct Case {
    double device;
    int page, saved;
    double expected;
  } cases[] = {
      {3, 0, 0, 2},  // a phone at three pixels a point draws two by default
      {2, 0, 0, 2},
      {1, 0, 0, 1},  // never more than the screen has
      {1.5, 0, 0, 1.5},
      {3, 0, 300, 3},  // the saved setting asks for every pixel
      {3, 0, 150, 1.5},
      {3, 100, 300, 1},     // the page's setting comes first
      {2, 300, 0, 2},       // a setting above the device's ratio gets the device's
      {3, 10, 0, 0.5},      // and never below half a pixel a point
      {0.25, 10, 0, 0.25},  // unless the screen itself has fewer
      {0, 0, 0, 1},         // an unknown ratio counts as one
      {std::numeric_limits<double>::quiet_NaN(), 0, 150, 1},
      {3, -5, -1, 2},  // negative settings are no settings
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(renderPixelRatio(c.device, c.page, c.saved), c.expected)
        << "device " << c.device << ", page " << c.page << ", saved " << c.saved;
}

}  // namespace
}  // namespace engine::app
