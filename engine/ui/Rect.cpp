/*
 * Converts a content value to a Padding; a value of the wrong shape sets err to one message naming
 * both accepted forms and leaves out untouched.
 */
#include "engine/ui/Rect.h"

bool engine::ValueTraits<engine::ui::Padding>::from(const Value& v, engine::ui::Padding& out, ValueContext&,
                                                    std::string& err) {
  if (v.isNumber()) {
    const auto f = static_cast<float>(v.asDouble());
    out = {f, f, f, f};
    return true;
  }
  float f[4];
  if (!detail::floatsFrom(v, f, 4, err))
    return err = "expected a number or [left, right, top, bottom]", false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}
