#pragma once
// The UI service: lays out every canvas, routes presses to buttons and joysticks, and
// fills the overlay with the canvases' triangles every frame.
//
// In the frame:
// - input: the overlay is emptied for the new frame; pointer presses, drags and releases
//   (mouse and touch, from engine::Input) go to the element under them (see Button), and
//   the GUI pass gets this frame's pointers;
// - tween step: a layout pass, so tweens that start now see laid-out UI positions (install
//   this service before the tween manager);
// - render: a last layout pass (after tweens moved things), then the canvases' triangles,
//   and the GUI pass state is reset (colour white, depth 0). Between the tween step's pass
//   and this one only the tween step runs (the tween manager is the one service installed
//   after this one that has an advance step) and the renderer prepares the scene (which
//   reads). So the pass is skipped when the tween step ran no completion and moved no
//   transform the last pass laid out (their change counts are as that pass left them, a
//   canvas's parents' too): the pass would find every input as the last one left it, and a
//   pass over unchanged inputs changes nothing. Button tints, which read colours, are
//   applied again either way. `layoutPasses` and `skippedPasses` count them.
// A layout pass also runs when a scene has loaded, before any start step, so start steps
// read laid-out UI world positions. Screen size: engine::Input::screenSize().
#include <optional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiDraw.h"

namespace engine::gfx {
class Overlay;
}

namespace engine::ui {

class Button;
class Canvas;
class FloatingJoystick;
class HorizontalLayoutGroup;
class Image;
class Text;

class UiSystem final : public Service {
 public:
  explicit UiSystem(Runtime& engine);

  /// The UI system of the current engine, or null.
  static UiSystem* current();

  /// Lays out every enabled canvas now.
  void layout();
  /// Layout passes run and render passes skipped, since the service was made.
  std::uint64_t layoutPasses() const { return layoutPasses_; }
  std::uint64_t skippedPasses() const { return skippedPasses_; }
  /// Checking: a skipped pass is run anyway and compared with the last one (every node,
  /// and no transform written); `skipMismatches` counts the passes that differed.
  void setCheckSkips(bool on) { checkSkips_ = on; }
  std::uint64_t skipMismatches() const { return skipMismatches_; }
  /// Appends the canvases' triangles to `overlay` (as of the last layout).
  void draw(gfx::Overlay& overlay);
  /// Off: the render step builds no triangles (for runs where nothing draws the overlay);
  /// layout, hit-testing and input work as before. On by default.
  void setDrawing(bool on) { drawing_ = on; }
  bool drawing() const { return drawing_; }
  /// The object of the top-most element that takes presses at a screen point (pixels,
  /// origin bottom left), or null. Queries read the last layout pass.
  Object* hitTest(Vec2 screenPoint) const;
  /// The button or joystick a press at that point would go to, or null.
  Component* pressHandler(Vec2 screenPoint) const;
  /// A laid-out UI object's rectangle on screen (bounding box, pixels, origin bottom left).
  std::optional<Rect> screenRect(const Object& object) const;

  void onSceneLoaded(Scene&) override { layout(); }
  /// A removed UI object leaves the last layout: queries no longer find it (nor anything of
  /// it), while the rest of the layout stays usable until the next pass.
  void onObjectRemoved(Object& object) override;
  void onInput() override;
  void onAdvance(float) override { layout(); }
  void onRender() override;

 private:
  struct Node {
    Object* object = nullptr;
    int parent = -1;
    int layer = 0;
    Mat4 world{1};
    Affine2 screen;
    Rect rect;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    FloatingJoystick* joystick = nullptr;
    HorizontalLayoutGroup* group = nullptr;
  };
  struct Placement {
    Transform* child;
    Vec2 pivotPosition;
    Rect rect;
  };
  struct PointerState {
    int id = 0;
    bool down = false;
    bool seen = false;
    Vec2 position{0}, pressPosition{0};
    Ref<Component> handler;
  };

  bool drawing_ = true;
  std::vector<Canvas*> canvasOrder_;
  // What the last pass saw: each node's transform change count (a canvas's: with its
  // parents'), the tween completions run and the frame.
  std::vector<std::uint64_t> laidChanges_;
  std::uint64_t laidCompletions_ = 0;
  std::int64_t laidFrame_ = -1;
  std::uint64_t layoutPasses_ = 0, skippedPasses_ = 0, skipMismatches_ = 0;
  bool checkSkips_ = false;
  std::uint64_t nodeChange(const Node& node) const;
  void recordLayout();
  bool unchangedSinceLayout() const;
  void checkSkip();
  void visitChildren(int parent);
  void placeGroup(const Node& node, std::vector<Placement>& out) const;
  void applyTints();
  int hitIndex(Vec2 screenPoint) const;
  const Node* nodeOf(const Object* object) const;
  void press(PointerState& p);
  void drag(PointerState& p);
  void release(PointerState& p);
  void routePointers();

  Runtime& engine_;
  std::vector<Node> nodes_;
  std::vector<PointerState> pointers_;
  std::vector<GuiPointer> guiPointers_;
};

}  // namespace engine::ui
