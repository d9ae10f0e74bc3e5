/*
 * Edits a scene or template as ordered JSON and keeps the live engine scene in step with it. An
 * edit copies the current document, changes the entry that a live object's JSON pointer names, and
 * hands the copy to Impl::commit, which changes the scene and records the undo step. Tool actions
 * run the other way: they change live objects, and runTool turns the changed roots back into
 * entries. Each build refreshes the maps between live objects, pointers and ids, so object
 * pointers held from before a rebuild must not be used after it. Freezing blocks commits, undo and
 * redo.
 */
#include "engine/editor/Document.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/content/JsonValue.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Editor.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/editor/SafeWrite.h"

namespace engine::editor {
namespace {

using ojson = nlohmann::ordered_json;
using content::floatJson;

// Where a new key goes among an object entry's keys, so that edited files keep the layout
// people write by hand.
const std::vector<std::string> kObjectKeyOrder = {"id",     "name",     "tag",        "layer",    "active",
                                                  "locked", "template", "position",   "rotation", "scale",
                                                  "fields", "rect",     "components", "children"};

// Replaces the value where the key stands, or inserts the key by its rank in `order`. The ordered
// JSON object has no insert by rank, so a new key means building the object again. References into
// the old object do not survive that.
void setKey(ojson& object, const std::string& key, ojson value, const std::vector<std::string>& order) {
  if (auto it = object.find(key); it != object.end()) {
    *it = std::move(value);
    return;
  }
  // Keys missing from `order` share the last rank. A known key therefore goes in front of them,
  // and an unknown new key goes to the end.
  const auto rank = [&](const std::string& k) {
    auto it = std::find(order.begin(), order.end(), k);
    return it == order.end() ? order.size() : static_cast<size_t>(it - order.begin());
  };
  ojson rebuilt = ojson::object();
  bool placed = false;
  for (auto it = object.begin(); it != object.end(); ++it) {
    // Adding "name" (rank 1) to an entry with "id" (0) and "position" (7) places it before
    // "position", the first key of higher rank.
    if (!placed && rank(it.key()) > rank(key)) {
      rebuilt[key] = value;
      placed = true;
    }
    rebuilt[it.key()] = it.value();
  }
  if (!placed) rebuilt[key] = std::move(value);
  object = std::move(rebuilt);
}

ojson vec3Json(const Vec3& v) { return ojson::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); }

// An empty parent stands for the scene itself: ("", 2) gives "/objects/2", and ("/objects/2", 1)
// gives "/objects/2/children/1".
std::string childPointer(const std::string& parent, size_t index) {
  return (parent.empty() ? std::string("/objects") : parent + "/children") + "/" + std::to_string(index);
}

// A pointer's array and index ("/objects/2/children/1" gives "/objects/2/children", 1).
bool splitPointer(const std::string& ptr, std::string& array, size_t& index) {
  const size_t slash = ptr.find_last_of('/');
  // Refuses a pointer with no slash or with nothing after the last one. The last part has to be a
  // number, because std::stoul throws on other text.
  if (slash == std::string::npos || slash + 1 >= ptr.size()) return false;
  array = ptr.substr(0, slash);
  index = std::stoul(ptr.substr(slash + 1));
  return true;
}

bool isRect(const Component& c) { return c.typeInfo().name() == "RectLayout"; }

// Fields a live component can take in place: plain values that need nothing resolved
// (references, assets and lists rebuild the scene).
bool plainKind(const FieldInfo& f) {
  // These texts match what the ValueTraits `name()` functions return. A "quaternion", "layer mask"
  // or "list" field is not among them and takes the rebuild path; enumerations are recognised by
  // their list of names instead.
  static const std::set<std::string> kinds = {"bool",    "integer", "number",  "text",
                                              "vector2", "vector3", "vector4", "colour"};
  return kinds.count(f.typeName) > 0 || !f.enumNames.empty();
}

// A template file as the scene the document edits: its root, less the format, is the one
// object.
ojson sceneOfTemplate(ojson t) {
  // Document::text does the reverse when saving: it writes the template format first and then the
  // keys of the root object.
  t.erase("format");
  ojson d = ojson::object();
  d["format"] = "oreisles-scene/1";
  // The name has to be read before the next line moves `t` away.
  d["name"] = t.value("name", "Template");
  d["objects"] = ojson::array({std::move(t)});
  return d;
}

// Text from outside the document (a value typed into a field, the clipboard, a recovery
// file) under the content parser's nesting limit: the document is walked and written
// recursively afterwards. `error` says where the text goes wrong.
bool parseOrdered(const std::string& text, ojson& out, std::string& error) {
  // The checked parse has to come first, since it is the one that enforces the nesting limit; its
  // result is dropped because it does not keep the order of keys.
  if (nlohmann::json checked; !content::parseJson(text, checked, error)) return false;
  out = ojson::parse(text);  // the same grammar parseJson has just accepted
  return true;
}

}  // namespace

struct Document::Impl {
  explicit Impl(Engine& e) : engine(e) {}

  // One undo step, holding the whole document and not a difference. The id comes from nextId and
  // is not handed out twice, so comparing it with savedId tells whether the document matches the
  // file. An empty mergeKey means that later edits cannot merge into this step.
  struct State {
    ojson doc;
    std::uint64_t id = 0;
    std::string mergeKey;
  };

  Engine& engine;
  bool frozen = false;
  bool isTemplate = false;  // the document wraps a template file's root as its one object
  // `cursor` is the index of the current state; states after it are what redo can reach. The
  // constructor opens an empty scene, so there is a state to index from then on.
  std::vector<State> history;
  size_t cursor = 0;
  std::uint64_t nextId = 1;
  std::uint64_t savedId = 0;
  // Kept as a member because the loader callback reads it each time the engine asks for the scene,
  // which can be after `build` has returned.
  std::string buildText;  // what the scene loader builds from
  std::string shownName = "(new scene)";
  // While a tool's changes are written back: ids made for kept entries go into this
  // document, never into an undo step's.
  ojson* writeIdsInto = nullptr;
  std::set<const Object*> beingWritten;  // the objects under the roots being written back

  // Holds only objects that have an entry of their own in the document. A live object missing here
  // is treated as the inside of a template copy, which cannot be edited.
  std::unordered_map<const Object*, std::string> pointers;
  std::map<std::string, Ref<Object>> objects;
  std::unordered_map<const Object*, std::string> ids;
  // Fresh field values by component type, filled on first use by defaultsOf.
  std::map<const TypeInfo*, std::vector<std::pair<std::string, Value>>> defaults;

  ojson& doc() { return history[cursor].doc; }
  const ojson& doc() const { return history[cursor].doc; }

  // Building ------------------------------------------------------------------------------
  bool build(const ojson& d, std::string& error) {
    // The text has to be set before loadSceneNow, which gets the scene through the callback below.
    // The live maps are refreshed only after a successful load, so a caller that sees false has to
    // build a working document again.
    buildText = content::contentText(d);
    engine.setSceneLoader([this](Engine& e, const std::string& path, int index, std::string& err) {
      return content::loadSceneText(e, buildText, shownName, path, index, err);
    });
    if (!engine.loadSceneNow(shownName, -1, error)) return false;
    mapLive(d);
    return true;
  }

