/*
 * Loads scenes and templates into a real engine and checks what comes out: references, overrides,
 * error text, and the order of hooks and load notices. The tests share a fixture that owns one
 * Engine; where a content root is needed, use() installs it before the first load. Template tests
 * go from a loaded source through a Prefab to instantiate(), then look at the copy through its
 * components. Failure tests compare the text left in err, or the lines sent to the log, with the
 * exact file and place. The last test compares two copies field by field with seen() and
 * expectSame().
 */
#include "engine/content/SceneLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "support/Recorder.h"

using engine::Engine;
using engine::Object;
using testing_support::RefHolder;

namespace {

// ORE_TEST_DIR has to be a string macro supplied by the build; use("basic") ends up at
// ORE_TEST_DIR/fixtures/basic.
std::string fixtures(const std::string& name) { return std::string(ORE_TEST_DIR) + "/fixtures/" + name; }

// GoogleTest builds a new fixture object for each test, so no scene or object in the engine member
// carries over from one test to the next.
class Loading : public ::testing::Test {
 protected:
  // ASSERT_TRUE returns from this function only. If the install fails, the test is marked as
  // failed, but its body goes on after use().
  void use(const std::string& root) {
    std::string err;
    ASSERT_TRUE(engine::content::installContent(e, fixtures(root), err)) << err;
  }
  Engine e;
};

struct BadCase {
  const char* scene;
  const char* expected;  // FILE-relative location and message
};

// Loading brings the engine and use(), WithParamInterface brings GetParam(); the body of TEST_P
// runs once for each BadCase.
class BadContent : public Loading, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContent, OneLineNamingFileAndPlace) {
  use("bad");
  std::string err;
  auto scene = engine::content::loadScene(e, std::string("scenes/") + GetParam().scene, -1, err);
  EXPECT_EQ(scene, nullptr);
  EXPECT_NE(err.find(GetParam().expected), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), std::string::npos) << err;
  // Nothing of the failed load is left running.
  EXPECT_TRUE(e.activeScene().objects().empty());
}

// Places count from zero: /objects/1/components/0/type is the type of the first component of the
// second object. The file named is the one where the fault lies, so self_include.json expects
// loop_b.json, where the circle closes. A template that cannot be opened is reported at the place
// that names it, followed by its own path.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        BadCase{"unknown_type.json",
                "unknown_type.json: /objects/1/components/0/type: unknown component type \"Rocket\""},
        BadCase{"unknown_field.json",
                "unknown_field.json: /objects/0/components/0/speed: DemoTicker has no field \"speed\""},
        BadCase{"wrong_kind.json", "wrong_kind.json: /objects/0/components/0/ticks: expected an integer"},
        BadCase{"dangling_id.json",
                "dangling_id.json: /objects/0/fields/RefHolder.target: no object with id \"ghost\""},
        BadCase{"duplicate_id.json", "duplicate_id.json: /objects/1/children/0/id: duplicate id \"x\""},
        BadCase{"missing_template.json",
                "missing_template.json: /objects/0/template: templates/nowhere.json: cannot open the file"},
        BadCase{"self_include.json", "loop_b.json: /children/0/template: template includes itself"},
        BadCase{"bad_json.json", "bad_json.json: /: not valid JSON (line 2"},
        BadCase{"no_such_file.json", "no_such_file.json: /: cannot open the file"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
      // Test names may hold no dot, so the extension is cut off: "unknown_type.json" becomes
      // "unknown_type". Two cases with the same scene file would get the same name, which
      // GoogleTest rejects.
      std::string n = info.param.scene;
      n = n.substr(0, n.find('.'));
      return n;
    });

