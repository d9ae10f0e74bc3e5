#include "engine/content/SceneLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "engine/content/JsonValue.h"
#include "engine/core/Assets.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"

namespace engine::content {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// A located content problem; thrown inside the loader, caught at its entry points.
struct ContentError {
  std::string file;
  std::string pointer;
  std::string message;
  // One without a file names its own (a reference no scene or template place was found for).
  // Control characters from the content (a type name with a newline) are escaped: the
  // error stays one line.
  std::string text() const {
    const std::string line =
        file.empty() ? message : file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message;
    std::string out;
    for (const char c : line) {
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
        out += c;
      else
        out += c == '\n' ? std::string("\\n") : fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    }
    return out;
  }
};

// Keys are escaped because they may hold a slash: "a/b" under "/fields" gives "/fields/a~1b". An
// index has nothing to escape.
std::string join(const std::string& ptr, const std::string& key) { return ptr + "/" + pointerToken(key); }
std::string join(const std::string& ptr, size_t index) { return ptr + "/" + std::to_string(index); }

// Content references stay inside the content root; a bad one is reported at the place
// that names it (the thrower leaves file and pointer empty for the caller to fill).
std::string contentFile(std::string_view contentPath) {
  std::string file, error;
  if (!Assets::contentFile(contentPath, file, error)) throw ContentError{"", "", error};
  return file;
}

json parseText(std::string_view text, const std::string& shownName) {
  json out;
  std::string error;
  if (!parseJson(text, out, error)) throw ContentError{shownName, "", error};
  return out;
}

json parseFile(const std::string& file, const std::string& shownName) {
  std::string text, error;
  if (!Assets::readFile(file, shownName, text, error))
    throw ContentError{shownName, "", error.substr(shownName.size() + 2)};
  return parseText(text, shownName);
}

// A scene file parsed, kept while the file reads the same: the game's scene is loaded
// again for every level, and comparing its text costs far less than parsing it. Shared, so
// that a load still holds what it builds from while another load replaces it.
std::shared_ptr<const json> parsedScene(const std::string& file) {
  struct Last {
    std::string file, text;
    std::shared_ptr<const json> root;
  };
  thread_local Last last;
  std::string text, error;
  if (!Assets::readFile(file, file, text, error)) throw ContentError{file, "", error.substr(file.size() + 2)};
  if (!last.root || file != last.file || text != last.text) {
    last.root = std::make_shared<const json>(parseText(text, file));
    last.file = file;
    last.text = std::move(text);
  }
  return last.root;
}

// How deep templates may name templates (by inclusion or in a field) while loading: far
// above real content, it keeps a long chain from exhausting the stack.
constexpr size_t kMaxTemplateChain = 32;
// How many objects one load may build: a scene with everything its templates bring, or one
// template checked with everything it includes. The largest shipped level builds a few
// thousand; depth alone is limited above, and templates that include the next one several
// times over would otherwise multiply to billions of objects from a few small files.
constexpr size_t kMaxObjectsPerLoad = 100000;

class TemplateFile;

// Templates being loaded right now, by content path. Reaching one of them again through
// inclusions only is a template that includes itself; a field on the way (A's field names
// B, B includes A) is no cycle, since a field only holds the asset.
std::map<std::string, std::shared_ptr<TemplateFile>>& templatesInProgress() {
  // Entries are added and erased by loadTemplate. One may lead to a template whose JSON is parsed
  // but whose trial build is still running.
  static std::map<std::string, std::shared_ptr<TemplateFile>> m;
  return m;
}
// The templates being loaded, outermost first, each with how its predecessor reached it.
struct ChainLink {
  std::string contentPath;
  // True when a "template" key led here, false for a field or a request from the asset system.
  bool byInclusion;
};
// Grows and shrinks together with templatesInProgress, so a path found in one is also in the
// other. loadTemplate depends on this when it looks up a link.
std::vector<ChainLink>& inclusionChain() {
  static std::vector<ChainLink> chain;
  return chain;
}

std::shared_ptr<TemplateFile> loadTemplate(const std::string& contentPath, bool byInclusion);

// Checked templates by file, for the run (content is small and scenes reload often).
std::map<std::string, std::shared_ptr<TemplateFile>>& loadedTemplates() {
  // Keyed by the resolved file, while templatesInProgress is keyed by content path. installContent
  // empties it when the content root changes, since the same content path then means another file.
  static std::map<std::string, std::shared_ptr<TemplateFile>> m;
  return m;
}

// The ids of one file, for "#id" references.
struct FileScope {
  std::string file;
  // Ids are unique within one scope. An included template gets a scope of its own, so it may use
  // an id that the file around it uses too, and neither can refer to the other's ids.
  std::unordered_map<std::string, Object*> ids;
};

// A checked template object read once into what building it does, in the order the
// builder does it: copies made during play then skip the JSON walk, its checks and the
// text conversions, and run the same object, component and field calls as a build from
// the JSON would.
struct Recipe {
  struct Field {
    const FieldInfo* field;
    Value value;
  };
  struct ComponentStep {
    const TypeInfo* type;
    int enabled = -1;  // -1: as constructed, else the bool read
    std::vector<Field> fields;
  };
  // One entry of "fields". The component is looked up on the finished object, so it may be one
  // that came from the inner template.
  struct Override {
    const TypeInfo* type;
    Field field;
  };
  std::shared_ptr<TemplateFile> inner;  // "template": built first, in its own scope
  // An unset optional means the key was absent: the value from the inner template or the new
  // object then stays. That is not the same as setting a default.
  std::optional<std::string> name, tag;
  std::optional<int> layer;
  std::optional<bool> active, locked;
  std::optional<Vec3> position, rotation, scale;
  std::optional<std::string> id;
  // Unset means no "rect" key. An empty list still gives the object a RectLayout, as an empty
  // "rect" does in addRect.
  std::optional<std::vector<Field>> rect;
  std::vector<ComponentStep> components;
  std::vector<Override> overrides;
  // Built in the same id scope as this recipe, unlike inner.
  std::vector<Recipe> children;
};

class Builder {
 public:
  explicit Builder(Scene& scene) : scene_(scene) {}

