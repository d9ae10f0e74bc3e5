#pragma once
// The frame statistics panel (F3 in a window): a few lines of small text in the top-left
// corner of the overlay, drawn over everything else.
#include <string>

#include "engine/gfx/DrawList.h"

namespace engine::gfx {

class Overlay;

/// The statistics as text lines ("draw calls 12", ...), one per line.
std::string formatStats(const RenderStats& stats, double frameMs);
/// Adds the panel to the overlay (a dark box and the text, scaled by `scale` for HiDPI).
void drawStatsOverlay(Overlay& overlay, const std::string& text, float scale = 1);

}  // namespace engine::gfx
