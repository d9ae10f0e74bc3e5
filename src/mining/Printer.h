#pragma once
// A paper printer: every `PaperDeliveryTime` seconds of real time a new sheet appears under
// the printer and hops onto the next of ten tray places, raised by `YAxis`; after the tenth
// place the next layer starts 0.17 higher at place 0.
//
// - Scene layout: the printer's first child holds the tray places as its children (at least
//   ten), the second child is the parent of the printed sheets.
// - The routine reads `CountPapers` before every sheet and ends once it finds it at 100 or
//   more; the printer never changes it, so another component stops the printer by setting
//   it.
// - The waits and the hop run in real time: pausing the game's time scale does not pause
//   the printer.
// - At most kMaxLiveSheets sheets live under the sheet parent; while that many are there the
//   printer skips its turns (the tray place does not advance) until some are taken away.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"  // Prefab needs the complete Object
#include "engine/core/Prefab.h"

namespace game {

class Printer final : public engine::Component {
  ORE_COMPONENT(Printer)

 public:
  static constexpr int kMaxLiveSheets = 100;
  static constexpr float kLayerHeight = 0.17f;

  /// The tray places, filled at start from the first child's children.
  std::vector<engine::Ref<engine::Transform>> PapersPlace = std::vector<engine::Ref<engine::Transform>>(10);
  /// One sheet.
  engine::Prefab paper;
  /// Seconds of real time between two sheets.
  float PaperDeliveryTime = 0;
  /// Height offset of the layer being filled.
  float YAxis = 0;
  /// Stop switch: the printing ends once this is 100 or more.
  std::int32_t CountPapers = 0;

  /// The printing routine, waiting `Time` seconds of real time between sheets.
  engine::Routine PrintPaper(float Time);

  void onStarted() override;

 private:
  engine::Transform* sheetParent() const;
};

}  // namespace game
