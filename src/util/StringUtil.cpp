/*
 * Splits text in single passes over its bytes, using ASCII-only case tests that do not depend on
 * the locale.
 */
#include "src/util/StringUtil.h"

#include <algorithm>

namespace game {

namespace {
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string StringUtil::WordSplit(std::string_view str, bool firstIsUpper) {
  std::string out;
  out.reserve(str.size() + str.size() / 2);
  for (size_t i = 0; i < str.size(); ++i) {
    const char c = str[i];
    out.push_back(i == 0 && firstIsUpper ? toUpper(c) : c);
    // The blank follows a lower-case letter only, so "myHTTPServer" becomes "my HTTPServer": no
    // break falls inside a run of capitals.
    if (isLower(c) && i + 1 < str.size() && isUpper(str[i + 1])) out.push_back(' ');
  }
  return out;
}

std::string StringUtil::WordSplit(std::string_view str) {
  // Upper-casing is requested only when the first character is already a capital, so it changes
  // nothing.
  return WordSplit(str, !str.empty() && isUpper(str[0]));
}

std::vector<std::string> StringUtil::ToPathArray(std::string_view path) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // The loop runs one step past the end so that the last piece is closed without a trailing
  // separator.
  for (size_t i = 0; i <= path.size(); ++i) {
    const bool separator =
        i < path.size() && std::find(defaultPathSeparators.begin(), defaultPathSeparators.end(), path[i]) !=
                               defaultPathSeparators.end();
    if (i == path.size() || separator) {
      if (i > start) pieces.emplace_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

}  // namespace game
