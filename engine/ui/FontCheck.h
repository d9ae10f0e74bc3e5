#pragma once
// The checks a font file passes before stb_truetype reads it. stb_truetype follows every
// offset and count a font gives without looking at the file's size, so a cut or changed
// font would send it past the end of the data. This walks what it will walk (the table
// directory, the tables it uses, the character map it picks, every glyph's outline and
// every compound glyph's parts) and accepts a file only when all of it lies inside.
// TrueType outlines only: collections and CFF ("OTTO") fonts are refused.
#include <cstddef>
#include <string>

namespace engine::ui {

/// Whether `data` is a TrueType font stb_truetype can read safely; `error` says why not.
bool checkTrueType(const unsigned char* data, std::size_t size, std::string& error);

}  // namespace engine::ui
