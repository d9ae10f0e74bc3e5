#pragma once
// Splitting identifiers into words and paths into their pieces. Letters are ASCII: other
// bytes (UTF-8 included) are neither upper nor lower case and pass through unchanged.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class StringUtil {
 public:
  StringUtil() = delete;

  /// The characters a path is split at, in this order: dot, slash, backslash.
  static constexpr std::array<char, 3> defaultPathSeparators{'.', '/', '\\'};

  /// "myFieldName" -> "my Field Name": one blank after every lower-case letter that is
  /// followed by an upper-case one; the first character is upper-cased when
  /// `firstIsUpper` is true. Nothing else changes.
  static std::string WordSplit(std::string_view str, bool firstIsUpper);
  /// As above, keeping the first character's case.
  static std::string WordSplit(std::string_view str);

  /// The non-empty pieces between the separators: "Assets/Models\rock.obj" gives
  /// Assets, Models, rock, obj.
  static std::vector<std::string> ToPathArray(std::string_view path);
};

}  // namespace game
