#pragma once
// Small text helpers used where a text is built for display.
#include <string>
#include <string_view>
#include <vector>

#include "src/util/StringUtil.h"

namespace game {

class StringExtend {
 public:
  StringExtend() = delete;

  /// `left` when `condition` holds, else the empty text.
  static std::string ShowIf(std::string_view left, bool condition) {
    return condition ? std::string(left) : std::string();
  }
  /// The same as StringUtil::ToPathArray.
  static std::vector<std::string> ToPathArray(std::string_view path) { return StringUtil::ToPathArray(path); }
};

}  // namespace game
