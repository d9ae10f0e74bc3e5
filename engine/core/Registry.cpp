/*
 * Files each component in a creation-order list, a list for its type id and a list for each hook
 * it may use, and stores its slots on the component so removal needs no search. Removal nulls the
 * slot, and closeUp later squeezes the lists and rewrites the stored slots. Removed objects go to
 * a pool's free list or to a queue that closeUp drains in batches. Tag look-ups read uid-sorted
 * lists and scan the scenes where those lists cannot give the order.
 */
#include "engine/core/Registry.h"

#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
/// The scan findWithTag / findAllWithTag stand for, over one scene.
template <class F>
void scanTagged(const Scene& scene, std::string_view tag, F&& fn) {
  for (const auto& o : scene.objects())
    if (o->activeInHierarchy() && !o->isDestroying() && o->tag() == tag && !fn(o.get())) return;
}
}  // namespace

// Only binds the references: Runtime declares its scene pointers after its registry, so they are
// not constructed yet and must not be read here.
Registry::Registry(const std::unique_ptr<Scene>& active, const std::unique_ptr<Scene>& persistent)
    : active_(active), persistent_(persistent) {}

Registry::~Registry() = default;

// Components ------------------------------------------------------------------------------

void Registry::listAdd(ComponentList& list, Component& c, int& slot) {
  slot = static_cast<int>(list.items.size());
  list.items.push_back(&c);
}

void Registry::listRemove(ComponentList& list, int& slot) {
  // After a removal the slot is -1, so a second call changes nothing and nulls stays exact.
  if (slot >= 0 && static_cast<size_t>(slot) < list.items.size() && list.items[static_cast<size_t>(slot)]) {
    list.items[static_cast<size_t>(slot)] = nullptr;
    ++list.nulls;
  }
  slot = -1;
}

void Registry::registerComponent(Component& c) {
  c.registryIndex_ = static_cast<int>(components_.size());
  components_.push_back(&c);
  const TypeInfo& type = c.typeInfo();
  // A class without a descriptor of its own may override hooks its descriptor's does not.
  const bool exact = type.cppType() && typeid(c) == *type.cppType();
  if (!exact) type.markShared();
  const auto id = static_cast<size_t>(type.id());
  // With 5 lists and id 7 this grows to 8; the empty ones between are skipped by look-ups, as
  // their size equals their null count.
  if (id >= byType_.size()) byType_.resize(id + 1);
  listAdd(byType_[id], c, c.typeSlot_);
  // An inexact class joins every hook list, since its descriptor may miss an override. Otherwise
  // bits 101 would pick lists 0 and 2, frame and GUI.
  const unsigned hooks = exact ? type.hooks() : kHookAll;
  for (int h = 0; h < kHookLists; ++h)
    if (hooks & (1u << h)) listAdd(hookLists_[h], c, c.hookSlots_[h]);
}

void Registry::unregisterComponent(Component& c) {
  // Requiring the slot to hold this very component makes a repeated call harmless.
  if (c.registryIndex_ >= 0 && static_cast<size_t>(c.registryIndex_) < components_.size() &&
      components_[static_cast<size_t>(c.registryIndex_)] == &c) {
    components_[static_cast<size_t>(c.registryIndex_)] = nullptr;
    ++nullSlots_;
    listRemove(byType_[static_cast<size_t>(c.typeInfo().id())], c.typeSlot_);
    for (int h = 0; h < kHookLists; ++h) listRemove(hookLists_[h], c.hookSlots_[h]);
  }
  c.registryIndex_ = -1;
}

void Registry::closeUp() {
  // 100 nulls in 300 slots are closed up (400 > 300), but 100 in 400 are not. Survivors shift
  // down, so no loop by index may be running. Their order holds, so comparing registryIndex_ still
  // gives creation order.
  if (nullSlots_ > 64 && nullSlots_ * 4 > components_.size()) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<int>(i);
    nullSlots_ = 0;
  }
  for (ComponentList& list : byType_) listCompact(list, [](Component& c, int i) { c.typeSlot_ = i; });
  for (int h = 0; h < kHookLists; ++h)
    listCompact(hookLists_[h], [h](Component& c, int i) { c.hookSlots_[h] = i; });
  deleteRetired(kRetiredDeletedPerFrame);
}

// Removed objects -------------------------------------------------------------------------