  Object& buildObject(const json& j, const std::string& ptr, FileScope& scope, Transform* parent);
  /// Builds what `recipe` holds, as buildObject does from the JSON it was read from.
  Object& buildRecipe(const Recipe& recipe, FileScope& scope, Transform* parent);
  void applyPendingFields();
  /// Objects built from JSON so far (against kMaxObjectsPerLoad).
  size_t built() const { return built_; }
  FileScope& newScope(std::string file) {
    scopes_.push_back(FileScope{std::move(file), {}});
    return scopes_.back();
  }

 private:
  struct PendingField {
    Ref<Component> component;
    const FieldInfo* field;
    const json* value;  // or, from a recipe, `ready`
    std::string pointer;
    FileScope* scope;
    // Points into a Recipe. When set, it is used as it is and `value` is null.
    const Value* ready = nullptr;
  };

  class Context : public ValueContext {
   public:
    Context(FileScope& scope, bool templatesOnFirstUse)
        : scope_(scope), templatesOnFirstUse_(templatesOnFirstUse) {}
    Object* object(const Value& v, std::string& error) override {
      if (v.isString()) {
        const std::string& s = v.asString();
        if (s.size() < 2 || s[0] != '#') {
          error = "expected a reference \"#id\", got \"" + s + "\"";
          return nullptr;
        }
        const std::string_view id = std::string_view(s).substr(
            1, s.find('/') == std::string::npos ? std::string::npos : s.find('/') - 1);
        auto it = scope_.ids.find(std::string(id));
        if (it == scope_.ids.end()) {
          error = "no object with id \"" + std::string(id) + "\" in this file";
          return nullptr;
        }
        return it->second;
      }
      return ValueContext::object(v, error);
    }
    Component* component(const Value& v, const TypeInfo& wanted, std::string& error) override {
      if (v.isString()) {
        const std::string& s = v.asString();
        const size_t slash = s.find('/');
        Object* o = object(v, error);
        if (!o) return nullptr;
        if (slash != std::string::npos) {
          const std::string_view typeName = std::string_view(s).substr(slash + 1);
          const TypeInfo* t = TypeRegistry::global().find(typeName);
          if (!t) {
            error = "unknown component type \"" + std::string(typeName) + "\"";
            return nullptr;
          }
          Component* c = o->getComponent(*t);
          if (!c) error = "object \"" + o->name() + "\" has no " + std::string(typeName);
          return c;
        }
        Component* c = o->getComponent(wanted);
        if (!c) error = "object \"" + o->name() + "\" has no " + wanted.name();
        return c;
      }
      return ValueContext::component(v, wanted, error);
    }
    std::shared_ptr<Asset> asset(std::string_view path, std::type_index type, std::string& error) override;

   private:
    FileScope& scope_;
    // Comes from the field's hints, so it can differ between two fields of one component.
    bool templatesOnFirstUse_;
  };

  void addComponent(Object& o, const json& entry, const std::string& ptr, FileScope& scope);
  void readPlacement(Object& o, const json& j, const std::string& ptr, const std::string& file);
  void addRect(Object& o, const json& rect, const std::string& ptr, FileScope& scope);

  Scene& scene_;
  size_t built_ = 0;              // objects built from JSON, against kMaxObjectsPerLoad
  std::deque<FileScope> scopes_;  // held by address in pending fields
  // Applied in the order added. An included template queues its fields before the object that
  // includes it queues "fields", so the outer value is set last and wins.
  std::vector<PendingField> pending_;
  // Template sources kept alive while their json is referenced by pending fields.
  std::vector<std::shared_ptr<TemplateFile>> used_;
};

// A template file: its parsed description, checked by building it once when loaded.
class TemplateFile final : public TemplateSource {
 public:
  TemplateFile(std::string contentPath, std::string file)
      : contentPath_(std::move(contentPath)), file_(std::move(file)) {}

  const json& root() const { return root_; }
  const std::string& file() const { return file_; }
  const std::string& contentPath() const { return contentPath_; }