  void mapEntry(const ojson& entry, Object& live, const std::string& ptr) {
    pointers[&live] = ptr;
    objects[ptr] = &live;
    if (auto id = entry.find("id"); id != entry.end() && id->is_string()) ids[&live] = id->get<std::string>();
    const auto& children = live.transform().children();
    auto ch = entry.find("children");
    const size_t docChildren = ch == entry.end() ? 0 : ch->size();
    // The entry's own children are the last of the live ones. If a template brings two children
    // and the entry adds one, there are three live children and the offset is 3 - 1 = 2, so the
    // entry's child 0 is paired with live child 2.
    const size_t offset = children.size() >= docChildren ? children.size() - docChildren : 0;
    for (size_t i = 0; i < docChildren && offset + i < children.size(); ++i)
      mapEntry((*ch)[i], children[offset + i]->object(), ptr + "/children/" + std::to_string(i));
  }

  void mapLive(const ojson& d) {
    pointers.clear();
    objects.clear();
    ids.clear();
    // Live roots and document entries are paired by position, so this relies on the loader
    // creating roots in document order.
    const std::vector<Object*> roots = engine.activeScene().roots();
    auto objs = d.find("objects");
    if (objs == d.end()) return;
    for (size_t i = 0; i < objs->size() && i < roots.size(); ++i)
      mapEntry((*objs)[i], *roots[i], childPointer("", i));
  }

  /// Makes `next` the current document: a new undo step, or (with `merge`, when the last
  /// step changed the same `key` and nothing came after it) that same step.
  /// `inPlace`, when given, changes the live scene to match `next` without a rebuild; when
  /// it cannot (returns false), the scene is built from `next` as for any edit.
  bool commit(ojson next, const std::string& key, std::string& error, bool merge = false,
              const std::function<bool()>& inPlace = {}) {
    if (frozen) return error = "the game is running in the editor: stop it first", false;
    // An in-place change skips the build, so the live objects, the pointers and the ids stay as
    // they are. It is tried only after the frozen check, because it already alters the scene.
    const bool applied = inPlace && inPlace();
    if (!applied && !build(next, error)) {
      std::string ignored;
      build(doc(), ignored);  // the live scene goes back to the document
      return false;
    }
    // Merging needs the same non-empty key, no redo states after the cursor and a step before this
    // one. The opening state is thus never overwritten, and undo can still return to it.
    const bool merging = merge && !key.empty() && history[cursor].mergeKey == key &&
                         cursor + 1 == history.size() && cursor > 0;
    if (merging) {
      history[cursor].doc = std::move(next);
      // A merged step gets a new id too; otherwise a further drag after a save would still look
      // saved.
      history[cursor].id = nextId++;
    } else {
      // Drops the redo states. With five states and the cursor at 1, states 2 to 4 go and the new
      // one becomes state 2.
      history.resize(cursor + 1);
      history.push_back({std::move(next), nextId++, key});
      ++cursor;
    }
    return true;
  }

  // Entries -----------------------------------------------------------------------------
  ojson* entryAt(ojson& d, const std::string& ptr) {
    // `at` throws for a path that does not exist, and that becomes null here. The returned pointer
    // lasts only until the arrays or objects around it are changed.
    try {
      return &d.at(ojson::json_pointer(ptr));
    } catch (const ojson::exception&) {
      return nullptr;
    }
  }

  // The gate that most edits pass first: it gives the pointer of an object that has an entry and
  // is not locked, or a message for the user. It changes nothing.
  bool editableEntry(const Object& o, std::string& ptr, std::string& error) const {
    auto it = pointers.find(&o);
    if (it == pointers.end())
      return error = "\"" + o.name() + "\" is part of a template copy and cannot be edited", false;
    if (o.editorLocked())
      return error = "\"" + o.name() + "\" is locked: the tool that made it owns it", false;
    ptr = it->second;
    return true;
  }

  // Live objects as content ----------------------------------------------------------------
  const std::vector<std::pair<std::string, Value>>& defaultsOf(const TypeInfo& type) {
    auto it = defaults.find(&type);
    if (it != defaults.end()) return it->second;
    std::vector<std::pair<std::string, Value>> values;
    {
      // A scratch object holds the fresh component, its hooks held back, so getters that
      // look at their object work and nothing wakes up.
      ObjectBatch batch(engine);
      // The values are read out while the scratch scene still exists, as both the scene and the
      // component end with this block.
      Scene scratch(engine, "(defaults)", -1);
      Object& o = scratch.createObject();
      // An object has its Transform from the start, so that one is read instead of adding a
      // second.
      Component& c =
          type.name() == "Transform" ? static_cast<Component&>(o.transform()) : o.addComponent(type);
      for (const FieldInfo& f : type.fields())
        if (!f.readOnly) values.emplace_back(f.name, f.get(c));
    }
    return defaults.emplace(&type, std::move(values)).first->second;
  }

  // `fingerprint`: references by uid (nothing is assigned); else as "#id", with ids made
  // for referenced objects that had none.
  ojson valueJson(const Value& v, bool fingerprint) {
    // Lists and maps recurse, so a reference nested in them is handled like one held directly by a
    // field. A component reference also carries its type, as in "#door/Hinge".
    switch (v.kind()) {
      case Value::Kind::Null:
        return nullptr;
      case Value::Kind::Bool:
        return v.asBool();
      case Value::Kind::Int:
        return v.asInt();
      case Value::Kind::Float:
        return floatJson(v.asDouble());
      case Value::Kind::String:
        return v.asString();
      case Value::Kind::Array: {
        ojson a = ojson::array();
        for (const Value& e : v.asArray()) a.push_back(valueJson(e, fingerprint));
        return a;
      }
      case Value::Kind::Map: {
        ojson m = ojson::object();
        for (const auto& e : v.asMap()) m[e.key] = valueJson(e.value, fingerprint);
        return m;
      }
      case Value::Kind::Object:
        return referenceJson(v.asObject(), "", fingerprint);
      case Value::Kind::Component:
        return v.asComponent() ? referenceJson(&v.asComponent()->object(), v.asComponent()->typeInfo().name(),
                                               fingerprint)
                               : ojson(nullptr);
    }
    return nullptr;
  }

  ojson referenceJson(Object* o, const std::string& type, bool fingerprint) {
    // References to nothing, or to an object being destroyed, are written as null.
    if (!o || o->isDestroying()) return nullptr;
    std::string id;
    if (fingerprint) {
      id = "uid" + std::to_string(o->uid());
    } else {
      // An empty id means that no entry can carry one, so the reference is written as null.
      id = idFor(*o);
      if (id.empty()) return nullptr;
    }
    return "#" + id + (type.empty() ? "" : "/" + type);
  }

  std::set<std::string> usedIds() const {
    std::set<std::string> used;
    for (const auto& [o, id] : ids)
      if (!o->isDestroying()) used.insert(id);  // a tool's removed objects give their ids up
    return used;
  }

