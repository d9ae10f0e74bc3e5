#pragma once
// Writing pictures: RGBA8 pixels, rows from the top, to a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::app {

/// False and `error` set (naming the file) when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace engine::app
