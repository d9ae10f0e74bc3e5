#include "support/Recorder.h"

#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using engine::Engine;
using engine::Object;
using testing_support::RefHolder;

namespace {

std::string fixtures(const std::string& name) { return std::string(ORE_TEST_DIR) + "/fixtures/" + name; }

class Loading : public ::testing::Test {
 protected:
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

class BadContent : public Loading, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContent, OneLineNamingFileAndPlace) {
  use("bad");
  std::string err;
  auto scene = engine::content::loadScene(std::string("scenes/") + GetParam().scene, -1, err);
  EXPECT_EQ(scene, nullptr);
  EXPECT_NE(err.find(GetParam().expected), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), std::string::npos) << err;
  // Nothing of the failed load is left running.
  EXPECT_TRUE(e.activeScene().objects().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadContent,
    ::testing::Values(
        BadCase{"unknown_type.json", "unknown_type.json: /objects/1/components/0/type: unknown component type \"Rocket\""},
        BadCase{"unknown_field.json", "unknown_field.json: /objects/0/components/0/speed: DemoTicker has no field \"speed\""},
        BadCase{"wrong_kind.json", "wrong_kind.json: /objects/0/components/0/ticks: expected an integer"},
        BadCase{"dangling_id.json", "dangling_id.json: /objects/0/fields/RefHolder.target: no object with id \"ghost\""},
        BadCase{"duplicate_id.json", "duplicate_id.json: /objects/1/children/0/id: duplicate id \"x\""},
        BadCase{"missing_template.json",
                "missing_template.json: /objects/0/template: templates/nowhere.json: cannot open the file"},
        BadCase{"self_include.json", "loop_b.json: /children/0/template: template includes itself"},
        BadCase{"bad_json.json", "bad_json.json: /: not valid JSON (line 2"},
        BadCase{"no_such_file.json", "no_such_file.json: /: cannot open the file"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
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
  EXPECT_EQ(ha->target.get(), &a->transform().child(0)->object());
  EXPECT_EQ(hb->target.get(), &b->transform().child(0)->object());
  EXPECT_EQ(hb->recorder->label, "child");
  EXPECT_EQ(b->transform().position(), engine::Vec3(5, 0, 0));
  ASSERT_EQ(ha->prefabs.size(), 3u);
  EXPECT_EQ(ha->prefabs[1].original(), ha->target.get());
  // A template may name itself as something to copy later.
  EXPECT_EQ(ha->prefabs[2].templateSource(), t);
  EXPECT_EQ(ha->tint, engine::Color(1, 0, 0, 128.0f / 255.0f));
  EXPECT_EQ(ha->mask.bits, 0b101u);
}

// A field that checks its templates on first use loads a scene although a template it
// names is broken: that one fails when it is copied, with the message a load would give,
// every time. A missing file, and a field without the hint, still fail the load.
TEST_F(Loading, TemplatesCheckedOnFirstUse) {
  use("first_use");
  std::vector<std::string> errors;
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
  EXPECT_EQ(engine::instantiate(h->layouts[1]), nullptr);
  EXPECT_EQ(engine::instantiate(h->layouts[1], {1, 0, 0}, engine::Quat(1, 0, 0, 0)), nullptr);
  engine::log::removeListener(id);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("broken.json: /children/0/components/0/type: unknown component type \"Rocket\""),
            std::string::npos)
      << errors[0];
  EXPECT_EQ(errors[0], errors[1]);

  EXPECT_FALSE(e.loadSceneNow("scenes/missing.json", -1, err));
  EXPECT_NE(err.find("missing.json: /objects/0/components/0/layouts: [1]: templates/nowhere.json: cannot open the file"),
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
  h->prefab = engine::Prefab(&outside);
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
  EXPECT_EQ(b->name(), "FromTemplate");
  EXPECT_EQ(b->tag(), "Respawn");
  EXPECT_EQ(b->transform().position(), engine::Vec3(0, 0, 7));
  Object* hidden = e.activeScene().objectByFileId("hidden");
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
  e.addSceneLoadedListener([&](engine::Scene& s) { loaded += s.name() == "Main" ? 1 : 0; });
  e.reloadActiveScene();
  EXPECT_EQ(loaded, 0);
  e.frame(0.02);
  EXPECT_EQ(loaded, 1);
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
  e.addSceneLoadedListener([&](engine::Scene& s) { loaded += s.name() == "Second" && s.buildIndex() == 1 ? 1 : 0; });
  int failures = 0;
  const int id = engine::log::addListener([&](engine::log::Level l, std::string_view) { failures += l == engine::log::Level::Error; });
  e.requestSceneLoad("Second");
  e.frame(0.02);
  engine::log::removeListener(id);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(failures, 0);
}

TEST_F(Loading, SceneTextCheckForTheFuzzer) {
  std::string err;
  EXPECT_TRUE(engine::content::checkSceneText(R"({"format":"oreisles-scene/1","objects":[{"name":"A"}]})", "x.json", err)) << err;
  EXPECT_FALSE(engine::content::checkSceneText(R"({"format":"oreisles-scene/1","objects":[{"layer":40}]})", "x.json", err));
  EXPECT_NE(err.find("x.json: /objects/0/layer"), std::string::npos) << err;
  EXPECT_TRUE(e.activeScene().objects().empty());
}

}  // namespace
