/*
 * Lays sheets place by place and layer by layer in one long-running routine. onStarted resolves
 * the tray places once; PrintPaper then keeps the place index to itself, while the layer height
 * lives in YAxis and the stop switch in CountPapers, both open to change during the run. The sheet
 * parent is looked up anew on every turn.
 */
#include "src/mining/Printer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"

namespace game {

ORE_DEFINE_COMPONENT(Printer)

void Printer::describe(engine::TypeBuilder<Printer>& t) {
  t.field("PapersPlace", &Printer::PapersPlace).tooltip("Tray places, taken at start from the first child");
  t.field("paper", &Printer::paper).tooltip("One sheet");
  t.field("PaperDeliveryTime", &Printer::PaperDeliveryTime).tooltip("Seconds of real time between sheets");
  t.field("YAxis", &Printer::YAxis).tooltip("Height offset of the layer being filled");
  t.field("CountPapers", &Printer::CountPapers).tooltip("The printing ends once this is 100 or more");
}

void Printer::onStarted() {
  engine::Transform* places = transform().childCount() > 0 ? transform().child(0) : nullptr;
  const int available = places ? places->childCount() : 0;
  // Too few places are reported but do not stop the printer: the entries left over become null.
  if (available < static_cast<int>(PapersPlace.size()))
    engine::log::error("Printer \"{}\": its first child holds {} tray places, {} expected", object().name(),
                       available, PapersPlace.size());
  for (size_t i = 0; i < PapersPlace.size(); ++i)
    PapersPlace[i] = static_cast<int>(i) < available ? places->child(static_cast<int>(i)) : nullptr;
  // The delay is passed by value, so changing PaperDeliveryTime later does not affect the running
  // routine.
  startRoutine(PrintPaper(PaperDeliveryTime), "PrintPaper");
}

engine::Transform* Printer::sheetParent() const {
  return transform().childCount() > 1 ? transform().child(1) : nullptr;
}

engine::Routine Printer::PrintPaper(float Time) {
  size_t index = 0;
  while (CountPapers < 100) {
    engine::Transform* parent = sheetParent();
    // Without a second child there is no parent to count under, so the sheet limit does not apply.
    if (!parent || parent->childCount() < kMaxLiveSheets) {
      const engine::Vec3 at = transform().position();
      engine::Object* sheet = engine::instantiate(paper, {at.x, -3, at.z}, engine::Quat(1, 0, 0, 0), parent);
      engine::Transform* place = index < PapersPlace.size() ? PapersPlace[index].get() : nullptr;
      // A sheet whose place is null stays where it was created, yet still uses up its turn.
      if (sheet && place)
        engine::tween::jump(sheet->transform(), place->position() + engine::Vec3(0, YAxis, 0), 2, 1, 0.5f,
                            false)
            .ease(engine::tween::Ease::OutQuad)
            .unscaled();
      // With ten places, index 9 fails this test, so the next sheet goes to place 0 and YAxis
      // rises, for example from 0 to 0.17.
      if (index + 1 < PapersPlace.size()) {
        ++index;
      } else {
        index = 0;
        YAxis += kLayerHeight;
      }
    }
    // Outside the branch on purpose of pacing: a skipped turn must wait too, or the loop would
    // spin without ever yielding.
    co_await engine::waitRealSeconds(Time);
  }
}

}  // namespace game