  void load() {
    // A template that cannot be read is reported at the place that names it.
    std::string text, error;
    if (!Assets::readFile(file_, contentPath_, text, error)) throw ContentError{"", "", error};
    root_ = parseText(text, file_);
    if (!root_.is_object()) throw ContentError{file_, "", "a template file holds one object"};
    auto f = root_.find("format");
    if (f == root_.end() || *f != "oreisles-template/1")
      throw ContentError{file_, "/format", "expected \"oreisles-template/1\""};
    // Build once into a scratch scene: every type, field, value and reference is checked
    // now, so that copies made during play cannot fail. Templates are shared by every
    // engine of the process; the check runs in the engine that runs when one first loads.
    Engine& engine = Engine::current();
    ObjectBatch batch(engine);  // declared first: the scratch scene must go before the batch ends
    Scene scratch(engine, "(template check)", -1);
    Builder b(scratch);
    FileScope& scope = b.newScope(file_);
    b.buildObject(root_, "", scope, nullptr);
    b.applyPendingFields();
    objects_ = b.built();
  }

  /// How many objects one copy builds (known once loaded).
  size_t objectCount() const { return objects_; }

  /// Reads what building the root does, once checked (this load and the loads it started
  /// are done): while a scene loads, not at the first copy in play.
  void readRecipeNow() { recipe(); }

  Object& instantiate(Scene& scene, Transform* parent) const override {
    ObjectBatch batch(scene.engine());
    Builder b(scene);
    FileScope& scope = b.newScope(file_);
    Object& o = b.buildRecipe(recipe(), scope, parent);
    b.applyPendingFields();
    batch.finish();
    return o;
  }

  /// What building the root does, read on first use (the content is checked by then).
  const Recipe& recipe() const {
    if (!recipe_) recipe_ = std::make_unique<Recipe>(readRecipe(root_, ""));
    return *recipe_;
  }

 private:
  Recipe readRecipe(const json& j, const std::string& ptr) const;

  std::string contentPath_;
  std::string file_;
  json root_;
  size_t objects_ = 0;
  // Held by pointer and not replaced once read: the addresses of the recipe and its children serve
  // as pool keys in buildRecipe, and queued fields point at its values.
  mutable std::unique_ptr<Recipe> recipe_;
};

// A template named by a field that checks its templates on first use: at load only the
// file's existence is checked; the first copy reads and checks it as a load would.
class TemplateOnFirstUse final : public TemplateSource {
 public:
  explicit TemplateOnFirstUse(std::string contentPath) : contentPath_(std::move(contentPath)) {
    // The same form of path that loadTemplate gives a TemplateFile.
    setPath("@" + contentPath_);
  }

  // A success is kept in loaded_ and answers later calls at once. A failure is not kept, so the
  // next call tries again.
  bool prepare(std::string& error) const override {
    if (loaded_) return true;
    try {
      loaded_ = loadTemplate(contentPath_, false);
      return true;
    } catch (const ContentError& e) {
      error = e.text();
      return false;
    }
  }

  Object& instantiate(Scene& scene, Transform* parent) const override;

 private:
  std::string contentPath_;
  // Null until prepare has succeeded.
  mutable std::shared_ptr<TemplateFile> loaded_;
};

std::shared_ptr<Asset> Builder::Context::asset(std::string_view path, std::type_index type,
                                               std::string& error) {
  if (type == typeid(TemplateSource)) {
    std::string p(path);
    if (p.empty() || p[0] != '@') {
      error = "expected a template path \"@...\", got \"" + p + "\"";
      return nullptr;
    }
    if (templatesOnFirstUse_) {
      std::uintmax_t size = 0;
      const std::string contentPath = p.substr(1);
      if (!Assets::checkFile(contentFile(contentPath), contentPath, size, error)) return nullptr;
      return std::make_shared<TemplateOnFirstUse>(contentPath);
    }
    return loadTemplate(p.substr(1), false);
  }
  return ValueContext::asset(path, type, error);
}

const std::vector<std::string> kObjectKeys = {"id",       "name",     "tag",   "layer",      "active",
                                              "position", "rotation", "scale", "components", "children",
                                              "template", "fields",   "rect",  "locked"};

void checkKeys(const json& j, const std::string& ptr, const std::string& file,
               const std::vector<std::string>& allowed) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      throw ContentError{file, join(ptr, it.key()), "unknown key \"" + it.key() + "\""};
}

Vec3 readVec3(const json& j, const std::string& ptr, const std::string& file) {
  Vec3 v;
  ValueContext ctx;
  std::string err;
  if (!ValueTraits<Vec3>::from(toValue(j), v, ctx, err))
    throw ContentError{file, ptr, "expected [x, y, z]: " + err};
  return v;
}

void Builder::readPlacement(Object& o, const json& j, const std::string& ptr, const std::string& file) {
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) throw ContentError{file, join(ptr, "name"), "expected text"};
    o.setName(it->get<std::string>());
  }
  if (auto it = j.find("tag"); it != j.end()) {
    if (!it->is_string()) throw ContentError{file, join(ptr, "tag"), "expected text"};
    o.setTag(it->get<std::string>());
  }
  if (auto it = j.find("layer"); it != j.end()) {
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 31)
      throw ContentError{file, join(ptr, "layer"), "expected a layer number 0 to 31"};
    o.setLayer(it->get<int>());
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) throw ContentError{file, join(ptr, "active"), "expected a bool"};
    o.setActive(it->get<bool>());
  }
  if (auto it = j.find("locked"); it != j.end()) {
    if (!it->is_boolean()) throw ContentError{file, join(ptr, "locked"), "expected a bool"};
    o.setEditorLocked(it->get<bool>());
  }
  Transform& t = o.transform();
  if (auto it = j.find("position"); it != j.end())
    t.setLocalPosition(readVec3(*it, join(ptr, "position"), file));
  if (auto it = j.find("rotation"); it != j.end())
    t.setLocalEulerAngles(readVec3(*it, join(ptr, "rotation"), file));
  if (auto it = j.find("scale"); it != j.end()) t.setLocalScale(readVec3(*it, join(ptr, "scale"), file));
}