  std::string idFor(Object& o) {
    // An id once given is kept, so repeated calls for the same object agree.
    if (auto it = ids.find(&o); it != ids.end()) return it->second;
    if (!pointers.count(&o) && !beingWritten.count(&o)) {
      // Inside a template copy: no entry of the file can carry an id for it.
      log::warning("editor: a reference to \"{}\" (inside a template copy) cannot be saved; it is cleared",
                   o.name());
      return {};
    }
    std::string base;
    // Letters and digits are kept in lower case and other characters become dashes: "Red Door"
    // gives "red-door". If that is taken, the loop below tries "red-door-2", then "red-door-3".
    for (char ch : o.name())
      base += std::isalnum(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch)) : '-';
    if (base.empty()) base = "object";
    const std::set<std::string> used = usedIds();
    std::string id = base;
    for (int n = 2; used.count(id); ++n) id = base + "-" + std::to_string(n);
    ids[&o] = id;
    // An object that keeps its entry (an unchanged root) gets the id written there.
    if (auto p = pointers.find(&o); p != pointers.end() && writeIdsInto)
      if (ojson* e = entryAt(*writeIdsInto, p->second)) setKey(*e, "id", id, kObjectKeyOrder);
    return id;
  }

  // Writes only what differs from a fresh component, which keeps entries short. A field left out
  // therefore takes whatever default the type has when the file is loaded.
  ojson fieldsJson(const Component& c, bool fingerprint) {
    ojson out = ojson::object();
    const auto& defs = defaultsOf(c.typeInfo());
    for (const FieldInfo& f : c.typeInfo().fields()) {
      if (f.readOnly) continue;
      const Value v = f.get(c);
      auto d = std::find_if(defs.begin(), defs.end(), [&](const auto& p) { return p.first == f.name; });
      // A field with no recorded default is written as well.
      if (d != defs.end() && d->second == v) continue;
      out[f.name] = valueJson(v, fingerprint);
    }
    return out;
  }

  // A template copy as a reference to its template with its own settings only: the copies
  // a tool marked (markTemplateCopy) and the ones the document holds as such.
  bool templateCopyJson(Object& o, bool fingerprint, ojson& e) {
    // There are two sources: a mark left by a tool for a copy not yet in the document, and the
    // document's own entry. The entry wins where both exist; with neither, the object is an
    // ordinary one and false is returned.
    const TemplateCopy* marked = templateCopyOf(o);
    const ojson* entry = nullptr;
    if (auto p = pointers.find(&o); p != pointers.end())
      if (const ojson* x = entryAt(doc(), p->second); x && x->contains("template")) entry = x;
    if (!marked && !entry) return false;
    e = ojson::object();
    if (!fingerprint)
      if (auto it = ids.find(&o); it != ids.end()) e["id"] = it->second;
    // With an entry, a name counts as the copy's own if the entry already had the key. Without
    // one, it counts only if it differs from what the mark recorded. `marked` cannot be null in
    // that branch, because of the return above.
    const bool ownName = entry ? entry->contains("name") : o.name() != marked->name;
    const bool ownTag = entry ? entry->contains("tag") : o.tag() != marked->tag;
    const bool ownLayer = entry ? entry->contains("layer") : o.layer() != marked->layer;
    if (ownName) e["name"] = o.name();
    if (ownTag) e["tag"] = o.tag();
    if (ownLayer) e["layer"] = o.layer();
    if (!o.activeSelf()) e["active"] = false;
    if (o.editorLocked()) e["locked"] = true;
    e["template"] = entry ? (*entry)["template"] : ojson(marked->path);
    const Transform& t = o.transform();
    // The placement is written even at zero or unit values, unlike in objectJson, where a missing
    // key stands for the default.
    e["position"] = vec3Json(t.localPosition());
    e["rotation"] = vec3Json(t.localEulerAngles());
    e["scale"] = vec3Json(t.localScale());
    if (entry) {
      // These parts are taken from the document's entry, not read from the live object.
      for (const char* key : {"fields", "rect", "components", "children"})
        if (auto it = entry->find(key); it != entry->end()) e[key] = *it;
    }
    return true;
  }

  // Builds a complete entry from a live object and, through recursion, its children. Values equal
  // to the defaults are left out. With `fingerprint` the result serves only for comparison: it has
  // no ids of its own, and taking it does not assign any.
  ojson objectJson(Object& o, bool fingerprint) {
    ojson e = ojson::object();
    if (templateCopyJson(o, fingerprint, e)) return e;
    if (!fingerprint)
      if (auto it = ids.find(&o); it != ids.end()) e["id"] = it->second;
    if (o.name() != "GameObject") e["name"] = o.name();
    if (o.tag() != "Untagged") e["tag"] = o.tag();
    if (o.layer() != 0) e["layer"] = o.layer();
    if (!o.activeSelf()) e["active"] = false;
    if (o.editorLocked()) e["locked"] = true;
    const Transform& t = o.transform();
    if (t.localPosition() != Vec3(0)) e["position"] = vec3Json(t.localPosition());
    const Vec3 euler = t.localEulerAngles();
    // The tolerance makes tiny angles, such as a length of 0.000001, count as no rotation.
    if (glm::length(euler) > 1e-5f) e["rotation"] = vec3Json(euler);
    if (t.localScale() != Vec3(1)) e["scale"] = vec3Json(t.localScale());
    ojson comps = ojson::array();
    for (const auto& c : o.components()) {
      // The Transform is already covered by the position, rotation and scale keys, and the rect
      // layout has a key of its own, so neither appears under "components".
      if (c.get() == &t) continue;
      if (isRect(*c)) {
        e["rect"] = fieldsJson(*c, fingerprint);
        continue;
      }
      ojson entry = ojson::object();
      entry["type"] = c->typeInfo().name();
      if (!c->enabled()) entry["enabled"] = false;
      const ojson fields = fieldsJson(*c, fingerprint);
      // The fields sit beside "type" and "enabled" in the component's entry, not in an object of
      // their own.
      for (auto it = fields.begin(); it != fields.end(); ++it) entry[it.key()] = it.value();
      comps.push_back(std::move(entry));
    }
    if (!comps.empty()) e["components"] = std::move(comps);
    ojson children = ojson::array();
    for (Transform* ch : t.children())
      if (!ch->object().isDestroying()) children.push_back(objectJson(ch->object(), fingerprint));
    if (!children.empty()) e["children"] = std::move(children);
    return e;
  }

  // Every object referenced from under `o` gets an id before anything is written, so that
  // the referenced object's own entry carries it wherever it comes in the order.
  void assignReferencedIds(Object& o) {
    // Collecting comes first and ids are made afterwards. An object referenced several times may
    // be listed more than once, which does no harm because idFor returns the id it already has.
    std::vector<Object*> referenced;
    std::function<void(const Value&)> collect = [&](const Value& v) {
      if (v.kind() == Value::Kind::Object && v.asObject()) referenced.push_back(v.asObject());
      if (v.kind() == Value::Kind::Component && v.asComponent())
        referenced.push_back(&v.asComponent()->object());
      if (v.isArray())
        for (const Value& e : v.asArray()) collect(e);
      if (v.isMap())
        for (const auto& m : v.asMap()) collect(m.value);
    };
    std::function<void(Object&)> walk = [&](Object& x) {
      for (const auto& c : x.components())
        for (const FieldInfo& f : c->typeInfo().fields())
          if (!f.readOnly) collect(f.get(*c));
      for (Transform* ch : x.transform().children()) walk(ch->object());
    };
    walk(o);
    for (Object* r : referenced)
      if (!r->isDestroying()) idFor(*r);
  }

  /// Runs a tool action on the live scene and writes back every root it changed.
  bool runTool(const std::function<bool(std::string&)>& action, std::string& error) {
    // Fingerprints have to be taken before the action runs. They name references by uid, so
    // comparing them later shows the tool's changes and not ids made on the way.
    std::vector<std::pair<Object*, ojson>> before;
    for (Object* r : engine.activeScene().roots())
      if (!r->isDestroying()) before.emplace_back(r, objectJson(*r, true));
    if (frozen) return error = "the game is running in the editor: stop it first", false;
    bool ok = false;
    try {
      ok = action(error);
    } catch (const std::exception& e) {
      // A tool that runs out of memory or throws leaves the document as it was.
      error = std::string("the tool failed: ") + e.what();
    }
    // The tool may have changed part of the scene before it failed, so the scene is built again
    // from the untouched document.
    if (!ok) {
      std::string ignored;
      build(doc(), ignored);
      return false;
    }
    ojson next = doc();
    ojson objs = ojson::array();
    std::vector<Object*> changed;
    std::vector<Object*> after;
    for (Object* r : engine.activeScene().roots())
      if (!r->isDestroying()) after.push_back(r);
    for (Object* r : after) {
      auto b = std::find_if(before.begin(), before.end(), [r](const auto& p) { return p.first == r; });
      // A root counts as changed when it is new or when its fingerprint differs anywhere below it.
      // One changed grandchild is enough to have the whole root written again.
      if (b == before.end() || b->second != objectJson(*r, true)) changed.push_back(r);
    }
    // From here until it is reset, idFor also writes new ids into `next`. This matters for an
    // unchanged root that a changed one refers to, since its entry is copied and not generated.
    writeIdsInto = &next;
    beingWritten.clear();
    std::function<void(Object&)> mark = [&](Object& x) {
      beingWritten.insert(&x);
      for (Transform* ch : x.transform().children()) mark(ch->object());
    };
    // All changed roots are marked before any id is made: a reference from the first root to a new
    // object under the second would otherwise look like one into a template copy and be cleared.
    for (Object* r : changed) mark(*r);
    for (Object* r : changed) assignReferencedIds(*r);
    writeIdsInto = nullptr;
    for (Object* r : after) {
      const bool isChanged = std::find(changed.begin(), changed.end(), r) != changed.end();
      auto p = pointers.find(r);
      // An unchanged root keeps its entry as written, along with any id just added. The pointers
      // still fit because the "objects" array of `next` is replaced only after this loop.
      if (!isChanged && p != pointers.end())
        objs.push_back(*entryAt(next, p->second));
      else
        objs.push_back(objectJson(*r, false));
    }
    setKey(next, "objects", std::move(objs), {"format", "name", "settings", "objects"});
    beingWritten.clear();
    // The commit builds the scene again from the written entries, so what is live afterwards is
    // what the document says. The empty key keeps tool steps from merging.
    return commit(std::move(next), "", error);
  }

  /// Where a live component's fields live in its entry: the entry's component at
  /// `index`, its "rect", or (for a template copy's own components) its "fields".
  enum class Slot { Component, Rect, TemplateFields };
  bool componentSlot(const Object& o, const ojson& entry, size_t liveIndex, Slot& slot, size_t& index,
                     std::string& error) const {
    const auto& comps = o.components();
    // Index 0 is the Transform, whose values are edited through setTransforms.
    if (liveIndex == 0 || liveIndex >= comps.size()) return error = "no such component", false;
    if (isRect(*comps[liveIndex])) return slot = Slot::Rect, true;
    auto dc = entry.find("components");
    const size_t docCount = dc == entry.end() ? 0 : dc->size();
    // The entry's own components are the last of the live ones. With five live components and two
    // in the entry this is 3, so live index 4 is entry component 1 and live index 2 came from the
    // template.
    const size_t fromEntry = comps.size() - docCount;  // live components before the entry's own
    if (liveIndex >= fromEntry) {
      slot = Slot::Component;
      index = liveIndex - fromEntry;
      return true;
    }
    if (!entry.contains("template")) return error = "component not found in the document", false;
    const TypeInfo& type = comps[liveIndex]->typeInfo();
    // Overrides are stored as "Type.field", which cannot tell two components of one type apart, so
    // an earlier component of the same type rules this one out. The search starts at 1 to pass
    // over the Transform.
    for (size_t i = 1; i < liveIndex; ++i)
      if (&comps[i]->typeInfo() == &type)
        return error = "only the first " + type.name() + " of a template copy can be overridden", false;
    slot = Slot::TemplateFields;
    return true;
  }

  // Brings field keys up to the names the registry reports, so that later edits, which write the
  // current name, do not leave a second key for the same field. `open` calls it for each root
  // before the build, and it recurses through the children.
  void renameFormerFields(ojson& entry) {
    if (auto cs = entry.find("components"); cs != entry.end() && cs->is_array())
      for (ojson& c : *cs) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const TypeInfo* type = TypeRegistry::global().find(c["type"].get<std::string>());
        // A component of an unknown type is left as it is.
        if (!type) continue;
        ojson renamed = ojson::object();
        for (auto it = c.begin(); it != c.end(); ++it) {
          const FieldInfo* f = type->field(it.key());
          // The key changes only if the field is known under another name and the component does
          // not hold that name already, so an existing value under the current name is not
          // replaced. Building the object anew keeps the order of keys.
          renamed[f && f->name != it.key() && !c.contains(f->name) ? f->name : it.key()] = it.value();
        }
        c = std::move(renamed);
      }
    if (auto fs = entry.find("fields"); fs != entry.end() && fs->is_object()) {
      ojson renamed = ojson::object();
      for (auto it = fs->begin(); it != fs->end(); ++it) {
        std::string key = it.key();
        const size_t dot = key.find('.');
        // Keys here have the form "Type.field": the type is looked up by the part before the dot,
        // and only the part after it is replaced. A key without a dot, or with an unknown type or
        // field, stays as it is.
        if (dot != std::string::npos)
          if (const TypeInfo* type = TypeRegistry::global().find(key.substr(0, dot)))
            if (const FieldInfo* f = type->field(key.substr(dot + 1))) key = key.substr(0, dot + 1) + f->name;
        renamed[key] = it.value();
      }
      *fs = std::move(renamed);
    }
    if (auto ch = entry.find("children"); ch != entry.end() && ch->is_array())
      for (ojson& c : *ch) renameFormerFields(c);
  }
};

