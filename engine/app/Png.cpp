#include "engine/app/Png.h"

#include <stb_image_write.h>

#include "engine/core/Files.h"

namespace engine::app {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = path + ": no picture to write";
    return false;
  }
  // Encoded in memory and written through files::replaceFile: a link at the target is
  // replaced, not written through, and a failed write leaves any old picture whole.
  std::string bytes;
  const auto append = [](void* out, void* data, int size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4)) {
    error = path + ": cannot encode the picture";
    return false;
  }
  return files::replaceFile(path, bytes, error, false);
}

}  // namespace engine::app
