/*
 * Splits label markup into styled runs in one pass from left to right. parseRichText keeps a stack
 * of open tags and a buffer of pending text. A tag that apply accepts first flushes the buffer
 * under the style in force so far, then changes the stack; the order matters, since flush reads
 * the style from the stack. What apply refuses goes into the buffer as text.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace engine::ui {
namespace {

enum class Tag { Bold, Italic, Color, Size };

struct Open {
  Tag tag;
  Color color;
  float size;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::optional<Color> parseHex(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  // Both lengths leave an even number of digits after the '#', so reading v[i + 1] in the loop
  // stays in range.
  if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return std::nullopt;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 1; i < v.size(); i += 2) {
    const int hi = hexDigit(v[i]), lo = hexDigit(v[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "#FF8000" i is 1, 3, 5 and fills channels 0, 1, 2; 80 becomes 128 / 255, about 0.5.
    // Alpha keeps its 1 unless two more digits follow.
    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color(ch[0], ch[1], ch[2], ch[3]);
}

std::optional<float> parseSize(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  float f = 0;
#ifdef __EMSCRIPTEN__
  // libc++ 13 has no floating-point from_chars. strtof reads the same text once what
  // from_chars refuses (a leading space or plus, hexadecimal) is turned away.
  char text[64];
  if (v.empty() || v.size() >= sizeof text || std::isspace(static_cast<unsigned char>(v[0])) || v[0] == '+' ||
      v.find_first_of("xX") != std::string_view::npos)
    return std::nullopt;
  std::memcpy(text, v.data(), v.size());
  text[v.size()] = '\0';
  char* end = nullptr;
  f = std::strtof(text, &end);
  if (end != text + v.size() || !(f > 0)) return std::nullopt;
#else
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
  // The whole text must be used up, so "12px" is refused, and !(f > 0) turns away NaN along with
  // zero and negatives.
  if (ec != std::errc() || end != v.data() + v.size() || !(f > 0)) return std::nullopt;
#endif
  return f;
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  std::vector<Open> open;
  std::string pending;

  auto style = [&] {
    TextRun r;
    // Runs from the outermost tag inward, so the innermost colour or size wins.
    for (const Open& o : open) {
      if (o.tag == Tag::Bold) r.bold = true;
      if (o.tag == Tag::Italic) r.italic = true;
      if (o.tag == Tag::Color) r.color = o.color;
      if (o.tag == Tag::Size) r.size = o.size;
    }
    return r;
  };
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun r = style();
    r.text = std::move(pending);
    pending.clear();
    // Tags around no text would otherwise split a run: "a<b></b>b" comes out as the single run
    // "ab".
    if (!runs.empty() && runs.back().bold == r.bold && runs.back().italic == r.italic &&
        runs.back().color == r.color && runs.back().size == r.size)
      runs.back().text += r.text;
    else
      runs.push_back(std::move(r));
  };
  // Handles one tag body (the text between '<' and '>'); false when it is not a tag of ours.
  auto apply = [&](std::string_view body) {
    if (!body.empty() && body[0] == '/') {
      const std::string_view name = body.substr(1);
      Tag tag;
      if (name == "b")
        tag = Tag::Bold;
      else if (name == "i")
        tag = Tag::Italic;
      else if (name == "color")
        tag = Tag::Color;
      else if (name == "size")
        tag = Tag::Size;
      else
        return false;
      for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (it->tag == tag) {
          flush();
          // A reverse iterator's base lies one past its element, so the step forward makes base()
          // point at the tag itself. Tags opened after it stay open: in "<b><i></b>x" the x is
          // italic.
          open.erase(std::next(it).base());
          return true;
        }
      return false;
    }
    if (body == "b" || body == "i") {
      flush();
      open.push_back({body == "b" ? Tag::Bold : Tag::Italic, {}, 0});
      return true;
    }
    const size_t eq = body.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = body.substr(0, eq), value = body.substr(eq + 1);
    if (name == "color") {
      auto c = parseHex(value);
      if (!c) return false;
      flush();
      open.push_back({Tag::Color, *c, 0});
      return true;
    }
    if (name == "size") {
      auto s = parseSize(value);
      if (!s) return false;
      flush();
      open.push_back({Tag::Size, {}, *s});
      return true;
    }
    return false;
  };

  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      // After a refusal only the '<' is taken as text, so a real tag further on is still found: in
      // "a < <b>x" the first '<' stays and <b> works.
      if (close != std::string_view::npos && apply(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    pending += text[i++];
  }
  flush();
  return runs;
}

}  // namespace engine::ui
