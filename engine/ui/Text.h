#pragma once
// A label: text drawn in its object's rectangle with a size, colour, style and alignment;
// rich-text tags (<b>, <i>, <color=#RRGGBB>, <size=N>) apply when `richText` is on.
//
// Every change of the label's content (through setText, or a field write by a script) is
// reported as a "text" trace event with the object's uid and name; what a scene file sets
// before the label is created is its initial content, not a change.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class DrawBatch;
struct Affine2;

class Text final : public Component {
  ORE_COMPONENT(Text)

 public:
  int fontSize = 14;  // canvas units
  Color color{0.196f, 0.196f, 0.196f, 1};
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool wordWrap = true;
  float lineSpacing = 1;
  bool raycastTarget = false;

  const std::string& text() const { return text_; }
  void setText(std::string text);

  /// The size the text takes, unwrapped (or wrapped at `maxWidth`), in canvas units.
  Vec2 preferredSize(float maxWidth = std::numeric_limits<float>::infinity()) const;
  TextSettings settings() const;

  void draw(DrawBatch& batch, const Affine2& toScreen, const Rect& r);

  void onCreated() override { created_ = true; }

 private:
  std::string text_;
  bool created_ = false;
  // The last layout, kept while nothing that shapes it changes.
  TextLayout layout_;
  std::string laidText_;
  TextSettings laidSettings_;
  Rect laidRect_{0, 0, -1, -1};
};

}  // namespace engine::ui