Object& Builder::buildObject(const json& j, const std::string& ptr, FileScope& scope, Transform* parent) {
  if (!j.is_object()) throw ContentError{scope.file, ptr, "expected an object description"};
  checkKeys(j, ptr, scope.file,
            ptr.empty() ? std::vector<std::string>([] {
              auto k = kObjectKeys;
              k.push_back("format");
              return k;
            }())
                        : kObjectKeys);

  Object* obj = nullptr;
  if (auto t = j.find("template"); t != j.end()) {
    if (!t->is_string() || t->get<std::string>().empty() || t->get<std::string>()[0] != '@')
      throw ContentError{scope.file, join(ptr, "template"), "expected a template path \"@...\""};
    std::shared_ptr<TemplateFile> tf;
    try {
      tf = loadTemplate(t->get<std::string>().substr(1), true);
    } catch (ContentError& e) {
      if (e.file.empty()) {
        e.file = scope.file;
        e.pointer = join(ptr, "template");
      }
      throw;
    }
    // Known before it is built: a template that would pass the budget is refused where it
    // is named, without building the objects first.
    if (built_ + tf->objectCount() > kMaxObjectsPerLoad)
      throw ContentError{scope.file, join(ptr, "template"),
                         "this load builds more than " + std::to_string(kMaxObjectsPerLoad) +
                             " objects (the budget of one load)"};
    used_.push_back(tf);
    FileScope& inner = newScope(tf->file());
    obj = &buildObject(tf->root(), "", inner, parent);
  } else {
    if (j.contains("fields"))
      throw ContentError{scope.file, join(ptr, "fields"), "\"fields\" overrides need a \"template\""};
    if (++built_ > kMaxObjectsPerLoad)
      throw ContentError{scope.file, ptr,
                         "this load builds more than " + std::to_string(kMaxObjectsPerLoad) +
                             " objects (the budget of one load)"};
    obj = &scene_.createObject("GameObject", parent);
  }
  Object& o = *obj;
  readPlacement(o, j, ptr, scope.file);

  if (auto id = j.find("id"); id != j.end()) {
    if (!id->is_string() || id->get<std::string>().empty())
      throw ContentError{scope.file, join(ptr, "id"), "expected a non-empty text id"};
    if (!scope.ids.emplace(id->get<std::string>(), &o).second)
      throw ContentError{scope.file, join(ptr, "id"), "duplicate id \"" + id->get<std::string>() + "\""};
  }

  if (auto r = j.find("rect"); r != j.end()) addRect(o, *r, join(ptr, "rect"), scope);

  if (auto cs = j.find("components"); cs != j.end()) {
    if (!cs->is_array())
      throw ContentError{scope.file, join(ptr, "components"), "expected a list of components"};
    for (size_t i = 0; i < cs->size(); ++i)
      addComponent(o, (*cs)[i], join(join(ptr, "components"), i), scope);
  }

  if (auto f = j.find("fields"); f != j.end()) {
    const std::string fptr = join(ptr, "fields");
    if (!f->is_object()) throw ContentError{scope.file, fptr, "expected { \"Component.field\": value }"};
    for (auto it = f->begin(); it != f->end(); ++it) {
      const std::string& key = it.key();
      const size_t dot = key.find('.');
      if (dot == std::string::npos)
        throw ContentError{scope.file, join(fptr, key), "expected \"Component.field\""};
      const std::string typeName = key.substr(0, dot), fieldName = key.substr(dot + 1);
      const TypeInfo* type = TypeRegistry::global().find(typeName);
      if (!type)
        throw ContentError{scope.file, join(fptr, key), "unknown component type \"" + typeName + "\""};
      Component* c = o.getComponent(*type);
      if (!c) throw ContentError{scope.file, join(fptr, key), "the template's root has no " + typeName};
      const FieldInfo* field = type->field(fieldName);
      if (!field || field->readOnly)
        throw ContentError{scope.file, join(fptr, key), typeName + " has no field \"" + fieldName + "\""};
      pending_.push_back({c, field, &it.value(), join(fptr, key), &scope});
    }
  }

  if (auto ch = j.find("children"); ch != j.end()) {
    if (!ch->is_array()) throw ContentError{scope.file, join(ptr, "children"), "expected a list of objects"};
    for (size_t i = 0; i < ch->size(); ++i)
      buildObject((*ch)[i], join(join(ptr, "children"), i), scope, &o.transform());
  }
  return o;
}