TEST_F(Loading, TemplateCopiesRemapTheirOwnReferences) {
  use("basic");
  std::string err;
  auto t = engine::Assets::load<engine::TemplateSource>("@templates/refs.json", err);
  ASSERT_TRUE(t) << err;
  Object* a = engine::instantiate(engine::Prefab(t));
  Object* b = engine::instantiate(engine::Prefab(t), {5, 0, 0}, engine::Quat(1, 0, 0, 0));
  auto* ha = a->getComponent<RefHolder>();
  auto* hb = b->getComponent<RefHolder>();
  ASSERT_TRUE(ha && hb);
  // Compared by address: both children look alike, and only the address shows that each copy
  // points into itself and not into the template or the other copy.
  EXPECT_EQ(ha->target.get(), &a->transform().child(0)->object());
  EXPECT_EQ(hb->target.get(), &b->transform().child(0)->object());
  EXPECT_EQ(hb->recorder->label, "child");
  EXPECT_EQ(b->transform().position(), engine::Vec3(5, 0, 0));
  // Must stop the test on a wrong size, since entries 1 and 2 are indexed below.
  ASSERT_EQ(ha->prefabs.size(), 3u);
  // A prefab that names an object inside the template is remapped like a plain reference: it means
  // this copy's child, the same object as target.
  EXPECT_EQ(ha->prefabs[1].original(), ha->target.get());
  // A template may name itself as something to copy later.
  EXPECT_EQ(ha->prefabs[2].templateSource(), t);
  EXPECT_EQ(ha->tint, engine::Color(1, 0, 0, 128.0f / 255.0f));
  // 0b101 has bits 0 and 2 set, which is 5.
  EXPECT_EQ(ha->mask.bits, 0b101u);
}

// A field that checks its templates on first use loads a scene although a template it
// names is broken: that one fails when it is copied, with the message a load would give,
// every time. A missing file, and a field without the hint, still fail the load.
TEST_F(Loading, TemplatesCheckedOnFirstUse) {
  use("first_use");
  std::vector<std::string> errors;
  // The text arrives as a view, so emplace_back makes a string of its own from it. The listener
  // holds errors by reference and has to be removed while that vector still exists.
  const int id = engine::log::addListener([&](engine::log::Level level, std::string_view text) {
    if (level == engine::log::Level::Error) errors.emplace_back(text);
  });
  std::string err;
  ASSERT_TRUE(e.loadSceneNow("scenes/main.json", -1, err)) << err;
  auto* h = e.find("Manager")->getComponent<RefHolder>();
  ASSERT_EQ(h->layouts.size(), 2u);
  Object* good = engine::instantiate(h->layouts[0]);
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->name(), "Good");
  EXPECT_EQ(engine::instantiate(h->prefabs[0])->name(), "Good");
  // Both forms of instantiate() are tried on the broken template. Each returns null and logs one
  // error, which makes the two entries counted below.
  EXPECT_EQ(engine::instantiate(h->layouts[1]), nullptr);
  EXPECT_EQ(engine::instantiate(h->layouts[1], {1, 0, 0}, engine::Quat(1, 0, 0, 0)), nullptr);
  // Removed before the count and before the failing loads further down, so that nothing they log
  // could reach errors.
  engine::log::removeListener(id);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("broken.json: /children/0/components/0/type: unknown component type \"Rocket\""),
            std::string::npos)
      << errors[0];
  // The second failure must give the full message again, not a shorter one or none because the
  // template has already failed once.
  EXPECT_EQ(errors[0], errors[1]);

  EXPECT_FALSE(e.loadSceneNow("scenes/missing.json", -1, err));
  // The place goes on into the list: "[1]" is the second entry of layouts, and after it comes the
  // path that could not be opened.
  EXPECT_NE(
      err.find(
          "missing.json: /objects/0/components/0/layouts: [1]: templates/nowhere.json: cannot open the file"),
      std::string::npos)
      << err;
  EXPECT_FALSE(e.loadSceneNow("scenes/eager.json", -1, err));
  EXPECT_NE(err.find("broken.json: /children/0/components/0/type: unknown component type \"Rocket\""),
            std::string::npos)
      << err;
}

TEST_F(Loading, CloningALiveObjectRemapsInsideAndKeepsOutside) {
  use("basic");
  Object& outside = e.activeScene().createObject("Outside");
  std::string err;
  auto t = engine::Assets::load<engine::TemplateSource>("@templates/refs.json", err);
  Object* original = engine::instantiate(engine::Prefab(t));
  auto* h = original->getComponent<RefHolder>();
  engine::Ref<Object> keep(&outside);
  // Points the field at an object that is not below original, to set against target, which points
  // at original's own child.
  h->prefab = engine::Prefab(&outside);
  // Cloning has to tell the two references apart: one to something within the cloned tree moves to
  // its counterpart in the copy, one to something outside stays as it is.
  Object& copy = engine::cloneObject(*original, e.activeScene(), nullptr);
  auto* hc = copy.getComponent<RefHolder>();
  EXPECT_EQ(hc->target.get(), &copy.transform().child(0)->object());
  EXPECT_EQ(hc->prefab.original(), &outside);
}

