#pragma once
// `oreisles screenshot`: a scene after some seconds, rendered to a PNG file.
#include <string>
#include <vector>

namespace ore {

struct ScreenshotOptions {
  std::string scene;
  std::string contentRoot;
  double seconds = 0;
  std::string out;
  int width = 540, height = 960;
  unsigned seed = 1;
  std::string dataDir;
  bool gles = false;
  std::vector<std::string> setPrefs;  // KEY=VALUE
  /// The bot plays (direct input) in the frames before the picture.
  bool autoplay = false;
};
int runScreenshot(const ScreenshotOptions& options);
/// The screenshot command's game step.
inline constexpr double kScreenshotFrameDt = 1.0 / 60.0;

}  // namespace ore