void Registry::retire(std::unique_ptr<Object> removed) {
  // During an unload even keyed objects are queued for deletion.
  if (removed->poolKey_ && !unloading_) {
    pools_[removed->poolKey_].free.push_back(std::move(removed));
    return;
  }
  retired_.push_back(std::move(removed));
}

std::unique_ptr<Object> Registry::takePooled(const void* key) {
  const auto it = pools_.find(key);
  // Uses find, so asking for an unknown key creates no pool. The copy removed last is handed out
  // first, and the caller owns it.
  if (it == pools_.end() || it->second.free.empty()) return nullptr;
  std::unique_ptr<Object> o = std::move(it->second.free.back());
  it->second.free.pop_back();
  return o;
}

void Registry::notePoolCopy(const void* key) {
  auto& pool = pools_[key];
  // The first copy reserves room for 2, the third for 6, so the push in retire need not
  // reallocate.
  if (++pool.copies > pool.free.capacity()) pool.free.reserve(pool.copies * 2);
}

void Registry::deleteRetired(size_t most) {
  // With 150 queued and a limit of 64, three calls delete 64, 64 and 22. Emptied slots stay in
  // front of retiredHead_ until the queue runs out, which avoids shifting the rest.
  const size_t n = std::min(most, retired_.size() - retiredHead_);
  for (size_t i = 0; i < n; ++i) retired_[retiredHead_++].reset();
  if (retiredHead_ == retired_.size()) {
    retired_.clear();
    retiredHead_ = 0;
  }
}

// Look-ups --------------------------------------------------------------------------------
Object* Registry::find(std::string_view name) const {
  for (Scene* s : {active_.get(), persistent_.get()})
    for (const auto& o : s->objects())
      if (o->activeInHierarchy() && !o->isDestroying() && o->name() == name) return o.get();
  return nullptr;
}

void Registry::addTagged(Object& o) {
  auto& list = tagged_[o.tag()];
  // An object tagged late still lands by uid: 5 goes between 3 and 9.
  const auto at = std::upper_bound(list.begin(), list.end(), o.uid(),
                                   [](std::uint64_t uid, const Object* x) { return uid < x->uid(); });
  list.insert(at, &o);
  o.taggedIn_ = this;
}

void Registry::untag(Object& o) {
  o.taggedIn_ = nullptr;
  // Must run while the object still has the tag and uid it was listed under, since both are used
  // to find its entry.
  const auto it = tagged_.find(o.tag());
  if (it == tagged_.end()) return;
  auto& list = it->second;
  auto at = std::lower_bound(list.begin(), list.end(), o.uid(),
                             [](const Object* x, std::uint64_t uid) { return x->uid() < uid; });
  if (at != list.end() && *at == &o) list.erase(at);
}

Object* Registry::findWithTag(std::string_view tag) const {
  Object* found = nullptr;
  auto first = [&](Object* o) {
    found = o;
    return false;
  };
  if (tag == kUntagged) {
    for (const Scene* s : {active_.get(), persistent_.get()})
      if (!found) scanTagged(*s, tag, first);
    return found;
  }
  const auto it = tagged_.find(tag);
  if (it == tagged_.end()) return nullptr;
  bool persistent = false;
  for (Object* o : it->second) {
    // An active-scene match wins even over a persistent object with a lower uid, so the latter is
    // only noted here.
    if (&o->scene() == active_.get()) {
      if (o->activeInHierarchy() && !o->isDestroying()) return o;
    } else if (&o->scene() == persistent_.get()) {
      persistent = true;
    }
  }
  // Persistent objects go by the order they were kept in, not by creation.
  if (persistent) scanTagged(*persistent_, tag, first);
  return found;
}

std::vector<Object*> Registry::findAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  auto all = [&](Object* o) {
    out.push_back(o);
    return true;
  };
  if (tag == kUntagged) {
    for (const Scene* s : {active_.get(), persistent_.get()}) scanTagged(*s, tag, all);
    return out;
  }
  const auto it = tagged_.find(tag);
  if (it == tagged_.end()) return out;
  bool persistent = false;
  for (Object* o : it->second) {
    // Active-scene matches come out in uid order, and the persistent ones follow in their scene's
    // order.
    if (&o->scene() == active_.get()) {
      if (o->activeInHierarchy() && !o->isDestroying()) out.push_back(o);
    } else if (&o->scene() == persistent_.get()) {
      persistent = true;
    }
  }
  if (persistent) scanTagged(*persistent_, tag, all);
  return out;
}

}  // namespace engine