void Builder::addComponent(Object& o, const json& entry, const std::string& ptr, FileScope& scope) {
  if (!entry.is_object()) throw ContentError{scope.file, ptr, "expected a component { \"type\": ... }"};
  auto t = entry.find("type");
  if (t == entry.end() || !t->is_string())
    throw ContentError{scope.file, join(ptr, "type"), "expected a component type name"};
  const std::string typeName = t->get<std::string>();
  const TypeInfo* type = TypeRegistry::global().find(typeName);
  if (!type || !type->creatable())
    throw ContentError{scope.file, join(ptr, "type"), "unknown component type \"" + typeName + "\""};
  if (typeName == "Transform")
    throw ContentError{scope.file, join(ptr, "type"),
                       "every object has a Transform; use position, rotation, scale"};
  Component& c = o.addComponent(*type);
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type") continue;
    if (key == "enabled") {
      if (!it->is_boolean()) throw ContentError{scope.file, join(ptr, key), "expected a bool"};
      c.setEnabled(it->get<bool>());
      continue;
    }
    const FieldInfo* field = type->field(key);
    if (!field || field->readOnly)
      throw ContentError{scope.file, join(ptr, key), typeName + " has no field \"" + key + "\""};
    pending_.push_back({&c, field, &it.value(), join(ptr, key), &scope});
  }
}

void Builder::addRect(Object& o, const json& rect, const std::string& ptr, FileScope& scope) {
  const TypeInfo* type = TypeRegistry::global().find("RectLayout");
  if (!type) throw ContentError{scope.file, ptr, "\"rect\" needs the UI module, which this program lacks"};
  if (!rect.is_object())
    throw ContentError{scope.file, ptr, "expected { anchorMin, anchorMax, pivot, position, size }"};
  Component* c = o.getComponent(*type);
  if (!c) c = &o.addComponent(*type);
  for (auto it = rect.begin(); it != rect.end(); ++it) {
    const FieldInfo* field = type->field(it.key());
    if (!field || field->readOnly)
      throw ContentError{scope.file, join(ptr, it.key()), "unknown rect key \"" + it.key() + "\""};
    pending_.push_back({c, field, &it.value(), join(ptr, it.key()), &scope});
  }
}

// Storage, not objects: blocks for the object and components of a part's copies are made
// while the template loads, so that copies made in play (the first ones too) find them.
// Nothing is built, so no uid, hook or creation number is spent ahead.
void keepRoomFor(const Recipe& r) {
  constexpr size_t kCopiesRoom = 128;  // blocks of each size a template's parts take
  blocks::keepRoom(sizeof(Object), kCopiesRoom);
  blocks::keepRoom(sizeof(Transform), kCopiesRoom);
  // The lookup cannot fail for a checked recipe: addRect would have thrown in the trial build.
  if (r.rect) blocks::keepRoom(TypeRegistry::global().find("RectLayout")->instanceSize(), kCopiesRoom);
  for (const Recipe::ComponentStep& c : r.components)
    if (c.type && c.type->instanceSize()) blocks::keepRoom(c.type->instanceSize(), kCopiesRoom);
}

Recipe TemplateFile::readRecipe(const json& j, const std::string& ptr) const {
  Recipe r;
  if (auto t = j.find("template"); t != j.end())
    r.inner = loadTemplate(t->get<std::string>().substr(1), true);
  if (auto it = j.find("name"); it != j.end()) r.name = it->get<std::string>();
  if (auto it = j.find("tag"); it != j.end()) r.tag = it->get<std::string>();
  if (auto it = j.find("layer"); it != j.end()) r.layer = it->get<int>();
  if (auto it = j.find("active"); it != j.end()) r.active = it->get<bool>();
  if (auto it = j.find("locked"); it != j.end()) r.locked = it->get<bool>();
  if (auto it = j.find("position"); it != j.end()) r.position = readVec3(*it, join(ptr, "position"), file_);
  if (auto it = j.find("rotation"); it != j.end()) r.rotation = readVec3(*it, join(ptr, "rotation"), file_);
  if (auto it = j.find("scale"); it != j.end()) r.scale = readVec3(*it, join(ptr, "scale"), file_);
  if (auto id = j.find("id"); id != j.end()) r.id = id->get<std::string>();
  if (auto rect = j.find("rect"); rect != j.end()) {
    const TypeInfo* type = TypeRegistry::global().find("RectLayout");
    r.rect.emplace();
    for (auto it = rect->begin(); it != rect->end(); ++it)
      r.rect->push_back({type->field(it.key()), toValue(it.value())});
  }
  if (auto cs = j.find("components"); cs != j.end())
    for (const json& entry : *cs) {
      Recipe::ComponentStep step{TypeRegistry::global().find(entry.at("type").get<std::string>()), -1, {}};
      for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
          step.enabled = it->get<bool>() ? 1 : 0;
          continue;
        }
        step.fields.push_back({step.type->field(it.key()), toValue(it.value())});
      }
      r.components.push_back(std::move(step));
    }
  if (auto f = j.find("fields"); f != j.end())
    for (auto it = f->begin(); it != f->end(); ++it) {
      const size_t dot = it.key().find('.');
      const TypeInfo* type = TypeRegistry::global().find(it.key().substr(0, dot));
      r.overrides.push_back({type, {type->field(it.key().substr(dot + 1)), toValue(it.value())}});
    }
  if (auto ch = j.find("children"); ch != j.end())
    for (size_t i = 0; i < ch->size(); ++i)
      r.children.push_back(readRecipe((*ch)[i], join(join(ptr, "children"), i)));
  keepRoomFor(r);
  return r;
}

