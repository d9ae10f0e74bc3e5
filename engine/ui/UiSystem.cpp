/*
 * Flattens the enabled canvases and their active children into one list of nodes, parents before
 * children, which drawing, hit-testing and pointer routing then read instead of the object tree. A
 * layout pass rebuilds the list, writes positions back to the Transforms and records their change
 * counts, from which the render step judges whether the list still holds. Drawing walks the list
 * forwards and hit-testing backwards, so what is drawn later is found first. A pointer keeps the
 * component it pressed until its release, whatever lies under it by then.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Overlay.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

// Canvas layers stay below the GUI pass's.
constexpr int kMaxCanvasLayer = Gui::kLayerBase / 2;

// parent × translate(position) × rotate(rotation) × scale(scale) of the child's local
// placement. The three 4 × 4 products of the plain formula multiply mostly by the zeros and
// ones of those matrices: each entry here is the same sum of the same products in the same
// order as there, without those (at most the sign of a zero differs).
Mat4 childWorld(const Mat4& parent, const Transform& t) {
  const Vec3 p = t.localPosition();
  const Vec3 s = t.localScale();
  const glm::mat3 r = glm::mat3_cast(t.localRotation());
  Mat4 out;
  for (int c = 0; c < 3; ++c) {
    // r[c] is the column that axis c rotates to; scaling comes before rotation, so it stretches
    // that whole column by one factor.
    const Vec3 axis = r[c] * s[c];
    out[c] = parent[0] * axis.x + parent[1] * axis.y + parent[2] * axis.z;
  }
  // Only this column is a point, so only it takes the parent's translation, parent[3].
  out[3] = parent[0] * p.x + parent[1] * p.y + parent[2] * p.z + parent[3];
  return out;
}

// Starts at the parent, so a canvas does not count itself. layout() takes only outermost canvases
// as roots; a nested one is reached from there as an ordinary child.
bool hasCanvasAbove(const Canvas& c) {
  for (Transform* p = c.transform().parent(); p; p = p->parent())
    if (p->object().getComponent<Canvas>()) return true;
  return false;
}

// Takes off the translation, then inverts the 2 × 2 part by Cramer's rule. With a = (2, 0), b =
// (0, 2), t = (100, 50) and p = (110, 60), det is 4, d is (10, 10) and the result is (5, 5).
std::optional<Vec2> toLocal(const Affine2& m, Vec2 p) {
  const float det = m.a.x * m.b.y - m.a.y * m.b.x;
  // An element scaled to nothing along an axis has no inverse; callers take the empty result as a
  // miss.
  if (std::abs(det) < 1e-12f) return std::nullopt;
  const Vec2 d = p - m.t;
  return Vec2{(d.x * m.b.y - m.b.x * d.y) / det, (m.a.x * d.y - m.a.y * d.x) / det};
}

// Sorts an object's UI components into the node; returns its rect, if any. Types are told
// apart by their descriptors, which is cheaper than a cast per type.
RectLayout* classify(Object& o, Image*& image, Text*& text, Button*& button, FloatingJoystick*& joystick,
                     HorizontalLayoutGroup*& group) {
  static const TypeInfo* const kRect = &RectLayout::staticType();
  static const TypeInfo* const kImage = &Image::staticType();
  static const TypeInfo* const kText = &Text::staticType();
  static const TypeInfo* const kButton = &Button::staticType();
  static const TypeInfo* const kJoystick = &FloatingJoystick::staticType();
  static const TypeInfo* const kGroup = &HorizontalLayoutGroup::staticType();
  RectLayout* rect = nullptr;
  for (const auto& c : o.components()) {
    // Inactive components stay out of the node, so they are neither drawn nor hit; of several
    // active ones of a type the first wins.
    if (!c->isActive()) continue;
    const TypeInfo* t = &c->typeInfo();
    Component* p = c.get();
    if (t == kRect && !rect)
      rect = static_cast<RectLayout*>(p);
    else if (t == kImage && !image)
      image = static_cast<Image*>(p);
    else if (t == kText && !text)
      text = static_cast<Text*>(p);
    else if (t == kButton && !button)
      button = static_cast<Button*>(p);
    else if (t == kJoystick && !joystick)
      joystick = static_cast<FloatingJoystick*>(p);
    else if (t == kGroup && !group)
      group = static_cast<HorizontalLayoutGroup*>(p);
  }
  return rect;
}

}  // namespace

UiSystem::UiSystem(Runtime& engine) : engine_(engine) {
  SpriteLibrary::texture();  // the generated sprites are laid out once, at start-up (painted when first read)
}

UiSystem* UiSystem::current() { return Runtime::exists() ? Runtime::current().service<UiSystem>() : nullptr; }

// Layout ----------------------------------------------------------------------------------

void UiSystem::layout() {
  nodes_.clear();
  const Vec2 screen = engine_.input().screenSize();
  // By sort order, ties in the order they were enabled; kept between frames so that a
  // frame allocates nothing (a stable sort would borrow a buffer).
  std::vector<Canvas*>& canvases = canvasOrder_;
  canvases.assign(Canvas::enabled().begin(), Canvas::enabled().end());
  std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    const auto& all = Canvas::enabled();
    return std::find(all.begin(), all.end(), a) < std::find(all.begin(), all.end(), b);
  });
  for (Canvas* c : canvases) {
    if (!c->isActive() || hasCanvasAbove(*c)) continue;
    const float s = c->scaleFactorFor(screen);
    c->scale_ = s;
    c->size_ = screen / s;
    Transform& t = c->transform();
    const Vec3 centre(screen * 0.5f, 0);
    // Each setter runs only on a difference, so a pass over unchanged inputs leaves the change
    // counts alone, which unchangedSinceLayout() relies on.
    if (t.position() != centre) t.setPosition(centre);
    if (t.rotation() != Quat(1, 0, 0, 0)) t.setRotation(Quat(1, 0, 0, 0));
    if (t.localScale() != Vec3(s, s, 1)) t.setLocalScale({s, s, 1});

    Node n;
    n.object = &c->object();
    // Canvases beyond the limit share the end layer, but their nodes still follow each other in
    // sort order.
    n.layer = std::clamp(c->sortOrder, -kMaxCanvasLayer, kMaxCanvasLayer);
    n.world = t.localToWorld();
    n.screen = Affine2::of(n.world);
    // The origin is the canvas centre. A 1920 × 1080 screen at factor 2 gives a 960 × 540 canvas
    // whose corner (-480, -270) maps to 960 - 2 × 480 = 0 and 540 - 2 × 270 = 0, the bottom left
    // pixel.
    n.rect = {-c->size_.x * 0.5f, -c->size_.y * 0.5f, c->size_.x, c->size_.y};
    classify(*n.object, n.image, n.text, n.button, n.joystick, n.group);
    nodes_.push_back(n);
    visitChildren(static_cast<int>(nodes_.size()) - 1);
  }
  applyTints();
  // Comes last so that the recorded counts include the positions this pass wrote itself; otherwise
  // those would look like later moves.
  recordLayout();
}

// A node whose object was removed gives a value with all bits set, unlike the count recorded for
// it, so the next render lays out again. A child needs only its own count because its parent is a
// node too; a canvas's ancestors are not, so their counts are folded into its value.
std::uint64_t UiSystem::nodeChange(const Node& node) const {
  if (!node.object) return ~std::uint64_t(0);
  const Transform& t = node.object->transform();
  if (node.parent >= 0) return t.changeCount();
  std::uint64_t h = 1469598103934665603ull;
  for (const Transform* p = &t; p; p = p->parent()) h = (h ^ p->changeCount()) * 1099511628211ull;
  return h;
}

void UiSystem::recordLayout() {
  ++layoutPasses_;
  laidChanges_.resize(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) laidChanges_[i] = nodeChange(nodes_[i]);
  const tween::TweenManager* tweens = engine_.service<tween::TweenManager>();
  laidCompletions_ = tweens ? tweens->completionsRun() : 0;
  laidFrame_ = engine_.time().frameCount();
}

bool UiSystem::unchangedSinceLayout() const {
  // Only the tween step's pass is followed by nothing but the tween step.
  const tween::TweenManager* tweens = engine_.service<tween::TweenManager>();
  // A completion may have changed plain fields that no transform count shows, such as a group's
  // spacing, so a single one is enough to force a pass.
  if (!tweens || laidFrame_ != engine_.time().frameCount() || tweens->completionsRun() != laidCompletions_ ||
      laidChanges_.size() != nodes_.size())
    return false;
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodeChange(nodes_[i]) != laidChanges_[i]) return false;
  return true;
}

void UiSystem::checkSkip() {
  const std::vector<Node> before = nodes_;
  // layout() records new counts; if they differ from these, the pass wrote a transform that the
  // skip would have left alone.
  const std::vector<std::uint64_t> changes = laidChanges_;
  const std::uint64_t passes = layoutPasses_;
  layout();
  // The checking pass is not counted, so the statistics read the same with checking on or off.
  layoutPasses_ = passes;
  bool same = before.size() == nodes_.size() && changes == laidChanges_;
  for (size_t i = 0; same && i < before.size(); ++i) {
    const Node& a = before[i];
    const Node& b = nodes_[i];
    // The screen mapping is made from `world`.
    same = a.object == b.object && a.parent == b.parent && a.layer == b.layer && a.world == b.world &&
           a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
           a.rect.height == b.rect.height && a.image == b.image && a.text == b.text && a.button == b.button &&
           a.joystick == b.joystick && a.group == b.group;
  }
  if (!same) ++skipMismatches_;
}

void UiSystem::visitChildren(int parentIndex) {
  const Node parent = nodes_[static_cast<size_t>(parentIndex)];  // a copy: nodes_ grows below
  std::vector<Placement> placements;
  // All placements are worked out before the loop, since the place of one child depends on the
  // widths of its siblings.
  if (parent.group) placeGroup(parent, placements);
  const auto& children = parent.object->transform().children();
  for (size_t i = 0; i < children.size(); ++i) {
    Transform& t = *children[i];
    Object& o = t.object();
    if (!o.activeSelf()) continue;
    Node n;
    n.object = &o;
    n.parent = parentIndex;
    n.layer = parent.layer;
    RectLayout* rl = classify(o, n.image, n.text, n.button, n.joystick, n.group);
    const Vec3 lp = t.localPosition();
    auto placed =
        std::find_if(placements.begin(), placements.end(), [&](const Placement& p) { return p.child == &t; });
    if (rl && placed != placements.end()) {
      if (Vec2(lp) != placed->pivotPosition) t.setLocalPosition({placed->pivotPosition, lp.z});
      n.rect = placed->rect;
      rl->synced_ = false;  // its own position counts again once the group lets go of it
    } else if (rl) {
      // Say the anchor was (100, 0) and `position` (10, 5), so the Transform stood at (110, 5),
      // and a tween moved it to (130, 5). Taking off the old anchor gives `position` (30, 5). If
      // the parent's resize has meanwhile put the anchor at (120, 0), the element goes to (150,
      // 5): the move is kept and the resize is not mistaken for one.
      const Vec2 anchor = rl->anchorReference(parent.rect);
      // A moved Transform moves `position`, unless the field itself was written since.
      if (rl->synced_ && rl->position == rl->lastPosition_ && t.changeCount() != rl->lastChange_)
        rl->position = Vec2(lp) - rl->lastAnchor_;
      const Vec2 want = anchor + rl->position;
      if (Vec2(lp) != want) t.setLocalPosition({want, lp.z});
      rl->lastAnchor_ = anchor;
      rl->lastPosition_ = rl->position;
      // Read after the write above, so that the next pass does not take this pass's own write for
      // an outside move.
      rl->lastChange_ = t.changeCount();
      rl->synced_ = true;
      n.rect = rl->localRectIn(parent.rect);
    } else {
      // Without a rect an object spans its parent's rectangle where its Transform puts it.
      n.rect = {parent.rect.x - lp.x, parent.rect.y - lp.y, parent.rect.width, parent.rect.height};
    }
    if (rl) rl->rect_ = n.rect;
    // Must follow the branches above: it reads back the local position they may have just written.
    n.world = childWorld(parent.world, t);
    n.screen = Affine2::of(n.world);
    nodes_.push_back(n);
    visitChildren(static_cast<int>(nodes_.size()) - 1);
  }
}

void UiSystem::placeGroup(const Node& node, std::vector<Placement>& out) const {
  const HorizontalLayoutGroup& g = *node.group;
  const Padding& pad = g.padding;
  const Rect inner{node.rect.x + pad.left, node.rect.y + pad.bottom, node.rect.width - pad.left - pad.right,
                   node.rect.height - pad.top - pad.bottom};
  struct Item {
    Transform* t;
    const RectLayout* rl;
    Vec2 size;
  };
  std::vector<Item> items;
  for (Transform* t : node.object->transform().children()) {
    Object& o = t->object();
    if (!o.activeSelf()) continue;
    // A child left out here gets no placement, so visitChildren() puts it by its own anchors
    // instead.
    const auto* rl = o.getComponent<RectLayout>();
    if (!rl || !rl->isActive()) continue;
    const auto* le = o.getComponent<LayoutElement>();
    if (le && !le->isActive()) le = nullptr;
    if (le && le->ignoreLayout) continue;
    Vec2 size = rl->sizeIn(inner);
    // A negative preferred size means unset; zero is a real size.
    if (le && le->preferredWidth >= 0) size.x = le->preferredWidth;
    if (le && le->preferredHeight >= 0) size.y = le->preferredHeight;
    if (g.childForceExpandHeight) size.y = inner.height;
    items.push_back({t, rl, size});
  }
  // Besides saving work, this keeps size() - 1 below from wrapping round.
  if (items.empty()) return;
  float total = g.spacing * static_cast<float>(items.size() - 1);
  for (const Item& it : items) total += it.size.x;
  // Inner width 300, spacing 20 and widths 100 and 140 total 260; the spare 40 adds 20 to each,
  // giving 120 and 160. Items too wide for the group are not shrunk.
  if (g.childForceExpandWidth && total < inner.width) {
    const float extra = (inner.width - total) / static_cast<float>(items.size());
    for (Item& it : items) it.size.x += extra;
    total = inner.width;
  }
  const Vec2 f = anchorFactors(g.childAlignment);
  // When the items overflow, the spare width is negative, and a factor of 0.5 lets them stick out
  // equally on both sides.
  float x = inner.x + (inner.width - total) * f.x;
  for (const Item& it : items) {
    const float y = inner.y + (inner.height - it.size.y) * f.y;
    const Vec2 p = it.rl->pivot;
    // The position is in the group's space, the rectangle in the child's own, around its pivot. A
    // 120 × 40 item at (0, 0) with pivot (0.5, 0.5) gets position (60, 20) and rectangle (-60,
    // -20, 120, 40).
    out.push_back({it.t,
                   {x + p.x * it.size.x, y + p.y * it.size.y},
                   {-p.x * it.size.x, -p.y * it.size.y, it.size.x, it.size.y}});
    x += it.size.x + g.spacing;
  }
}

// Resets every image before tinting any, because a button's target may sit anywhere in the list
// and a single loop could wipe a tint already set. If buttons share a target, the last one in the
// list wins.
void UiSystem::applyTints() {
  for (const Node& n : nodes_)
    if (n.image) n.image->tint_ = {1, 1, 1, 1};
  for (const Node& n : nodes_)
    if (n.button)
      if (Image* img = n.button->target()) img->tint_ = n.button->currentTint();
}

// Drawing ---------------------------------------------------------------------------------

void UiSystem::draw(gfx::Overlay& overlay) {
  DrawBatch batch(overlay, engine_.input().screenSize().y);
  for (const Node& n : nodes_) {
    batch.setLayer(n.layer);
    if (n.image) n.image->draw(batch, n.screen, n.rect);
    if (n.text) n.text->draw(batch, n.screen, n.rect);
  }
}

void UiSystem::onRender() {
  if (!unchangedSinceLayout()) {
    layout();
  } else {
    ++skippedPasses_;
    if (checkSkips_) checkSkip();
    applyTints();
  }
  if (drawing_) draw(gfx::Overlay::current());
  // Hit-testing no longer needs these pointers; the clear below gives the moved-from vector a
  // known, empty state.
  Gui::beginFrame(engine_.input().screenSize(), std::move(guiPointers_));
  guiPointers_.clear();
}

// Hit-testing -----------------------------------------------------------------------------

int UiSystem::hitIndex(Vec2 p) const {
  for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
    const Node& n = nodes_[static_cast<size_t>(i)];
    const bool target =
        (n.image && n.image->raycastTarget) || (n.text && n.text->raycastTarget) || n.button || n.joystick;
    if (!target) continue;
    // Testing in the element's own space keeps the hit exact for rotated and scaled elements,
    // which their screen bounding box would not.
    const auto local = toLocal(n.screen, p);
    if (local && n.rect.contains(*local)) return i;
  }
  return -1;
}

Object* UiSystem::hitTest(Vec2 p) const {
  const int i = hitIndex(p);
  return i < 0 ? nullptr : nodes_[static_cast<size_t>(i)].object;
}

// Climbs from the top-most target to the nearest button or joystick, so a press on a button's
// label reaches the button. A target with neither above it still blocks whatever it covers, and
// the result is null.
Component* UiSystem::pressHandler(Vec2 p) const {
  for (int i = hitIndex(p); i >= 0; i = nodes_[static_cast<size_t>(i)].parent) {
    const Node& n = nodes_[static_cast<size_t>(i)];
    if (n.button) return n.button;
    if (n.joystick) return n.joystick;
  }
  return nullptr;
}

// The pointer is good only until the next layout pass rebuilds the list. Passing null would match
// a node whose object was removed.
const UiSystem::Node* UiSystem::nodeOf(const Object* object) const {
  for (const Node& n : nodes_)
    if (n.object == object) return &n;
  return nullptr;
}

std::optional<Rect> UiSystem::screenRect(const Object& object) const {
  const Node* n = nodeOf(&object);
  if (!n) return std::nullopt;
  const Rect& r = n->rect;
  // All four corners are mapped, since under rotation any of them may be the outermost.
  Vec2 lo(1e30f), hi(-1e30f);
  for (Vec2 c : {r.min(), r.max(), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height)}) {
    const Vec2 p = n->screen.apply(c);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void UiSystem::onObjectRemoved(Object& object) {
  // The node stays (its children name it as their parent) but no longer points anywhere.
  for (Node& n : nodes_)
    if (n.object == &object) {
      n.object = nullptr;
      n.image = nullptr;
      n.text = nullptr;
      n.button = nullptr;
      n.joystick = nullptr;
      n.group = nullptr;
    }
}

// Pointers --------------------------------------------------------------------------------

void UiSystem::onInput() {
  // The overlay holds one frame: this one starts empty.
  gfx::Overlay::current().clear();
  routePointers();
}

void UiSystem::routePointers() {
  // The first event that needs positions runs the pass and later ones in the frame share it; with
  // no such event, none runs here.
  bool laidOut = false;
  auto ensureLayout = [&] {
    if (!laidOut) layout();
    laidOut = true;
  };
  const float screenHeight = engine_.input().screenSize().y;
  // The GUI pass gets y measured from the top: on a 1080 pixel high screen, 1000 becomes 80.
  auto gui = [&](const PointerState& s, bool released) {
    guiPointers_.push_back({s.id,
                            {s.position.x, screenHeight - s.position.y},
                            {s.pressPosition.x, screenHeight - s.pressPosition.y},
                            s.down,
                            released});
  };
  guiPointers_.clear();
  for (PointerState& s : pointers_) s.seen = false;
  for (const Pointer& p : engine_.input().pointers()) {
    auto it =
        std::find_if(pointers_.begin(), pointers_.end(), [&](const PointerState& s) { return s.id == p.id; });
    if (it == pointers_.end()) {
      pointers_.push_back({});
      it = pointers_.end() - 1;
      it->id = p.id;
    }
    PointerState& s = *it;
    s.seen = true;
    s.position = p.position;
    // A press and a release may both fall between two frames (a quick tap).
    if (!s.down && (p.down || p.pressedThisFrame)) {
      ensureLayout();
      s.down = true;
      s.pressPosition = p.position;
      press(s);
    } else if (s.down && p.down) {
      ensureLayout();
      drag(s);
    }
    // Not an else of the press above: a tap that began and ended since the last frame sets s.down
    // there and is released here, in the same turn.
    const bool released = s.down && !p.down;
    if (released) {
      ensureLayout();
      release(s);
      s.down = false;
    }
    if (s.down || released) gui(s, released);
  }
  // A pointer that vanished while down is released at its last known position, which can still
  // click; only then is its state erased.
  for (PointerState& s : pointers_)
    if (!s.seen && s.down) {
      ensureLayout();
      release(s);
      s.down = false;
      gui(s, true);
    }
  pointers_.erase(
      std::remove_if(pointers_.begin(), pointers_.end(), [](const PointerState& s) { return !s.seen; }),
      pointers_.end());
}

void UiSystem::press(PointerState& s) {
  Component* h = pressHandler(s.position);
  s.handler = h;
  if (auto* b = dynamic_cast<Button*>(h)) {
    // A button that is not interactable still becomes the handler, so the press does not pass to
    // anything behind it.
    b->pressed_ = b->interactable;
  } else if (auto* j = dynamic_cast<FloatingJoystick*>(h)) {
    const Node* n = nodeOf(&j->object());
    if (auto local = n ? toLocal(n->screen, s.position) : std::nullopt) j->pointerDown(n->rect, *local);
  }
}

void UiSystem::drag(PointerState& s) {
  Component* h = s.handler.get();
  if (!h) return;
  const Node* n = nodeOf(&h->object());
  const auto local = n ? toLocal(n->screen, s.position) : std::nullopt;
  if (auto* b = dynamic_cast<Button*>(h)) {
    // Sliding off the button lifts it and sliding back presses it again, as the handler stays the
    // same.
    b->pressed_ = b->interactable && local && n->rect.contains(*local);
  } else if (auto* j = dynamic_cast<FloatingJoystick*>(h)) {
    if (local) j->pointerMove(n->rect, *local);
  }
}

void UiSystem::release(PointerState& s) {
  Component* h = s.handler.get();
  // Let go before any callback runs, so the pointer no longer holds the component during click()
  // or pointerUp().
  s.handler.reset();
  if (!h) return;
  if (auto* b = dynamic_cast<Button*>(h)) {
    b->pressed_ = false;
    const Node* n = nodeOf(&b->object());
    const auto local = n ? toLocal(n->screen, s.position) : std::nullopt;
    // A click needs the release inside the button's own rectangle; other elements lying over it do
    // not matter.
    if (local && n->rect.contains(*local)) b->click();
  } else if (auto* j = dynamic_cast<FloatingJoystick*>(h)) {
    j->pointerUp();
  }
}

}  // namespace engine::ui