TEST_F(Loading, SceneWithTemplateOverridesAndInactiveObjects) {
  use("basic");
  std::string err;
  ASSERT_TRUE(e.loadSceneNow(0, err)) << err;
  Object* b = e.activeScene().objectByFileId("b");
  ASSERT_TRUE(b);
  // objectByFileId() goes by the id written in the scene file, not by the name: id "b" finds the
  // object called "FromTemplate".
  EXPECT_EQ(b->name(), "FromTemplate");
  EXPECT_EQ(b->tag(), "Respawn");
  EXPECT_EQ(b->transform().position(), engine::Vec3(0, 0, 7));
  Object* hidden = e.activeScene().objectByFileId("hidden");
  // The lookup by id also reaches an object that is inactive.
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(e.activeScene().name(), "Main");
  // A failed load keeps the old scene.
  EXPECT_FALSE(e.loadSceneNow("scenes/missing.json", -1, err));
  EXPECT_EQ(e.activeScene().name(), "Main");
  ASSERT_TRUE(e.loadSceneNow(1, err)) << err;
  EXPECT_EQ(e.activeScene().name(), "Second");
  EXPECT_EQ(e.find("Beacon"), nullptr);
}

TEST_F(Loading, RequestedLoadHappensAtFrameEndAndNotifies) {
  use("basic");
  std::string err;
  ASSERT_TRUE(e.loadSceneNow(0, err));
  int loaded = 0;
  // Added after the first load, so that load is not counted and the counter starts at zero for the
  // reload.
  e.addSceneLoadedListener([&](engine::Scene& s) { loaded += s.name() == "Main" ? 1 : 0; });
  e.reloadActiveScene();
  // reloadActiveScene() only records the request. Objects of the current scene can go on being
  // used until the frame ends, and the listener is called no sooner.
  EXPECT_EQ(loaded, 0);
  e.frame(0.02);
  EXPECT_EQ(loaded, 1);
  // A request may give the file's name without folder or extension: "second" leads to the scene
  // whose own name is "Second".
  e.requestSceneLoad("second");
  e.frame(0.02);
  EXPECT_EQ(e.activeScene().name(), "Second");
}

TEST_F(Loading, LoadByTheActiveScenesOwnNameReloadsIt) {
  use("basic");
  std::string err;
  // Its file is scenes/second.json; its own name, "Second", matches no file.
  ASSERT_TRUE(e.loadSceneNow(1, err));
  int loaded = 0;
  // Counts a load only if the name and the build index both match, so a reload that lost the index
  // 1 would leave loaded at 0.
  e.addSceneLoadedListener(
      [&](engine::Scene& s) { loaded += s.name() == "Second" && s.buildIndex() == 1 ? 1 : 0; });
  // Counts error lines in the log, so a reload that succeeds only after a logged failed lookup
  // does not pass.
  int failures = 0;
  const int id = engine::log::addListener(
      [&](engine::log::Level l, std::string_view) { failures += l == engine::log::Level::Error; });
  e.requestSceneLoad("Second");
  e.frame(0.02);
  engine::log::removeListener(id);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(failures, 0);
}

// A scene file read again after it changed on disk gives what it says now, also when the
// same file was loaded just before (its parse is kept only while its text is the same).
TEST_F(Loading, ASceneFileEditedBetweenLoadsLoadsAsItReadsNow) {
  // The process id in the folder name keeps test runs going on at the same time from writing over
  // each other's file.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ore-scene-edit-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "edited.json").string();
  // Writes the text, loads the file and returns the object names in file order, or a single entry
  // with the error if the load fails. The inner braces around the stream matter: they close it, so
  // the whole text is on disk before loadScene() reads it.
  auto names = [&](const char* text) {
    { std::ofstream(file, std::ios::trunc) << text; }
    std::string err;
    auto scene = engine::content::loadScene(e, file, -1, err);
    std::vector<std::string> out;
    if (!scene) return std::vector<std::string>{err};
    for (const auto& o : scene->objects()) out.push_back(o->name());
    return out;
  };
  EXPECT_EQ(names(R"({ "format": "oreisles-scene/1", "objects": [{ "name": "First" }] })"),
            std::vector<std::string>{"First"});
  // The same text a second time: a kept parse must give the same objects as the first reading did.
  EXPECT_EQ(names(R"({ "format": "oreisles-scene/1", "objects": [{ "name": "First" }] })"),
            std::vector<std::string>{"First"});
  EXPECT_EQ(
      names(R"({ "format": "oreisles-scene/1", "objects": [{ "name": "Second" }, { "name": "Third" }] })"),
      (std::vector<std::string>{"Second", "Third"}));
  // The array is never closed, so the load fails and broken[0] is the error message, not an object
  // name.
  const auto broken = names(R"({ "format": "oreisles-scene/1", "objects": [ )");
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_NE(broken[0].find("edited.json"), std::string::npos) << broken[0];
  // The good text must load again after the broken one, so a failure may not stick to the file's
  // path.
  EXPECT_EQ(
      names(R"({ "format": "oreisles-scene/1", "objects": [{ "name": "Second" }, { "name": "Third" }] })"),
      (std::vector<std::string>{"Second", "Third"}));
  std::filesystem::remove_all(dir);
}