// A removed copy of a recipe's object fits a new copy when it holds the components the
// recipe adds, in order (it was not given or stripped of any during its life).
bool fitsRecipe(const Object& o, const void* key) {
  // The key is the recipe address that buildRecipe passed to the scene; the pool itself sees it as
  // a plain pointer.
  const Recipe& r = *static_cast<const Recipe*>(key);
  const auto& comps = o.components();
  size_t at = 1;  // after the Transform
  if (r.rect) {
    if (at >= comps.size() || comps[at]->typeInfo().name() != "RectLayout") return false;
    ++at;
  }
  // Types are compared by address, and `at` moves on inside the condition. A rect and two steps
  // need exactly four components: the Transform, the RectLayout and the two.
  for (const Recipe::ComponentStep& step : r.components)
    if (at >= comps.size() || &comps[at++]->typeInfo() != step.type) return false;
  // One component too many also fails. An object that still has children is refused, because
  // buildRecipe builds the recipe's children under it again.
  return at == comps.size() && o.transform().children().empty();
}

Object& Builder::buildRecipe(const Recipe& r, FileScope& scope, Transform* parent) {
  Object* obj = nullptr;
  // The object a plain recipe builds goes to the recipe's free list when removed in play,
  // and a copy takes one from there first: the same calls as below then set a fresh
  // object's values, and its components are registered where new ones would be.
  size_t reused = 0;  // when taken from the free list: the next component to register
  if (r.inner) {
    used_.push_back(r.inner);
    FileScope& inner = newScope(r.inner->file());
    obj = &buildRecipe(r.inner->recipe(), inner, parent);
    obj->setPoolKey(nullptr);  // the outer recipe changed it
  } else if ((obj = scene_.reuseObject(&r, parent, &fitsRecipe))) {
    reused = 1;
  } else {
    obj = &scene_.createObject("GameObject", parent);
    obj->reserveComponents(1 + (r.rect ? 1 : 0) + r.components.size());
    obj->setPoolKey(&r);
    scene_.notePoolCopy(&r);
  }
  Object& o = *obj;
  if (r.name) o.setName(*r.name);
  if (r.tag) o.setTag(*r.tag);
  if (r.layer) o.setLayer(*r.layer);
  if (r.active) o.setActive(*r.active);
  if (r.locked) o.setEditorLocked(*r.locked);
  Transform& t = o.transform();
  if (r.position) t.setLocalPosition(*r.position);
  if (r.rotation) t.setLocalEulerAngles(*r.rotation);
  if (r.scale) t.setLocalScale(*r.scale);
  if (r.id) scope.ids.emplace(*r.id, &o);
  if (r.rect) {
    const TypeInfo* type = TypeRegistry::global().find("RectLayout");
    Component* c = reused ? &o.reattachComponent(reused++) : o.getComponent(*type);
    if (!c) c = &o.addComponent(*type);
    for (const Recipe::Field& f : *r.rect) pending_.push_back({c, f.field, nullptr, {}, &scope, &f.value});
  }
  for (const Recipe::ComponentStep& step : r.components) {
    Component& c = reused ? o.reattachComponent(reused++) : o.addComponent(*step.type);
    if (step.enabled >= 0) c.setEnabled(step.enabled == 1);
    for (const Recipe::Field& f : step.fields)
      pending_.push_back({&c, f.field, nullptr, {}, &scope, &f.value});
  }
  for (const Recipe::Override& f : r.overrides)
    pending_.push_back({o.getComponent(*f.type), f.field.field, nullptr, {}, &scope, &f.field.value});
  for (const Recipe& child : r.children) buildRecipe(child, scope, &o.transform());
  return o;
}

void Builder::applyPendingFields() {
  for (const PendingField& p : pending_) {
    Component* c = p.component.get();
    if (!c) continue;
    Context ctx(*p.scope, p.field->hints.templatesOnFirstUse);
    std::string err;
    try {
      const bool set =
          p.ready ? p.field->set(*c, *p.ready, ctx, err) : p.field->set(*c, toValue(*p.value), ctx, err);
      if (!set) throw ContentError{p.scope->file, p.pointer, err};
    } catch (ContentError& e) {
      // An error inside a referenced template names that template's own place; one
      // without a place gets this field's.
      if (e.file.empty()) {
        e.file = p.scope->file;
        e.pointer = p.pointer;
      }
      throw;
    }
  }
  pending_.clear();
}