Document::Document(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
  // Has to come before openEmpty, which builds the first scene of this document.
  forgetTemplateCopies();  // marks of another engine's objects
  openEmpty();
}
Document::~Document() = default;

bool Document::open(const std::string& file, std::string& error) {
  if (impl_->frozen) return error = "the game is running in the editor: stop it first", false;
  // Read and bounded like any content file; the nesting is checked before the ordered
  // parse below walks it.
  std::string text;
  // No member has changed up to the parse below, so a file that cannot be read or parsed leaves
  // the open document as it was.
  if (!Assets::readFile(file, file, text, error)) return false;
  if (nlohmann::json checked; !content::parseJson(text, checked, error))
    return error = file + ": /: " + error, false;
  ojson d;
  try {
    d = ojson::parse(text);
  } catch (const ojson::exception& e) {
    return error = file + ": not valid JSON (" + e.what() + ")", false;
  }
  // Kept so that a failed build can put the old kind back.
  const bool wasTemplate = impl_->isTemplate;
  impl_->isTemplate = d.is_object() && d.value("format", "") == "oreisles-template/1";
  if (impl_->isTemplate) d = sceneOfTemplate(std::move(d));
  if (d.is_object())
    if (auto objs = d.find("objects"); objs != d.end() && objs->is_array())
      for (ojson& o : *objs) impl_->renameFormerFields(o);
  const std::string oldName = impl_->shownName;
  // Set before the build, because the loader is given this name for the scene.
  impl_->shownName = file;
  // On failure the name and kind are restored first, and then the old document is built again to
  // bring its live scene back. The history has not been touched yet.
  if (!impl_->build(d, error)) {
    impl_->shownName = oldName;
    impl_->isTemplate = wasTemplate;
    std::string ignored;
    impl_->build(impl_->doc(), ignored);
    return false;
  }
  file_ = file;
  // Opening cannot be undone: the history restarts with this one state, and its id is also the
  // saved one, so the document starts clean.
  impl_->history.clear();
  impl_->history.push_back({std::move(d), impl_->nextId++, ""});
  impl_->cursor = 0;
  impl_->savedId = impl_->history[0].id;
  return true;
}