TEST_F(Loading, SceneTextCheckForTheFuzzer) {
  std::string err;
  // Takes the text itself; "x.json" is just the name to be used in messages, as the error below
  // shows.
  EXPECT_TRUE(engine::content::checkSceneText(e, R"({"format":"oreisles-scene/1","objects":[{"name":"A"}]})",
                                              "x.json", err))
      << err;
  EXPECT_FALSE(engine::content::checkSceneText(e, R"({"format":"oreisles-scene/1","objects":[{"layer":40}]})",
                                               "x.json", err));
  EXPECT_NE(err.find("x.json: /objects/0/layer"), std::string::npos) << err;
  // Neither the accepted text nor the refused one may put objects into the active scene.
  EXPECT_TRUE(e.activeScene().objects().empty());
}

// A field's value as a copy shows it: references by the name of what they point to.
engine::Value::Array seen(const engine::Value& v) {
  using K = engine::Value::Kind;
  // Two copies point to different objects even when all is right, so addresses cannot be compared;
  // names can.
  if (v.kind() == K::Object) return {v.asObject() ? v.asObject()->name() : "null"};
  if (v.kind() == K::Component)
    return {v.asComponent() ? v.asComponent()->object().name() + "/" + v.asComponent()->typeInfo().name()
                            : "null"};
  // A plain value is wrapped in an array of one, so that every kind comes back in the same form.
  if (v.kind() != K::Array) return {v};
  engine::Value::Array out;
  // Each element becomes an array of its own: references to A and B give [["A"], ["B"]], which
  // keeps their number and order.
  for (const auto& e : v.asArray()) out.push_back(seen(e));
  return out;
}
// Adds a failure for each difference between two copies that anyone could see.
void expectSame(const Object& a, const Object& b) {
  EXPECT_EQ(a.name(), b.name());
  EXPECT_EQ(a.tag(), b.tag());
  EXPECT_EQ(a.layer(), b.layer());
  EXPECT_EQ(a.activeSelf(), b.activeSelf());
  // Stops at unequal counts, because the loop indexes both lists with the same i. The return
  // leaves this pair of objects only; a caller further up goes on with the next child.
  ASSERT_EQ(a.components().size(), b.components().size()) << a.name();
  for (size_t i = 0; i < a.components().size(); ++i) {
    const engine::Component& ca = *a.components()[i];
    const engine::Component& cb = *b.components()[i];
    // Has to hold before the fields are read: the field list comes from ca's type and is used on
    // cb too.
    ASSERT_EQ(&ca.typeInfo(), &cb.typeInfo()) << a.name();
    EXPECT_EQ(ca.enabled(), cb.enabled()) << a.name() << "/" << ca.typeInfo().name();
    for (const engine::FieldInfo& f : ca.typeInfo().fields())
      EXPECT_EQ(seen(f.get(ca)), seen(f.get(cb))) << a.name() << "/" << ca.typeInfo().name() << "." << f.name;
  }
  ASSERT_EQ(a.transform().childCount(), b.transform().childCount()) << a.name();
  for (int i = 0; i < a.transform().childCount(); ++i)
    expectSame(a.transform().child(i)->object(), b.transform().child(i)->object());
}

