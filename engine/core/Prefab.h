#pragma once
// Templates: descriptions copied to make new objects. A Prefab field names either a
// template file ("@templates/piece.json") or an object of the scene ("#id") used as the
// original. Copying remaps references that point inside the original to the copy.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ValueTraits.h"

namespace engine {

class Scene;

/// A loaded template file. The content module implements it.
class TemplateSource : public Asset {
 public:
  /// Reads and checks a template whose check waits for its first copy; true at once for
  /// one checked when it loaded. On false (`error` set) it must not be instantiated.
  virtual bool prepare(std::string& error) const {
    (void)error;
    return true;
  }
  /// Builds a copy under `parent` (or as a root of `scene`). Content was checked when the
  /// template loaded (or in prepare()), so this does not fail.
  virtual Object& instantiate(Scene& scene, Transform* parent) const = 0;
};

class Prefab {
 public:
  Prefab() = default;
  Prefab(std::shared_ptr<const TemplateSource> t) : template_(std::move(t)) {}
  Prefab(Object* original) : original_(original) {}

  bool valid() const { return template_ || original_; }
  explicit operator bool() const { return valid(); }
  const std::shared_ptr<const TemplateSource>& templateSource() const { return template_; }
  Object* original() const { return original_.get(); }
  /// The name of the copy's root, for messages.
  std::string name() const;

 private:
  std::shared_ptr<const TemplateSource> template_;
  Ref<Object> original_;
};

/// Copies a prefab into the active scene, as a root or under `parent`. Returns null for
/// an empty prefab (or an original that is gone), and for a template checked on first use
/// that fails its check (the error is logged, naming the file and the place). The copy's
/// onCreated/onEnabled run before this returns.
Object* instantiate(const Prefab& prefab, Transform* parent = nullptr);
/// As above, placed at a world position and rotation.
Object* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                    Transform* parent = nullptr);
/// As above into `scene` (`parent`, when given, is one of its objects).
Object* instantiate(const Prefab& prefab, Scene& scene, const Vec3& position, const Quat& rotation,
                    Transform* parent = nullptr);
/// Copies a live object and its children, with every field; references into the copied
/// tree point into the copy, other references are kept.
Object& cloneObject(Object& original, Scene& scene, Transform* parent);

template <>
struct ValueTraits<Prefab> {
  static Value to(const Prefab& p);
  /// "@path" of a template file, or "#id" of an object, or null.
  static bool from(const Value& v, Prefab& out, ValueContext& ctx, std::string& err);
  static const char* name() { return "template"; }
};

}  // namespace engine