std::shared_ptr<TemplateFile> loadTemplate(const std::string& contentPath, bool byInclusion) {
  auto& chain = inclusionChain();
  auto& progress = templatesInProgress();
  if (auto it = progress.find(contentPath); it != progress.end()) {
    auto link = std::find_if(chain.begin(), chain.end(),
                             [&](const ChainLink& l) { return l.contentPath == contentPath; });
    const bool cycle =
        byInclusion && std::all_of(link + 1, chain.end(), [](const ChainLink& l) { return l.byInclusion; });
    if (!cycle) return it->second;
    std::string names;
    for (auto l = link; l != chain.end(); ++l) names += l->contentPath + " -> ";
    throw ContentError{"", "", "template includes itself (" + names + contentPath + ")"};
  }
  const std::string file = contentFile(contentPath);
  auto& loaded = loadedTemplates();
  if (auto it = loaded.find(file); it != loaded.end()) return it->second;
  if (chain.size() >= kMaxTemplateChain)
    throw ContentError{"", "",
                       "templates name templates more than " + std::to_string(kMaxTemplateChain) + " deep"};

  // Recipes name the templates they include, so they are read once the outermost load is
  // done and every template it reached is complete.
  static std::vector<std::shared_ptr<TemplateFile>> unread;
  auto tf = std::make_shared<TemplateFile>(contentPath, file);
  tf->setPath("@" + contentPath);
  progress[contentPath] = tf;
  chain.push_back({contentPath, byInclusion});
  try {
    tf->load();
  } catch (...) {
    progress.erase(contentPath);
    chain.pop_back();
    // A failed outermost load leaves no half-read templates behind: those it reached are
    // read again, whole, by the next load that names them (its content root may differ).
    if (chain.empty()) {
      for (const auto& t : unread) loaded.erase(t->file());
      unread.clear();
    }
    throw;
  }
  progress.erase(contentPath);
  chain.pop_back();
  loaded[file] = tf;
  unread.push_back(tf);
  if (chain.empty()) {
    std::vector<std::shared_ptr<TemplateFile>> now;
    now.swap(unread);
    for (const auto& t : now) t->readRecipeNow();
  }
  return tf;
}

Object& TemplateOnFirstUse::instantiate(Scene& scene, Transform* parent) const {
  // engine::instantiate prepares first and never gets here with a template that failed.
  std::string error;
  // prepare returns at once when the template is loaded, so later copies pay just for a null test.
  if (!prepare(error)) throw std::logic_error("instantiate before a successful prepare: " + error);
  return loaded_->instantiate(scene, parent);
}

void readSettings(SceneSettings& s, const json& j, const std::string& file) {
  const std::string ptr = "/settings";
  if (!j.is_object()) throw ContentError{file, ptr, "expected an object"};
  checkKeys(j, ptr, file, {"physics", "lighting", "fog", "navigation"});
  auto number = [&](const json& o, const char* key, float& out, const std::string& p) {
    if (auto it = o.find(key); it != o.end()) {
      ValueContext ctx;
      std::string err;
      if (!ValueTraits<float>::from(toValue(*it), out, ctx, err)) throw ContentError{file, join(p, key), err};
    }
  };
  auto color = [&](const json& o, const char* key, Color& out, const std::string& p) {
    if (auto it = o.find(key); it != o.end()) {
      ValueContext ctx;
      std::string err;
      if (!ValueTraits<Color>::from(toValue(*it), out, ctx, err)) throw ContentError{file, join(p, key), err};
    }
  };
  if (auto p = j.find("physics"); p != j.end()) {
    const std::string pp = join(ptr, "physics");
    if (!p->is_object()) throw ContentError{file, pp, "expected an object"};
    checkKeys(*p, pp, file, {"fixedDeltaTime", "gravity"});
    number(*p, "fixedDeltaTime", s.physics.fixedDeltaTime, pp);
    if (!(s.physics.fixedDeltaTime >= Time::kMinFixedDeltaTime &&
          s.physics.fixedDeltaTime <= Time::kMaxFixedDeltaTime))
      throw ContentError{file, join(pp, "fixedDeltaTime"),
                         fmt::format("expected a step from {} to {} seconds", Time::kMinFixedDeltaTime,
                                     Time::kMaxFixedDeltaTime)};
    if (auto g = p->find("gravity"); g != p->end())
      s.physics.gravity = readVec3(*g, join(pp, "gravity"), file);
  }
  if (auto l = j.find("lighting"); l != j.end()) {
    const std::string lp = join(ptr, "lighting");
    if (!l->is_object()) throw ContentError{file, lp, "expected an object"};
    checkKeys(*l, lp, file, {"direction", "color", "ambient"});
    if (auto d = l->find("direction"); d != l->end())
      s.lighting.direction = readVec3(*d, join(lp, "direction"), file);
    color(*l, "color", s.lighting.color, lp);
    color(*l, "ambient", s.lighting.ambient, lp);
  }
  if (auto f = j.find("fog"); f != j.end()) {
    const std::string fp = join(ptr, "fog");
    if (!f->is_object()) throw ContentError{file, fp, "expected an object"};
    checkKeys(*f, fp, file, {"enabled", "color", "density"});
    if (auto e = f->find("enabled"); e != f->end()) {
      if (!e->is_boolean()) throw ContentError{file, join(fp, "enabled"), "expected a bool"};
      s.fog.enabled = e->get<bool>();
    }
    color(*f, "color", s.fog.color, fp);
    number(*f, "density", s.fog.density, fp);
  }
  if (auto n = j.find("navigation"); n != j.end()) {
    const std::string np = join(ptr, "navigation");
    if (!n->is_object()) throw ContentError{file, np, "expected an object"};
    checkKeys(*n, np, file, {"bake", "agentRadius", "agentHeight", "layers"});
    if (auto b = n->find("bake"); b != n->end()) {
      if (!b->is_boolean()) throw ContentError{file, join(np, "bake"), "expected a bool"};
      s.navigation.bake = b->get<bool>();
    }
    number(*n, "agentRadius", s.navigation.agentRadius, np);
    number(*n, "agentHeight", s.navigation.agentHeight, np);
    if (auto ly = n->find("layers"); ly != n->end()) {
      ValueContext ctx;
      std::string err;
      if (!ValueTraits<LayerMask>::from(toValue(*ly), s.navigation.layers, ctx, err))
        throw ContentError{file, join(np, "layers"), err};
    }
  }
}