// A removed copy of a template goes back to its template's free list and the next copy
// takes it: made fresh to the template's values, with a new uid, its components registered
// after everything alive (so hooks run in the order a new object's would), while handles to
// its former life stay dead.
TEST_F(Loading, ARemovedCopyIsReusedAsANewOne) {
  use("basic");
  engine::gfx::ParticleSystem::staticType();
  engine::BoxCollider::staticType();
  std::string err;
  auto t = engine::Assets::load<engine::TemplateSource>("@templates/pooled.json", err);
  ASSERT_TRUE(t) << err;
  const engine::Prefab prefab(t);

  Object* first = engine::instantiate(prefab);
  ASSERT_TRUE(first);
  // What its life does to it.
  first->setName("Renamed");
  // The changes from here on touch the object, its components and its child, so that a value not
  // set back when the storage is used again shows up as a difference from a fresh copy.
  first->setTag("Other");
  first->setLayer(3);
  first->transform().setLocalPosition({3, 0, 0});
  first->getComponent<testing_support::Recorder>()->label = "changed";
  auto* particles = first->getComponent<engine::gfx::ParticleSystem>();
  particles->looping = true;
  particles->bursts.push_back({1, 9});
  first->getComponent<engine::BoxCollider>()->setSize({9, 9, 9});
  first->getComponent<RefHolder>()->tint = engine::Color(0, 0, 1, 1);
  first->getComponent<RefHolder>()->setEnabled(false);
  first->transform().child(0)->setLocalPosition({0, 5, 0});
  // Kept just to compare addresses later. It is not followed after the object is destroyed; the
  // Refs below are what tell whether the former life is over.
  const Object* storage = first;
  const engine::Ref<Object> oldRoot(first), oldPart(&first->transform().child(0)->object());
  const engine::Ref<testing_support::Recorder> oldRecorder(first->getComponent<testing_support::Recorder>());
  const engine::Ref<engine::gfx::ParticleSystem> oldParticles(particles);
  e.destroy(*first);
  // The removal is carried out by the frame, so the handles are checked only after it.
  e.frame(1.0 / 30);
  ASSERT_FALSE(oldRoot);

  // Made after the removal and before the reuse, so its uid and its place among the components
  // mark the point that the reused copy must come after.
  Object& between = e.activeScene().createObject("Between");
  between.addComponent<testing_support::Recorder>().label = "between";
  testing_support::hookLog().clear();
  Object* reused = engine::instantiate(prefab);
  // Copied out, because the log is cleared for the fresh copy on the next line.
  const std::vector<std::string> reusedHooks = testing_support::hookLog();
  testing_support::hookLog().clear();
  // Only one copy was removed, so the free list is empty again and this one needs new storage.
  Object* fresh = engine::instantiate(prefab);
  ASSERT_TRUE(reused && fresh);

  EXPECT_EQ(reused, storage) << "the removed copy was not reused";
  EXPECT_NE(fresh, storage);
  expectSame(*reused, *fresh);
  EXPECT_EQ(reusedHooks, testing_support::hookLog());
  // The literal list fixes the order, root before child and created before enabled. It also shows
  // that the labels were set back before the hooks ran, as "changed" would appear here otherwise.
  EXPECT_EQ(reusedHooks,
            (std::vector<std::string>{"pooled:created", "pooled:enabled", "part:created", "part:enabled"}));
  // expectSame() sees references by name only, so it would miss a target in another copy with
  // equal names; this compares the address.
  EXPECT_EQ(reused->getComponent<RefHolder>()->target.get(), &reused->transform().child(0)->object());

  // Ids and the order of registration are a new object's.
  EXPECT_GT(reused->uid(), between.uid());
  EXPECT_LT(reused->uid(), fresh->uid());
  const auto& all = e.components();
  // Position in the engine's component list. A component that is not registered gets the size of
  // the list, which is past every real position.
  auto place = [&](const engine::Component* c) { return std::find(all.begin(), all.end(), c) - all.begin(); };
  EXPECT_LT(place(between.getComponent<testing_support::Recorder>()),
            place(reused->getComponent<testing_support::Recorder>()));
  EXPECT_LT(place(reused->getComponent<testing_support::Recorder>()),
            place(fresh->getComponent<testing_support::Recorder>()));

  // Handles to the former life stay dead; new ones to the reused copy live.
  EXPECT_FALSE(oldRoot);
  EXPECT_FALSE(oldPart);
  EXPECT_FALSE(oldRecorder);
  EXPECT_FALSE(oldParticles);
  // The same address as oldRoot held, but alive: a handle must tell the two lives apart by more
  // than the address.
  EXPECT_EQ(engine::Ref<Object>(reused).get(), reused);

  // A copy given a component in its life no longer fits its template: it is freed, and
  // the next copy is a new one.
  reused->addComponent<testing_support::Recorder>();
  e.destroy(*reused);
  e.frame(1.0 / 30);
  Object* next = engine::instantiate(prefab);
  Object* another = engine::instantiate(prefab);
  ASSERT_TRUE(next && another);
  EXPECT_NE(next, storage);
  expectSame(*next, *another);
}

}  // namespace