void Document::openEmpty(const std::string& name) {
  ojson d = ojson::object();
  d["format"] = "oreisles-scene/1";
  d["name"] = name;
  d["objects"] = ojson::array();
  impl_->shownName = "(new scene)";
  impl_->isTemplate = false;
  std::string error;
  impl_->build(d, error);
  file_.clear();
  impl_->history.clear();
  // An empty scene counts as saved, so it is not dirty until the first edit, although it has no
  // file.
  impl_->history.push_back({std::move(d), impl_->nextId++, ""});
  impl_->cursor = 0;
  impl_->savedId = impl_->history[0].id;
}

bool Document::save(std::string& error) {
  if (file_.empty()) return error = "the scene has no file yet: use Save As", false;
  return saveAs(file_, error);
}

bool Document::saveAs(const std::string& file, std::string& error) {
  if (readOnly(file))
    return error = file + " is read-only: nothing was saved (Save As writes another file)", false;
  // The file name and the saved id change only once the write has succeeded; after a failure the
  // document stays dirty and keeps its old name.
  if (!writeAtomically(file, text(), error)) return false;
  file_ = file;
  impl_->shownName = file;
  impl_->savedId = impl_->history[impl_->cursor].id;
  // Copies of this template built from now on read the saved text.
  if (impl_->isTemplate) content::forgetTemplates();
  return true;
}

bool Document::restore(const std::string& text, std::string& error) {
  ojson d;
  if (!parseOrdered(text, d, error)) return error = file_ + ".recovery: /: " + error, false;
  // Both sides have to be templates or both scenes, since the document would otherwise be saved in
  // the wrong layout.
  if (impl_->isTemplate != (d.is_object() && d.value("format", "") == "oreisles-template/1"))
    return error = file_ + ".recovery: not the same kind of file as " + file_, false;
  if (impl_->isTemplate) d = sceneOfTemplate(std::move(d));
  // Goes in as an ordinary edit: undo returns to the text from before, and the document is dirty
  // until it is saved.
  return impl_->commit(std::move(d), "", error);
}

// Compares ids and not text. Undoing back to the saved state makes the document clean again, while
// typing the old value back by hand does not.
bool Document::dirty() const { return impl_->history[impl_->cursor].id != impl_->savedId; }
bool Document::isTemplate() const { return impl_->isTemplate; }
std::uint64_t Document::revision() const { return impl_->history[impl_->cursor].id; }
std::uint64_t Document::savedRevision() const { return impl_->savedId; }

std::string Document::text() const {
  if (!impl_->isTemplate) return content::contentText(impl_->doc());
  // Back to the template layout: the format first, then the root object's own keys.
  ojson t = ojson::object();
  t["format"] = "oreisles-template/1";
  const ojson& objs = impl_->doc()["objects"];
  // A template document without objects is written with its format key only.
  if (!objs.empty())
    for (auto it = objs[0].begin(); it != objs[0].end(); ++it) t[it.key()] = it.value();
  return content::contentText(t);
}

std::string Document::templateOf(const Object& object) const {
  auto it = impl_->pointers.find(&object);
  if (it == impl_->pointers.end()) return {};
  // entryAt takes a document it could change; the cast is only there for the call, and the entry
  // is just read.
  const ojson* e = impl_->entryAt(const_cast<ojson&>(impl_->doc()), it->second);
  if (!e) return {};
  auto t = e->find("template");
  return t != e->end() && t->is_string() ? t->get<std::string>() : std::string();
}

std::string Document::pointerOf(const Object& object) const {
  auto it = impl_->pointers.find(&object);
  return it == impl_->pointers.end() ? std::string() : it->second;
}

// Use this with the pointer that a creating edit returns to reach the new live object, since the
// rebuild has replaced the earlier ones.
Object* Document::objectAt(const std::string& pointer) const {
  auto it = impl_->objects.find(pointer);
  return it == impl_->objects.end() ? nullptr : it->second.get();
}

bool Document::editable(const Object& object) const {
  std::string ptr, error;
  return impl_->editableEntry(object, ptr, error);
}

std::vector<Object*> Document::roots() const { return impl_->engine.activeScene().roots(); }
size_t Document::objectCount() const { return impl_->engine.activeScene().objects().size(); }

bool Document::setField(Object& object, size_t componentIndex, const std::string& field,
                        const std::string& jsonText, bool merge, std::string& error) {
  std::string ptr;
  if (!impl_->editableEntry(object, ptr, error)) return false;
  // The value is parsed before the document is copied, so text that is not valid JSON changes
  // nothing.
  ojson value;
  if (!parseOrdered(jsonText, value, error)) return error = field + ": " + error, false;
  ojson next = impl_->doc();
  ojson& entry = *impl_->entryAt(next, ptr);
  Impl::Slot slot;
  size_t index = 0;
  if (!impl_->componentSlot(object, entry, componentIndex, slot, index, error)) return false;
  const Component& c = *object.components()[componentIndex];
  const FieldInfo* f = c.typeInfo().field(field);
  if (!f || f->readOnly) return error = c.typeInfo().name() + " has no field \"" + field + "\"", false;
  std::function<bool()> inPlace;
  // Only a component that stands in the entry itself, with a plain field, is changed without a
  // rebuild. Rect fields and template overrides go through the loader.
  if (slot == Impl::Slot::Component && plainKind(*f)) {
    Component* live = object.components()[componentIndex].get();
    // Goes through text because the conversion takes the plain JSON type, not the ordered one. The
    // capture makes its own copy here, before `value` is moved into the entry below.
    inPlace = [live, f, v = content::toValue(nlohmann::json::parse(value.dump()))] {
      ValueContext ctx;
      std::string err;
      // False makes commit fall back to a full build, and the loader then decides whether the
      // value is acceptable.
      if (!f->set(*live, v, ctx, err)) return false;
      // As a load leaves it: the component's enable hooks see the new value.
      if (live->enabled() && live->object().activeInHierarchy()) {
        live->setEnabled(false);
        live->setEnabled(true);
      }
      return true;
    };
  }
  switch (slot) {
    case Impl::Slot::Component:
      // Written under the name from the type information, which need not be the text the caller
      // passed in.
      entry["components"][index][f->name] = std::move(value);
      break;
    case Impl::Slot::Rect:
      entry["rect"][f->name] = std::move(value);
      break;
    case Impl::Slot::TemplateFields: {
      if (!entry.contains("fields")) setKey(entry, "fields", ojson::object(), kObjectKeyOrder);
      // An override on a template copy names the component's type as well, as in "Light.range".
      entry["fields"][c.typeInfo().name() + "." + f->name] = std::move(value);
      break;
    }
  }
  // The merge key names the object, component and field, such as "/objects/2#1.speed". Dragging
  // one value becomes a single undo step, and moving on to another field starts a new one.
  return impl_->commit(std::move(next), ptr + "#" + std::to_string(componentIndex) + "." + field, error,
                       merge, inPlace);
}

namespace {
void collectIds(const ojson& entry, std::set<std::string>& out);
}  // namespace

