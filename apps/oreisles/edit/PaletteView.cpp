/*
 * Lists the .json files of one folder in an ImGui panel and edits one of them in memory. open()
 * loads a file into palette_ and clears dirty_; draw() runs once per frame, lets the widgets
 * change that object in place and sets dirty_ when they do. The file changes only when Save is
 * pressed, and status_ carries the outcome of the last open, save or export over to later frames.
 * createPalette() uses none of this state, so it works without a view.
 */
#include "apps/oreisles/edit/PaletteView.h"

#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "engine/app/Png.h"
#include "src/dressing/MultiColorPalette.h"

namespace ore {

namespace fs = std::filesystem;

PaletteView::PaletteView(std::string contentRoot) : folder_(std::move(contentRoot) + "/palettes") {}
PaletteView::~PaletteView() = default;

// Sets one orange input and leaves the other fields at their defaults. Generate is not run here.
bool PaletteView::createPalette(const std::string& file, std::string& error) {
  game::MultiColorPalette p;
  game::ProceduralColor input;
  input.color = {0.85f, 0.45f, 0.2f, 1};
  p.inputColors.push_back(input);
  return game::writePaletteFile(p, file, error);
}

// Reads into a local first, so a failed read leaves the palette, its name and dirty_ as they were.
bool PaletteView::open(const std::string& name, std::string& error) {
  auto p = game::readPaletteFile(folder_ + "/" + name, "palettes/" + name, error);
  if (!p) return false;
  palette_ = std::move(p);
  open_ = name;
  dirty_ = false;
  return true;
}

void PaletteView::draw() {
  // The folder is listed anew each frame, so a palette created meanwhile shows up by itself.
  std::vector<std::string> names;
  std::error_code ec;
  // With ec, a folder that can't be opened gives an empty list instead of an exception.
  for (const auto& e : fs::directory_iterator(folder_, ec))
    if (e.path().extension() == ".json") names.push_back(e.path().filename().string());
  // A directory listing has no promised order.
  std::sort(names.begin(), names.end());
  std::string error;
  if (ImGui::BeginCombo("Palette", open_.empty() ? "(choose a palette)" : open_.c_str())) {
    for (const std::string& n : names)
      if (ImGui::Selectable(n.c_str(), n == open_)) status_ = open(n, error) ? "" : "error: " + error;
    ImGui::EndCombo();
  }
  if (names.empty()) ImGui::TextDisabled("No palettes yet: Assets > Create > Palette.");
  if (!palette_) return;
  // Taken after the combo, since open() may just have replaced the object.
  game::MultiColorPalette& p = *palette_;
  for (size_t i = 0; i < p.inputColors.size(); ++i) {
    game::ProceduralColor& in = p.inputColors[i];
    // The labels repeat for every input; the index keeps their ImGui IDs apart.
    ImGui::PushID(static_cast<int>(i));
    ImGui::Separator();
    // The |= calls the widget even when dirty_ is already set, where || would skip drawing it.
    // ColorEdit4 reads and writes four floats in a row from r.
    dirty_ |= ImGui::ColorEdit4("color", &in.color.r);
    dirty_ |= ImGui::DragFloatRange2("saturation", &in.minSaturation, &in.maxSaturation, 0.01f, 0, 1);
    dirty_ |= ImGui::DragFloatRange2("value", &in.minBrightnessValue, &in.maxBrightnessValue, 0.01f, 0, 1);
    dirty_ |= ImGui::InputInt("variations", &in.variationsToGenerate);
    if (ImGui::SmallButton("Remove input")) {
      // The erase leaves `in` dangling and shifts the later inputs, so the loop pops its ID and
      // stops; the rest are drawn next frame.
      p.inputColors.erase(p.inputColors.begin() + static_cast<std::ptrdiff_t>(i));
      dirty_ = true;
      ImGui::PopID();
      break;
    }
    ImGui::PopID();
  }
  if (ImGui::Button("Add input")) {
    p.inputColors.emplace_back();
    p.inputColors.back().color = {0.5f, 0.5f, 0.5f, 1};
    dirty_ = true;
  }
  ImGui::Separator();
  dirty_ |= ImGui::Checkbox("addInvertedColor", &p.addInvertedColor);
  dirty_ |= ImGui::Checkbox("addGoldenRatioColor", &p.addGoldenRatioColor);
  dirty_ |= ImGui::Checkbox("pickReducedSublistOfColors", &p.pickReducedSublistOfColors);
  dirty_ |= ImGui::InputInt("sublistLength", &p.sublistLength);
  if (ImGui::Button("Generate")) {
    p.Generate();
    dirty_ = true;
  }
  ImGui::SameLine();
  if (ImGui::Button(dirty_ ? "Save *" : "Save")) {
    // A failed write keeps dirty_ set, so the button still shows the star.
    if (game::writePaletteFile(p, folder_ + "/" + open_, error)) {
      dirty_ = false;
      status_ = "saved palettes/" + open_;
    } else {
      status_ = "error: " + error;
    }
  }
  ImGui::SameLine();
  if (ImGui::Button("Export PNG")) {
    int w = 0, h = 0;
    const auto px = game::swatchPixels(p.outputColors, 32, 8, w, h);
    // "sea.json" is exported as "sea.png" in the same folder.
    const std::string png = folder_ + "/" + fs::path(open_).stem().string() + ".png";
    status_ = engine::app::writePng(png, w, h, px, error) ? "wrote " + png : "error: " + error;
  }
  ImGui::Text("%zu output colours", p.outputColors.size());
  for (size_t i = 0; i < p.outputColors.size(); ++i) {
    const engine::Color& c = p.outputColors[i];
    ImGui::PushID(static_cast<int>(1000 + i));
    ImGui::ColorButton("##swatch", ImVec4(c.r, c.g, c.b, 1), ImGuiColorEditFlags_NoAlpha, ImVec2(20, 20));
    ImGui::PopID();
    // Twelve swatches to a row: i = 11 ends the first. The last one never asks for SameLine, so
    // what follows starts on its own line.
    if ((i + 1) % 12 != 0 && i + 1 < p.outputColors.size()) ImGui::SameLine();
  }
  if (!status_.empty()) ImGui::TextWrapped("%s", status_.c_str());
}

}  // namespace ore
