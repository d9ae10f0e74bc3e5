// Services' onPresent runs after the components' GUI pass and before destroyed objects go,
// so what the GUI pass drew (and the textures it used) is complete and alive there.
#include <gtest/gtest.h>

#include "support/EngineHarness.h"

namespace engine {
namespace {

std::vector<std::string>& steps() {
  static std::vector<std::string> log;
  return log;
}

class GuiDrawer final : public Component {
  ORE_COMPONENT(GuiDrawer)

 public:
  void onGui() override { steps().push_back("gui"); }
  void onDestroyed() override { steps().push_back("destroyed"); }
};
ORE_DEFINE_COMPONENT(GuiDrawer)
void GuiDrawer::describe(TypeBuilder<GuiDrawer>&) {}

struct Presenter final : Service {
  void onRender() override { steps().push_back("render"); }
  void onPresent() override { steps().push_back("present"); }
  void onFrameEnd() override { steps().push_back("end"); }
};

TEST(PresentHook, RunsAfterTheGuiPassAndBeforeRemoval) {
  steps().clear();
  testing_support::EngineHarness e;
  e.addService<Presenter>();
  Object& o = e.activeScene().createObject();
  o.addComponent<GuiDrawer>();
  e.destroy(o);
  e.frame(1.0 / 60);
  EXPECT_EQ(steps(), (std::vector<std::string>{"render", "gui", "present", "destroyed", "end"}));
}

}  // namespace
}  // namespace engine