bool Document::setReference(Object& object, size_t componentIndex, const std::string& field, Object* target,
                            std::string& error) {
  if (!target) return setField(object, componentIndex, field, "null", false, error);
  auto tp = impl_->pointers.find(target);
  if (tp == impl_->pointers.end())
    return error = "\"" + target->name() + "\" is part of a template copy: it has no id to name", false;
  std::string id = idOf(*target);
  // The id is added to a copy, so the document is unchanged if anything up to this point fails.
  ojson withId = impl_->doc();
  if (id.empty()) {
    // Ids are collected from the whole document, so the new one differs from those of roots and
    // nested entries alike.
    std::set<std::string> used;
    if (auto objs = withId.find("objects"); objs != withId.end())
      for (const ojson& o : *objs) collectIds(o, used);
    std::string base;
    for (char ch : target->name())
      base += std::isalnum(static_cast<unsigned char>(ch)) ? static_cast<char>(std::tolower(ch)) : '-';
    if (base.empty()) base = "object";
    id = base;
    for (int n = 2; used.count(id); ++n) id = base + "-" + std::to_string(n);
    setKey(*impl_->entryAt(withId, tp->second), "id", id, kObjectKeyOrder);
  }
  // The id and the field in one step: the field's edit starts from the document with the id.
  const ojson before = impl_->doc();
  // setField starts from doc(), so the version with the id is put there for the length of the call
  // and taken out again on either outcome.
  impl_->doc() = std::move(withId);
  const bool ok = setField(object, componentIndex, field, ojson("#" + id).dump(), false, error);
  if (!ok) {
    impl_->doc() = before;
    return false;
  }
  // setField did not merge, so the cursor has moved on by one and the step before it is the one
  // that was altered for a moment.
  impl_->history[impl_->cursor - 1].doc = before;  // the step before keeps its own text
  return true;
}

bool Document::setComponentEnabled(Object& object, size_t componentIndex, bool enabled, std::string& error) {
  std::string ptr;
  if (!impl_->editableEntry(object, ptr, error)) return false;
  ojson next = impl_->doc();
  ojson& entry = *impl_->entryAt(next, ptr);
  Impl::Slot slot;
  size_t index = 0;
  if (!impl_->componentSlot(object, entry, componentIndex, slot, index, error)) return false;
  // Only a component with its own entry has a place for the "enabled" key; rect layouts and
  // components from a template are refused.
  if (slot != Impl::Slot::Component) return error = "this component cannot be switched off here", false;
  ojson& c = entry["components"][index];
  // Enabled is what a missing key means, so switching on removes it. The short order list puts the
  // key right behind "type".
  if (enabled)
    c.erase("enabled");
  else
    setKey(c, "enabled", false, {"type", "enabled"});
  return impl_->commit(std::move(next), "", error);
}

bool Document::setTransform(Object& object, const Vec3& position, const Vec3& euler, const Vec3& scale,
                            bool merge, std::string& error) {
  return setTransforms({{&object, position, euler, scale}}, merge, error);
}

namespace {
// Pointer order that puts later siblings and deeper entries first: erasing in that order
// leaves the pointers still to erase valid.
bool erasesFirst(const std::string& a, const std::string& b) {
  // Compares the array indices along each path as numbers. "/objects/2/children/10" gives {2, 10},
  // which comes before {2, 9} here, although as text "10" would sort below "9". A child {2, 1}
  // also comes before its parent {2}.
  std::vector<long> ka, kb;
  for (const std::string* s : {&a, &b}) {
    std::vector<long>& k = s == &a ? ka : kb;
    std::stringstream parts(*s);
    for (std::string t; std::getline(parts, t, '/');)
      if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0]))) k.push_back(std::stol(t));
  }
  return ka > kb;
}
}  // namespace

bool Document::destroyObjects(const std::vector<Object*>& objects, std::string& error) {
  std::vector<std::string> ptrs;
  for (Object* o : objects) {
    std::string ptr;
    // One object that cannot be edited refuses the whole deletion, before anything is changed.
    if (!impl_->editableEntry(*o, ptr, error)) return false;
    ptrs.push_back(ptr);
  }
  // An object under another of them goes with that one.
  std::vector<std::string> roots;
  // The added slash makes sure that "/objects/1" is not taken for a parent of "/objects/10".
  for (const std::string& p : ptrs)
    if (std::none_of(ptrs.begin(), ptrs.end(),
                     [&](const std::string& q) { return p.compare(0, q.size() + 1, q + "/") == 0; }))
      roots.push_back(p);
  // Erasing index 1 first would turn index 3 into index 2, so the higher indices have to go first.
  std::sort(roots.begin(), roots.end(), erasesFirst);
  ojson next = impl_->doc();
  for (const std::string& p : roots) {
    std::string array;
    size_t index = 0;
    if (!splitPointer(p, array, index)) return error = "no such object", false;
    impl_->entryAt(next, array)->erase(index);
  }
  if (!impl_->commit(std::move(next), "", error)) return error = "cannot delete: " + error, false;
  return true;
}

bool Document::setTransforms(const std::vector<Placement>& placements, bool merge, std::string& error) {
  ojson next = impl_->doc();
  // The key lists the moved objects in order, so repeated drags of one selection can merge, while
  // a different selection starts a new step.
  std::string key = "#transforms";
  for (const Placement& p : placements) {
    std::string ptr;
    if (!impl_->editableEntry(*p.object, ptr, error)) return false;
    key += " " + ptr;
    ojson& entry = *impl_->entryAt(next, ptr);
    const auto put = [&](const char* k, const Vec3& v, const Vec3& fallback) {
      // On a plain entry the default value is the same as no key. A template copy keeps the key
      // even at the default, so that its own placement stays written down.
      if (v == fallback && !entry.contains("template"))
        entry.erase(k);
      else
        setKey(entry, k, vec3Json(v), kObjectKeyOrder);
    };
    put("position", p.position, Vec3(0));
    put("rotation", p.euler, Vec3(0));
    put("scale", p.scale, Vec3(1));
  }
  // Moving objects needs no rebuild, which keeps dragging quick and the live objects valid. The
  // values are the same ones just written to `next`.
  return impl_->commit(std::move(next), key, error, merge, [placements] {
    for (const Placement& p : placements) {
      Transform& t = p.object->transform();
      t.setLocalPosition(p.position);
      t.setLocalEulerAngles(p.euler);
      t.setLocalScale(p.scale);
    }
    return true;
  });
}

namespace {
template <class F>
bool editEntry(Document::Impl& impl, Object& object, std::string& error, F change,
               const std::function<bool()>& inPlace = {}) {
  std::string ptr;
  if (!impl.editableEntry(object, ptr, error)) return false;
  // The change is made on a copy, so a commit that fails leaves the current document as it was. An
  // edit made this way is always a step of its own.
  ojson next = impl.doc();
  change(*impl.entryAt(next, ptr));
  return impl.commit(std::move(next), "", error, false, inPlace);
}
}  // namespace