std::unique_ptr<Scene> buildScene(Engine& engine, const json& root, const std::string& shownFile,
                                  const std::string& sourcePath, int buildIndex) {
  if (!root.is_object()) throw ContentError{shownFile, "", "a scene file holds one object"};
  checkKeys(root, "", shownFile, {"format", "name", "settings", "objects"});
  auto f = root.find("format");
  if (f == root.end() || *f != "oreisles-scene/1")
    throw ContentError{shownFile, "/format", "expected \"oreisles-scene/1\""};
  std::string name = fs::path(sourcePath).stem().string();
  if (auto n = root.find("name"); n != root.end()) {
    if (!n->is_string()) throw ContentError{shownFile, "/name", "expected text"};
    name = n->get<std::string>();
  }
  auto scene = std::make_unique<Scene>(engine, name, buildIndex, sourcePath);
  if (auto s = root.find("settings"); s != root.end()) readSettings(scene->settings, *s, shownFile);
  Builder b(*scene);
  FileScope& scope = b.newScope(shownFile);
  if (auto objs = root.find("objects"); objs != root.end()) {
    if (!objs->is_array()) throw ContentError{shownFile, "/objects", "expected a list of objects"};
    for (size_t i = 0; i < objs->size(); ++i)
      b.buildObject((*objs)[i], "/objects/" + std::to_string(i), scope, nullptr);
  }
  b.applyPendingFields();
  for (const auto& [id, object] : scope.ids) scene->setFileId(id, *object);
  return scene;
}

}  // namespace

std::unique_ptr<Scene> loadScene(Engine& engine, const std::string& path, int buildIndex,
                                 std::string& error) {
  std::string file = path;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    // Neither a file here nor a content path: a missing absolute or ".." path named on a
    // command line is the same error as any missing file.
    std::string resolved, unused;
    if (!Assets::contentFile(path, resolved, unused)) return error = path + ": cannot open the file", nullptr;
    file = resolved;
  }
  try {
    const std::shared_ptr<const json> root = parsedScene(file);
    return buildScene(engine, *root, file, path, buildIndex);
  } catch (const ContentError& e) {
    error = e.text();
    return nullptr;
  }
}

std::unique_ptr<Scene> loadSceneText(Engine& engine, std::string_view text, const std::string& shownName,
                                     const std::string& sourcePath, int buildIndex, std::string& error) {
  try {
    const json root = parseText(text, shownName);
    return buildScene(engine, root, shownName, sourcePath, buildIndex);
  } catch (const ContentError& e) {
    error = e.text();
    return nullptr;
  }
}

bool checkSceneText(Engine& engine, std::string_view text, const std::string& fileName, std::string& error) {
  try {
    const json root = parseText(text, fileName);
    ObjectBatch batch(engine);
    auto scene = buildScene(engine, root, fileName, fileName, -1);
    return true;
  } catch (const ContentError& e) {
    error = e.text();
    return false;
  }
}

bool loadBuildSettings(const std::string& contentRoot, BuildSettings& out, std::string& error) {
  const std::string file = contentRoot + "/build.json";
  try {
    const json root = parseFile(file, file);
    if (!root.is_object()) throw ContentError{file, "", "expected an object"};
    auto s = root.find("scenes");
    if (s == root.end() || !s->is_array())
      throw ContentError{file, "/scenes", "expected a list of scene paths"};
    out.scenes.clear();
    for (size_t i = 0; i < s->size(); ++i) {
      const std::string ptr = "/scenes/" + std::to_string(i);
      if (!(*s)[i].is_string()) throw ContentError{file, ptr, "expected a scene path"};
      std::string scene = (*s)[i].get<std::string>(), resolved, err;
      if (!Assets::contentFile(scene, resolved, err)) throw ContentError{file, ptr, err};
      out.scenes.push_back(std::move(scene));
    }
    return true;
  } catch (const ContentError& e) {
    error = e.text();
    return false;
  }
}

void forgetTemplates() { loadedTemplates().clear(); }

bool installContent(Engine& engine, const std::string& contentRoot, std::string& error) {
  if (engine.contentRoot() != contentRoot) {
    Assets::clearCache();
    loadedTemplates().clear();
  }
  engine.setContentRoot(contentRoot);
  engine.setSceneLoader([](Engine& e, const std::string& path, int index, std::string& err) {
    return loadScene(e, path, index, err);
  });
  BuildSettings build;
  std::error_code ec;
  Layers::global().reset();
  if (fs::exists(contentRoot + "/build.json", ec)) {
    if (!loadBuildSettings(contentRoot, build, error)) return false;
    if (!Layers::global().loadBuildFile(contentRoot + "/build.json", error)) return false;
    engine.setBuildList(build.scenes);
  }
  return true;
}

void registerTemplateLoader() {
  Assets::registerLoader(typeid(TemplateSource),
                         [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                           try {
                             return loadTemplate(path, false);
                           } catch (const ContentError& e) {
                             error = e.text();
                             return nullptr;
                           }
                         });
}

}  // namespace engine::content