bool Document::setName(Object& object, const std::string& name, std::string& error) {
  Object* o = &object;
  // The live object takes the name directly, so the scene is not rebuilt and the caller's object
  // stays valid.
  return editEntry(
      *impl_, object, error, [&](ojson& e) { setKey(e, "name", name, kObjectKeyOrder); },
      [o, name] {
        o->setName(name);
        return true;
      });
}
bool Document::setTag(Object& object, const std::string& tag, std::string& error) {
  Object* o = &object;
  return editEntry(
      *impl_, object, error, [&](ojson& e) { setKey(e, "tag", tag, kObjectKeyOrder); },
      [o, tag] {
        o->setTag(tag);
        return true;
      });
}
bool Document::setLayer(Object& object, int layer, std::string& error) {
  if (layer < 0 || layer > 31) return error = "a layer is 0 to 31", false;
  // With no in-place action given, this rebuilds the scene, and `object` must not be used after it
  // succeeds.
  return editEntry(*impl_, object, error, [&](ojson& e) { setKey(e, "layer", layer, kObjectKeyOrder); });
}
bool Document::setActive(Object& object, bool active, std::string& error) {
  return editEntry(*impl_, object, error, [&](ojson& e) {
    // Active is the default, so the key is removed and not written as true.
    if (active)
      e.erase("active");
    else
      setKey(e, "active", false, kObjectKeyOrder);
  });
}

bool Document::setLocked(Object& object, bool locked, std::string& error) {
  // Looks up the pointer itself, because editableEntry refuses locked objects and nothing could
  // then be unlocked.
  auto it = impl_->pointers.find(&object);
  if (it == impl_->pointers.end())
    return error = "\"" + object.name() + "\" is part of a template copy", false;
  ojson next = impl_->doc();
  ojson& e = *impl_->entryAt(next, it->second);
  if (locked)
    setKey(e, "locked", true, kObjectKeyOrder);
  else
    e.erase("locked");
  return impl_->commit(std::move(next), "", error);
}

namespace {
// Appends an entry under a parent's pointer ("" for the roots); returns its pointer.
std::string appendEntry(ojson& d, Document::Impl& impl, const std::string& parentPtr, ojson entry) {
  // A missing list is created in its usual place among the keys. `list` is taken after that, since
  // setKey may replace the object around it.
  ojson* list = nullptr;
  if (parentPtr.empty()) {
    if (!d.contains("objects"))
      setKey(d, "objects", ojson::array(), {"format", "name", "settings", "objects"});
    list = &d["objects"];
  } else {
    ojson& parent = *impl.entryAt(d, parentPtr);
    if (!parent.contains("children")) setKey(parent, "children", ojson::array(), kObjectKeyOrder);
    list = &parent["children"];
  }
  list->push_back(std::move(entry));
  return childPointer(parentPtr, list->size() - 1);
}

// One new entry `{key: value}` under `parent` (or at the root), as one undoable step.
std::string appendNewEntry(Document::Impl& impl, Object* parent, const char* key, const std::string& value,
                           std::string& error) {
  std::string parentPtr;
  // An empty result tells the caller of a failure; a pointer always has text, so the two cannot be
  // confused.
  if (parent && !impl.editableEntry(*parent, parentPtr, error)) return {};
  ojson next = impl.doc();
  ojson entry = ojson::object();
  entry[key] = value;
  const std::string ptr = appendEntry(next, impl, parentPtr, std::move(entry));
  return impl.commit(std::move(next), "", error) ? ptr : std::string();
}
}  // namespace

std::string Document::createObject(Object* parent, const std::string& name, std::string& error) {
  return appendNewEntry(*impl_, parent, "name", name, error);
}

std::string Document::addTemplateCopy(Object* parent, const std::string& templatePath, std::string& error) {
  return appendNewEntry(*impl_, parent, "template", templatePath, error);
}

bool Document::destroyObject(Object& object, std::string& error) {
  std::string ptr, array;
  size_t index = 0;
  // The checks come first, so an object from a template copy or a locked one is refused before the
  // document is copied.
  if (!impl_->editableEntry(object, ptr, error) || !splitPointer(ptr, array, index)) return false;
  const std::string name = object.name();  // the object is gone once the scene is rebuilt
  ojson next = impl_->doc();
  impl_->entryAt(next, array)->erase(index);
  if (!impl_->commit(std::move(next), "", error)) {
    error = "cannot delete \"" + name + "\": " + error;
    return false;
  }
  return true;
}

namespace {

// Walks the same keys as renameIds, "id" and "children"; the two have to stay alike, because
// renameIds expects to find each id in its map.
void collectIds(const ojson& entry, std::set<std::string>& out) {
  if (!entry.is_object()) return;
  if (auto id = entry.find("id"); id != entry.end() && id->is_string()) out.insert(id->get<std::string>());
  if (auto ch = entry.find("children"); ch != entry.end() && ch->is_array())
    for (const ojson& c : *ch) collectIds(c, out);
}

// Every "#old" or "#old/Type" string under `j` names `renamed[old]` instead.
void renameReferences(ojson& j, const std::map<std::string, std::string>& renamed) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() < 2 || s[0] != '#') return;
    const size_t slash = s.find('/');
    auto it = renamed.find(s.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
    // With "door" renamed to "door-3", "#door/Hinge" becomes "#door-3/Hinge". An id that is not in
    // the map belongs to something outside the copy, and the reference goes on naming it.
    if (it != renamed.end()) j = "#" + it->second + (slash == std::string::npos ? "" : s.substr(slash));
  } else if (j.is_array() || j.is_object()) {
    for (ojson& e : j) renameReferences(e, renamed);
  }
}

void renameIds(ojson& entry, const std::map<std::string, std::string>& renamed) {
  if (!entry.is_object()) return;
  if (auto id = entry.find("id"); id != entry.end() && id->is_string())
    *id = renamed.at(id->get<std::string>());
  if (auto ch = entry.find("children"); ch != entry.end() && ch->is_array())
    for (ojson& c : *ch) renameIds(c, renamed);
}

// A copy of an entry with ids no other entry of `doc` has, its inner references following.
ojson freshCopy(ojson entry, const ojson& doc) {
  // `used` holds the ids of the document and `own` those of the copy. An id that is free is kept,
  // so pasting into a scene without "door" leaves "door" as it is.
  std::set<std::string> used, own;
  if (auto objs = doc.find("objects"); objs != doc.end())
    for (const ojson& o : *objs) collectIds(o, used);
  collectIds(entry, own);
  std::map<std::string, std::string> renamed;
  for (const std::string& id : own) {
    std::string base = id;
    // Cuts a numeric ending off before counting, so that copies do not pile up suffixes: copying
    // "door-2" beside "door" and "door-2" gives "door-3", not "door-2-2".
    if (const size_t dash = base.find_last_of('-');
        dash != std::string::npos && dash + 1 < base.size() &&
        std::all_of(base.begin() + static_cast<std::ptrdiff_t>(dash) + 1, base.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      base = base.substr(0, dash);
    std::string fresh = base;
    for (int n = 2; used.count(fresh); ++n) fresh = base + "-" + std::to_string(n);
    // Reserved at once, so that two ids within the copy which share a base do not end up equal.
    used.insert(fresh);
    renamed[id] = fresh;
  }
  renameIds(entry, renamed);
  renameReferences(entry, renamed);
  return entry;
}

}  // namespace

std::string Document::duplicate(Object& object, std::string& error) {
  std::string ptr, array;
  size_t index = 0;
  if (!impl_->editableEntry(object, ptr, error) || !splitPointer(ptr, array, index)) return {};
  ojson next = impl_->doc();
  // The copy is complete before the list below is touched, because inserting can move the entry it
  // was made from.
  ojson copy = freshCopy(*impl_->entryAt(next, ptr), next);
  ojson& list = *impl_->entryAt(next, array);
  // Goes right behind the original. A copy of "/objects/2" is then "/objects/3", and later
  // siblings move up by one, which the rebuild takes into account.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(copy));
  const std::string out = array + "/" + std::to_string(index + 1);
  return impl_->commit(std::move(next), "", error) ? out : std::string();
}

std::string Document::entryText(const Object& object) const {
  auto it = impl_->pointers.find(&object);
  if (it == impl_->pointers.end()) return {};
  const ojson* e = impl_->entryAt(const_cast<ojson&>(impl_->doc()), it->second);
  // The text keeps the entry's ids and references; `paste` is what makes them unique.
  return e ? e->dump(1) : std::string();
}

std::string Document::paste(Object* parent, const std::string& text, std::string& error) {
  std::string parentPtr;
  if (parent && !impl_->editableEntry(*parent, parentPtr, error)) return {};
  ojson entry;
  if (!parseOrdered(text, entry, error))
    return error = "the clipboard holds no object (" + error + ")", std::string();
  // Any valid JSON can be on the clipboard, so one of these keys is required before the text
  // counts as an object.
  if (!entry.is_object() ||
      (!entry.contains("name") && !entry.contains("template") && !entry.contains("components")))
    return error = "the clipboard holds no object", std::string();
  ojson next = impl_->doc();
  // The ids are made unique against `next` before the entry joins it; done afterwards, the entry
  // would clash with itself.
  const std::string ptr = appendEntry(next, *impl_, parentPtr, freshCopy(std::move(entry), next));
  return impl_->commit(std::move(next), "", error) ? ptr : std::string();
}

std::string Document::idOf(const Object& object) const {
  auto it = impl_->ids.find(&object);
  return it == impl_->ids.end() ? std::string() : it->second;
}

bool Document::reparent(Object& object, Object* parent, std::string& error) {
  std::string ptr, parentPtr, array;
  size_t index = 0;
  if (!impl_->editableEntry(object, ptr, error) || !splitPointer(ptr, array, index)) return false;
  if (parent) {
    if (!impl_->editableEntry(*parent, parentPtr, error)) return false;
    // The slash after the pointer limits this to real descendants: "/objects/1" may still go under
    // "/objects/10".
    if (parentPtr == ptr || parentPtr.compare(0, ptr.size() + 1, ptr + "/") == 0)
      return error = "an object cannot go under itself or its own children", false;
  }
  ojson next = impl_->doc();
  // A copy, since appending can reallocate the array that holds the original. Erasing comes last
  // for a similar reason: with "/objects/0" removed first, a parent at "/objects/2" would be at
  // "/objects/1".
  ojson entry = *impl_->entryAt(next, ptr);
  appendEntry(next, *impl_, parentPtr, std::move(entry));  // appending moves no earlier sibling
  impl_->entryAt(next, array)->erase(index);
  return impl_->commit(std::move(next), "", error);
}

bool Document::addComponent(Object& object, const TypeInfo& type, std::string& error) {
  std::string ptr;
  if (!impl_->editableEntry(object, ptr, error)) return false;
  if (!type.creatable() || type.name() == "Transform") return error = type.name() + " cannot be added", false;
  // The component is added to the live object and written back with its root, so whatever else the
  // call adds below that root reaches the document as well. The rebuild that follows replaces
  // `object`.
  return impl_->runTool(
      [&](std::string&) {
        addComponentInEditor(object, type);
        return true;
      },
      error);
}

bool Document::removeComponent(Object& object, size_t componentIndex, std::string& error) {
  std::string ptr;
  if (!impl_->editableEntry(object, ptr, error)) return false;
  ojson next = impl_->doc();
  ojson& entry = *impl_->entryAt(next, ptr);
  Impl::Slot slot;
  size_t index = 0;
  if (!impl_->componentSlot(object, entry, componentIndex, slot, index, error)) return false;
  // A rect layout has its own key, a listed component is removed by its index in the entry, and
  // one that comes from the template has nothing in the entry to remove.
  if (slot == Impl::Slot::Rect)
    entry.erase("rect");
  else if (slot == Impl::Slot::Component)
    entry["components"].erase(index);
  else
    return error = "a template's own components cannot be removed from a copy", false;
  return impl_->commit(std::move(next), "", error);
}

bool Document::callOperation(Object& object, size_t componentIndex, const std::string& op,
                             std::string& error) {
  std::string ptr;
  if (!impl_->editableEntry(object, ptr, error)) return false;
  // Unlike in componentSlot, index 0 is allowed, so an operation of the Transform can be called.
  if (componentIndex >= object.components().size()) return error = "no such component", false;
  Component& c = *object.components()[componentIndex];
  const OperationInfo* info = c.typeInfo().operation(op);
  if (!info) return error = c.typeInfo().name() + " has no operation \"" + op + "\"", false;
  // What the operation does to the live scene becomes one undo step; if it returns false or
  // throws, the scene is built again from the document.
  return impl_->runTool(
      [&](std::string& err) {
        ValueContext ctx;
        return info->call(c, {}, ctx, err);
      },
      error);
}

bool Document::apply(Object& object, const std::function<bool(std::string&)>& action, std::string& error) {
  std::string ptr;
  if (!impl_->editableEntry(object, ptr, error)) return false;
  // `object` only decides whether the action may run. The write-back covers each root the action
  // changed, not just the one that holds this object.
  return impl_->runTool(action, error);
}

bool Document::canUndo() const { return impl_->cursor > 0; }
bool Document::canRedo() const { return impl_->cursor + 1 < impl_->history.size(); }

void Document::freeze(bool frozen) { impl_->frozen = frozen; }
bool Document::frozen() const { return impl_->frozen; }

// Discards whatever the live scene has become and builds it from the current state. It works while
// frozen as well, and adds no undo step.
void Document::rebuild() {
  std::string error;
  if (!impl_->build(impl_->doc(), error)) log::error("editor: {}", error);
}

bool Document::undo() {
  if (!canUndo() || impl_->frozen) return false;
  // The cursor stays moved even if the build fails; the failure is logged, and true then means
  // that the document has changed.
  --impl_->cursor;
  std::string error;
  if (!impl_->build(impl_->doc(), error)) log::error("editor: undo: {}", error);
  return true;
}

bool Document::redo() {
  if (!canRedo() || impl_->frozen) return false;
  ++impl_->cursor;
  std::string error;
  if (!impl_->build(impl_->doc(), error)) log::error("editor: redo: {}", error);
  return true;
}

std::string Document::fieldText(const Component& component, const std::string& field) const {
  const FieldInfo* f = component.typeInfo().field(field);
  if (!f) return {};
  const Value v = f->get(component);
  // Shown, not stored: references read by their ids where they have one.
  std::function<ojson(const Value&)> show = [&](const Value& x) -> ojson {
    if (x.kind() == Value::Kind::Object || x.kind() == Value::Kind::Component) {
      Object* o = x.kind() == Value::Kind::Object ? x.asObject()
                                                  : (x.asComponent() ? &x.asComponent()->object() : nullptr);
      if (!o) return nullptr;
      auto id = impl_->ids.find(o);
      // Falls back to the object's name if it has no id, so this text is for display and may not
      // resolve when typed back in.
      return "#" + (id != impl_->ids.end() ? id->second : o->name());
    }
    if (x.isArray()) {
      ojson a = ojson::array();
      for (const Value& e : x.asArray()) a.push_back(show(e));
      return a;
    }
    if (x.isMap()) {
      ojson m = ojson::object();
      for (const auto& e : x.asMap()) m[e.key] = show(e.value);
      return m;
    }
    return impl_->valueJson(x, true);
  };
  return show(v).dump();
}

}  // namespace engine::editor
