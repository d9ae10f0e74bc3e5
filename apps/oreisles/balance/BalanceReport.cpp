/*
 * Turns level lines, one JSON object per level a bot run played, into runs.jsonl, summary.json and
 * an HTML page, and reads such a folder back as a baseline or a shard. Lines are grouped by level
 * in Finished, sampleOf picks one figure out of a level through figureOf, and percentile reduces
 * it to the numbers that summary, table and charts print. A level with no value yields NaN, which
 * the printing code shows as a dash and the summary leaves out. The timeline adds up game time
 * line by line, so the lines of a seed must already be in level order, which sortLines and merge
 * see to. The JSON is read leniently for figures, but readRuns insists on seed, level and status,
 * since the grouping and sorting rest on them.
 */
#include "apps/oreisles/balance/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/DiskCache.h"

namespace ore::balance {
namespace {

using nlohmann::json;

// A missing key or a value that is no number gives 0 instead of an exception, and a fraction is
// cut off. 0 is never a real level, as the loops over levels start at 1.
int intOf(const json& line, const char* key) {
  const auto it = line.find(key);
  return it != line.end() && it->is_number() ? it->get<int>() : 0;
}
std::string stringOf(const json& line, const char* key) {
  const auto it = line.find(key);
  return it != line.end() && it->is_string() ? it->get<std::string>() : std::string();
}
double numberOf(const json& line, const char* key) {
  const auto it = line.find(key);
  return it != line.end() && it->is_number() ? it->get<double>() : 0;
}

// A figure for people: whole numbers as such, the rest to one decimal (two below 1).
std::string number(double v) {
  // percentile gives NaN for an empty sample, so the dash stands for "no run has this figure
  // here", which differs from a true 0.
  if (!std::isfinite(v)) return "–";
  char text[32];
  // The tolerance lets a value that interpolation left a hair off a whole number print as whole.
  // 12 gives "12", 12.34 gives "12.3" and 0.256 gives "0.26".
  if (std::abs(v - std::round(v)) < 1e-9)
    std::snprintf(text, sizeof text, "%.0f", v);
  else
    std::snprintf(text, sizeof text, std::abs(v) < 1 ? "%.2f" : "%.1f", v);
  return text;
}
// The sign is written apart from the digits so that a fall gets a real minus sign: -3.4 becomes
// "−" and "3.4". A change that is NaN, because one side has no values, shows as a dash.
std::string signedNumber(double v) {
  if (!std::isfinite(v)) return "–";
  // Anything smaller than 0.05 either way counts as no change, even for figures below 1 that
  // number() would print to two decimals.
  if (std::abs(v) < 0.05) return "±0";
  return (v > 0 ? "+" : "−") + number(std::abs(v));
}

// Goes through the text once, so the ampersand of an entity it adds is not escaped again. Single
// quotes pass unchanged, so the result belongs in element text or in attributes written with
// double quotes.
std::string escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A sweep's finished level lines by level, gathered once for a page or a summary so that the
// values of a figure are not looked for through every line again.
struct Finished {
  // Keeps a reference to the runs and pointers into their lines. The Runs must outlive this
  // object, and its lines must not be added to, sorted or moved meanwhile, or the pointers dangle.
  explicit Finished(const Runs& r) : runs(r) {
    for (const json& line : r.lines)
      if (isDone(line)) byLevel[intOf(line, "level")].push_back(&line);
  }
  const Runs& runs;
  std::map<int, std::vector<const json*>> byLevel;
};

// The values of one figure on one level over the finished runs, with their seeds.
struct Sample {
  // The two lists run in parallel: values[i] was measured in the run of seeds[i]. Sort neither of
  // them alone; percentile sorts a copy.
  std::vector<double> values;
  std::vector<unsigned> seeds;
};
// A line that lacks the figure adds nothing instead of a 0, so two figures of one level can have
// samples of different size. A level that nobody finished gives an empty sample.
Sample sampleOf(const Finished& finished, int level, std::string_view key) {
  Sample s;
  const auto it = finished.byLevel.find(level);
  if (it == finished.byLevel.end()) return s;
  for (const json* line : it->second)
    if (const auto v = figureOf(*line, key)) {
      s.values.push_back(*v);
      s.seeds.push_back(line->value("seed", 0u));
    }
  return s;
}

double median(const Finished& finished, int level, std::string_view key) {
  return percentile(sampleOf(finished, level, key).values, 50);
}

// The seed whose whole run took the median game time among the runs that finished every
// level (the lower of the middle two for an even count); nullopt when none did.
std::optional<unsigned> medianRun(const Runs& runs) {
  // A seed's entry starts at zero levels and zero time when first met, so the lines may come in
  // any order here.
  std::map<unsigned, std::pair<int, double>> perSeed;  // finished levels, game time
  for (const json& line : runs.lines) {
    auto& [levels, time] = perSeed[line.value("seed", 0u)];
    if (isDone(line)) {
      ++levels;
      time += numberOf(line, "time");
    } else {
      // The count is pushed so far down that finished levels of the same seed, before or after
      // this line, cannot bring it back up to the sweep's number of levels.
      levels = -1000000;  // a run that did not finish never takes part
    }
  }
  std::vector<std::pair<double, unsigned>> whole;
  for (const auto& [seed, figures] : perSeed)
    if (figures.first >= runs.sweep.levels) whole.emplace_back(figures.second, seed);
  if (whole.empty()) return std::nullopt;
  // Pairs sort by time and then by seed, so equal times always resolve to the same run and the
  // report does not change from one writing to the next.
  std::sort(whole.begin(), whole.end());
  // With four whole runs the index is (4 - 1) / 2 = 1, the second fastest; with five it is 2, the
  // middle one. No two runs are averaged, because the timeline has to draw one that was really
  // played.
  return whole[(whole.size() - 1) / 2].second;
}

// The balance over a whole run: each level's timeline after the game time of the levels
// before it. The levels' starts, for the chart's rules.
struct Timeline {
  std::vector<std::pair<double, double>> points;
  std::vector<double> levelStarts;
};
// Each point's time counts from the start of its level, so the times of the earlier levels are
// added. If level 1 took 40 s, a point [5, 120] of level 2 lands at 45 s. This holds only if the
// seed's lines come in level order.
Timeline timelineOf(const Runs& runs, unsigned seed) {
  Timeline t;
  double offset = 0;
  for (const json& line : runs.lines) {
    if (line.value("seed", 0u) != seed) continue;
    t.levelStarts.push_back(offset);
    // Entries that are not a pair of numbers are skipped. The level still gets its start mark and
    // still moves the offset, so later levels stay in place even if this one has no balance to
    // draw.
    if (const auto it = line.find("coins"); it != line.end() && it->is_array())
      for (const json& p : *it)
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
          t.points.emplace_back(offset + p[0].get<double>(), p[1].get<double>());
    offset += numberOf(line, "time");
  }
  return t;
}

// A round top for an axis of four steps: each step 1, 2, 2.5 or 5 times a power of ten.
double niceTop(double v) {
  // Written as a negation so that NaN is caught along with 0 and negative values, for which the
  // logarithm below has no use. The result is always above zero, so callers can divide by it.
  if (!(v > 0)) return 1;
  // For v = 130 a step must be at least 32.5, and p is 10. The multiples 10, 20 and 25 are too
  // small, 50 fits, and the top becomes 200.
  const double raw = v / 4, p = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * p >= raw) return 4 * m * p;
  // Reached only if rounding leaves ten times p just under the raw step.
  return 40 * p;
}

// A coordinate to a tenth of a pixel.
std::string tenth(double v) {
  char text[24];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Charts ---------------------------------------------------------------------------------------

constexpr int kLeft = 44, kRight = 8, kTop = 22, kBottom = 24;
// The strips, the timeline, the legend and the style rule for the dots all take their colour from
// these two constants, so a change here keeps them in step.
const char* const kAfterColour = "#2b7bb9";
const char* const kBeforeColour = "#9a9a9a";

// One chart, built up as text. Set `top` before axis() or y() is used, then call open(), axis(),
// write the marks into `s` and end with close(), which returns the whole figure.
struct Svg {
  std::ostringstream s;
  int width = 480, height = 190;
  double top = 1;
  // SVG counts y downwards, so larger values give smaller results: 0 lies on the bottom margin and
  // `top` on the upper one. At the default height of 190 with top = 200, the value 50 gives 22 +
  // 144 * 0.75 = 130.
  double y(double v) const { return kTop + (height - kTop - kBottom) * (1 - v / top); }
  void open(const std::string& name, const std::string& title, bool wide = false) {
    // The width changes here, so code that places marks must read it after this call.
    if (wide) width = 980;
    s << "<figure" << (wide ? " class=\"wide\"" : "") << "><figcaption>" << escape(title)
      << "</figcaption>\n<svg class=\"chart\" data-chart=\"" << escape(name) << "\" viewBox=\"0 0 " << width
      << ' ' << height << "\" width=\"" << width << "\" height=\"" << height
      << "\" role=\"img\" aria-label=\"" << escape(title) << "\">\n";
  }
  void axis() {
    // Five lines, at 0 and at each quarter of the top; niceTop picks a top whose quarters are
    // round. The 4 added to the label's y lowers its baseline so that the text sits level with the
    // line.
    for (int i = 0; i <= 4; ++i) {
      const double v = top * i / 4;
      s << "<line class=\"grid\" x1=\"" << kLeft << "\" x2=\"" << width - kRight << "\" y1=\"" << y(v)
        << "\" y2=\"" << y(v) << "\"/><text class=\"tick\" x=\"" << kLeft - 6 << "\" y=\"" << y(v) + 4
        << "\" text-anchor=\"end\">" << number(v) << "</text>\n";
    }
  }
  std::string close() {
    s << "</svg></figure>\n";
    return s.str();
  }
};

// A strip per level: the 10th to 90th percentile as a band, the median as a bar, every
// seed as a dot; with a baseline, its strip on the left in grey and the change of the
// median above.
std::string spreadChart(const Finished& runs, const Finished* baseline, const Figure& figure) {
  // The longer of the two sweeps sets the number of slots. A level that only one of them has shows
  // a single strip and a dash for the change.
  const int levels = std::max(runs.runs.sweep.levels, baseline ? baseline->runs.sweep.levels : 0);
  // The largest value is taken over both sweeps, so both share one scale and neither runs off the
  // top.
  double most = 0;
  for (int level = 1; level <= levels; ++level)
    for (const Finished* r : {&runs, baseline})
      if (r)
        for (const double v : sampleOf(*r, level, figure.key).values) most = std::max(most, v);
  Svg svg;
  svg.top = niceTop(most);
  // Before and after side by side need the whole width for the strips and the changes.
  svg.open(figure.key, figure.label, baseline != nullptr);
  svg.axis();
  // Read after open(), which has widened the chart if there is a baseline.
  const int width = svg.width, height = svg.height;
  // For 16 levels a wide chart leaves (980 - 52) / 16 = 58 pixels per level. The division needs at
  // least one level, which readRuns demands of the folders it reads.
  const double slot = double(width - kLeft - kRight) / levels;
  for (int level = 1; level <= levels; ++level) {
    const double x0 = kLeft + slot * (level - 1);
    svg.s << "<text class=\"tick\" x=\"" << x0 + slot / 2 << "\" y=\"" << height - 10
          << "\" text-anchor=\"middle\">" << level << "</text>\n";
    struct Strip {
      const Finished* runs;
      const char* colour;
      const char* which;
      double x;
    };
    std::vector<Strip> strips;
    if (baseline)
      strips = {{baseline, kBeforeColour, "before", x0 + slot * 0.3},
                {&runs, kAfterColour, "after", x0 + slot * 0.7}};
    else
      strips = {{&runs, kAfterColour, "after", x0 + slot * 0.5}};
    // With centres at 0.3 and 0.7 of the slot and a width of 0.3, the pair covers 0.15 to 0.45 and
    // 0.55 to 0.85, so the strips never touch each other or the next level's.
    const double w = slot * (baseline ? 0.3 : 0.5);
    for (const Strip& strip : strips) {
      const Sample sample = sampleOf(*strip.runs, level, figure.key);
      // Without values the percentiles would be NaN and would end up as coordinates.
      if (sample.values.empty()) continue;
      const double p10 = percentile(sample.values, 10), p50 = percentile(sample.values, 50),
                   p90 = percentile(sample.values, 90);
      // The 90th percentile is the upper edge, so it gives the rectangle's y. The height is at
      // least one pixel, so a figure that hardly varies between seeds still shows a band.
      svg.s << "<rect class=\"mark band " << strip.which << "\" x=\"" << strip.x - w / 2 << "\" y=\""
            << svg.y(p90) << "\" width=\"" << w << "\" height=\"" << std::max(1.0, svg.y(p10) - svg.y(p90))
            << "\" fill=\"" << strip.colour << "\" fill-opacity=\"0.25\"><title>level " << level << ' '
            << strip.which << ": 10th " << number(p10) << ", median " << number(p50) << ", 90th "
            << number(p90) << "</title></rect>\n";
      svg.s << "<line class=\"mark median " << strip.which << "\" data-level=\"" << level
            << "\" data-value=\"" << p50 << "\" x1=\"" << strip.x - w / 2 << "\" x2=\"" << strip.x + w / 2
            << "\" y1=\"" << svg.y(p50) << "\" y2=\"" << svg.y(p50) << "\" stroke=\"" << strip.colour
            << "\" stroke-width=\"2.5\"/>\n";
      // The shift depends on the seed alone, so a seed sits at the same place in every strip. 37
      // shares no factor with 100, so a hundred seeds in a row get a hundred places: seed 1 gives
      // 0.37 and goes 0.104 w left of the centre, seed 2 gives 0.74 and goes 0.192 w right. A dot
      // stays within 0.4 w of the centre.
      for (std::size_t i = 0; i < sample.values.size(); ++i) {
        // Dots spread across the strip by seed, so that equal values stay apart.
        const double dx = w * 0.8 * (double((sample.seeds[i] * 37u) % 100u) / 100.0 - 0.5);
        // A sweep has many dots: their colour comes from the page's style and their place
        // to a tenth of a pixel. Pointing at one tells its seed, to look the run up.
        svg.s << "<circle class=\"mark dot " << strip.which << "\" data-level=\"" << level
              << "\" data-seed=\"" << sample.seeds[i] << "\" data-value=\"" << sample.values[i] << "\" cx=\""
              << tenth(strip.x + dx) << "\" cy=\"" << tenth(svg.y(sample.values[i]))
              << "\" r=\"2.2\"><title>seed " << sample.seeds[i] << ": " << number(sample.values[i])
              << "</title></circle>\n";
      }
    }
    if (baseline) {
      // This is the difference of the two medians, not the median of differences seed by seed, so
      // the two sweeps need not share seeds.
      const double change = median(runs, level, figure.key) - median(*baseline, level, figure.key);
      svg.s << "<text class=\"delta\" data-level=\"" << level << "\" x=\"" << x0 + slot / 2 << "\" y=\""
            << kTop - 8 << "\" text-anchor=\"middle\">" << signedNumber(change) << "</text>\n";
    }
  }
  return svg.close();
}

// The balance over the median run, levels marked; with a baseline, its median run in grey.
std::string timelineChart(const Runs& runs, const Runs* baseline) {
  struct Line {
    const char* which;
    const char* colour;
    std::optional<unsigned> seed;
    Timeline timeline;
  };
  std::vector<Line> lines;
  if (baseline) lines.push_back({"before", kBeforeColour, medianRun(*baseline), {}});
  // Added last so that it is drawn over the grey line; the check for an empty chart at the end
  // also relies on lines.back() being this one.
  lines.push_back({"after", kAfterColour, medianRun(runs), {}});
  double longest = 0, most = 0;
  for (Line& l : lines) {
    // With no whole run the timeline stays empty, and both the title and the drawing pass the line
    // over.
    if (!l.seed) continue;
    l.timeline = timelineOf(l.which == std::string_view("after") ? runs : *baseline, *l.seed);
    for (const auto& [t, c] : l.timeline.points) {
      longest = std::max(longest, t);
      most = std::max(most, c);
    }
  }
  std::string title = "Coins over the median run (game seconds from the start)";
  for (const Line& l : lines)
    if (l.seed) title += std::string("; ") + l.which + ": seed " + std::to_string(*l.seed);
  Svg svg;
  svg.top = niceTop(most);
  svg.open("timeline", title, true);
  svg.axis();
  const int width = svg.width, height = svg.height;
  // The time axis gets four round steps just as the value axis does. With nothing to draw,
  // niceTop(0) is 1, so x() never divides by zero.
  const double span = niceTop(longest);
  auto x = [&](double t) { return kLeft + (width - kLeft - kRight) * t / span; };
  for (int i = 0; i <= 4; ++i)
    svg.s << "<text class=\"tick\" x=\"" << x(span * i / 4) << "\" y=\"" << height - 10
          << "\" text-anchor=\"middle\">" << number(span * i / 4) << "</text>\n";
  for (const Line& l : lines) {
    if (l.timeline.points.empty()) continue;
    // The levels of the run shown in colour; the baseline's would only crowd them.
    for (std::size_t i = 0; l.which == std::string_view("after") && i < l.timeline.levelStarts.size(); ++i)
      svg.s << "<line class=\"rule " << l.which << "\" x1=\"" << x(l.timeline.levelStarts[i]) << "\" x2=\""
            << x(l.timeline.levelStarts[i]) << "\" y1=\"" << kTop << "\" y2=\"" << height - kBottom
            << "\" stroke=\"" << l.colour << "\" stroke-opacity=\"0.35\"><title>level " << i + 1
            << "</title></line>\n";
    svg.s << "<polyline class=\"mark line " << l.which << "\" data-seed=\"" << *l.seed
          << "\" fill=\"none\" stroke=\"" << l.colour << "\" stroke-width=\"1.6\" points=\"";
    // A step line: the balance holds until its next change.
    double lastY = svg.y(l.timeline.points.front().second);
    // Each change writes two corners, the old height and then the new one, both at the time of the
    // change. A balance of 100 that drops to 60 at 8 s runs level to 8 and then straight down.
    for (const auto& [t, c] : l.timeline.points) {
      svg.s << x(t) << ',' << lastY << ' ';
      lastY = svg.y(c);
      svg.s << x(t) << ',' << lastY << ' ';
    }
    svg.s << "\"/>\n";
  }
  if (lines.back().timeline.points.empty())
    svg.s << "<text x=\"" << width / 2 << "\" y=\"" << height / 2
          << "\" text-anchor=\"middle\">no run finished every level</text>\n";
  return svg.close();
}

// Page -----------------------------------------------------------------------------------------

const char* const kStyle = R"(
body { font: 14px/1.4 system-ui, sans-serif; margin: 24px; color: #222; background: #fff; }
h1 { font-size: 20px; margin: 0 0 4px; } h2 { font-size: 16px; margin: 28px 0 8px; }
.meta { color: #555; margin: 2px 0; } figure { margin: 0; } figure.wide { grid-column: 1 / -1; }
.charts { display: grid; grid-template-columns: repeat(auto-fill, minmax(420px, 1fr)); gap: 14px;
          max-width: 1000px; }
figcaption { font-weight: 600; margin-bottom: 2px; }
svg.chart { display: block; max-width: 100%; height: auto; background: #fafafa; border: 1px solid #e4e4e4; }
.grid { stroke: #e2e2e2; } .tick { font-size: 11px; fill: #666; } .delta { font-size: 11px; fill: #222; }
.legend span { display: inline-block; width: 12px; height: 12px; vertical-align: -2px; margin: 0 4px 0 12px; }
table { border-collapse: collapse; font-size: 12px; }
td, th { border: 1px solid #ddd; padding: 3px 6px; text-align: right; }
th { background: #f2f2f2; } td.reason { text-align: left; font-family: ui-monospace, monospace; font-size: 11px; }
.spread { color: #777; font-size: 11px; } .ok { color: #2a7a2a; } .bad { color: #b22; }
)";

std::string stuckSection(const Runs& runs) {
  std::ostringstream s;
  std::vector<const json*> failed;
  // Each line that is not done becomes a row, in the order of the lines, so sorted runs list their
  // failures by seed and then by level.
  for (const json& line : runs.lines)
    if (!isDone(line)) failed.push_back(&line);
  if (failed.empty()) {
    s << "<p class=\"ok\" id=\"stuck\">Every run finished: " << runs.seeds().size() << " seeds × "
      << runs.sweep.levels << " levels.</p>\n";
    return s.str();
  }
  s << "<h2 class=\"bad\">Runs that did not finish (" << failed.size()
    << ")</h2>\n<table id=\"stuck\"><tr><th>seed</th>"
    << "<th>level</th><th>status</th><th>reason</th></tr>\n";
  // The reason can hold a line from a run's standard error, so it may contain any characters and
  // has to be escaped like the status.
  for (const json* line : failed)
    s << "<tr><td>" << line->value("seed", 0u) << "</td><td>" << intOf(*line, "level") << "</td><td>"
      << escape(stringOf(*line, "status")) << "</td><td class=\"reason\">"
      << escape(stringOf(*line, "reason")) << "</td></tr>\n";
  s << "</table>\n";
  return s.str();
}

std::string figureTable(const Finished& runs, const Finished* baseline) {
  std::ostringstream s;
  s << "<table id=\"figures\"><tr><th>level</th><th>runs</th>";
  for (const Figure& f : figures()) s << "<th>" << escape(f.label) << "</th>";
  s << "</tr>\n";
  // The rows follow this sweep alone; levels that only a longer baseline has appear in the charts
  // but not here.
  for (int level = 1; level <= runs.runs.sweep.levels; ++level) {
    // The number of runs is the number of finished lines with a game time; the baseline's count
    // follows in brackets.
    s << "<tr><th>" << level << "</th><td>" << sampleOf(runs, level, "time").values.size();
    if (baseline)
      s << " <span class=\"spread\">(" << sampleOf(*baseline, level, "time").values.size() << ")</span>";
    s << "</td>";
    for (const Figure& f : figures()) {
      const std::vector<double> values = sampleOf(runs, level, f.key).values;
      const double p50 = percentile(values, 50);
      s << "<td data-level=\"" << level << "\" data-figure=\"" << f.key << '"';
      // The attribute is left out when no run has the figure, so a reader of the page never finds
      // "nan" as a median.
      if (std::isfinite(p50)) s << " data-median=\"" << p50 << '"';
      s << '>';
      if (baseline) {
        const double before = median(*baseline, level, f.key);
        s << number(before) << " → <b>" << number(p50) << "</b> <span class=\"delta\">("
          << signedNumber(p50 - before) << ")</span>";
      } else {
        s << "<b>" << number(p50) << "</b>";
      }
      if (!values.empty())
        s << "<br><span class=\"spread\">" << number(percentile(values, 10)) << "–"
          << number(percentile(values, 90)) << "</span>";
      s << "</td>";
    }
    s << "</tr>\n";
  }
  s << "</table>\n";
  return s.str();
}

// The charts the page draws, by figure key.
const char* const kCharted[] = {"time", "coinsLeft", "purchases", "refills", "firstPurchase", "healthLost"};

}  // namespace

// A key serves three ends: the field figureOf looks up in a level line, the name in the summary
// and the match for kCharted. Renaming one means changing the bot's lines and that list too. The
// order here is the order of the table's columns.
const std::vector<Figure>& figures() {
  static const std::vector<Figure> list = {
      {"time", "Game time (s)"},
      {"coinsEarned", "Coins earned"},
      {"coinsSpent", "Coins spent"},
      {"coinsLeft", "Coins left at the end"},
      {"purchases", "Purchases"},
      {"firstPurchase", "First purchase (s into the level)"},
      {"delivered", "Pieces delivered"},
      {"refills", "Refill trips"},
      {"healthLost", "Health lost"},
      {"deaths", "Deaths"},
      {"closeUp", "Close-up framing (% of frames)"},
  };
  return list;
}

// Most keys name a plain number in the line. The two purchase figures are both worked out from the
// "purchases" array, and nullopt keeps a run out of the sample.
std::optional<double> figureOf(const json& line, std::string_view key) {
  if (key == "purchases" || key == "firstPurchase") {
    const auto it = line.find("purchases");
    if (it == line.end() || !it->is_array())
      return key == "purchases" ? std::optional<double>(0) : std::nullopt;
    // A run that bought nothing counts as 0 purchases but has no first purchase. The median of the
    // first purchase therefore covers only the runs that bought something.
    if (key == "purchases") return static_cast<double>(it->size());
    if (it->empty() || !(*it)[0].is_object()) return std::nullopt;
    const auto t = (*it)[0].find("time");
    return t != (*it)[0].end() && t->is_number() ? std::optional<double>(t->get<double>()) : std::nullopt;
  }
  const auto it = line.find(key);
  if (it == line.end() || !it->is_number()) return std::nullopt;
  // The line holds a share of 1 and the label promises a percentage, so 0.25 becomes 25.
  return key == "closeUp" ? it->get<double>() * 100 : it->get<double>();
}

// Interpolates between the two nearest values. For 10, 20, 30, 40 and p = 90 the rank is 0.9 * 3 =
// 2.7, which gives 30 + (40 - 30) * 0.7 = 37. The list is taken by value because it is sorted
// here, and the caller's order must stay matched to its seeds.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return std::nan("");
  std::sort(values.begin(), values.end());
  const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * double(values.size() - 1);
  const std::size_t below = static_cast<std::size_t>(std::floor(rank));
  // Held to the last index, which matters at the 100th percentile and for a single value, where
  // rank and `below` already point at the end.
  const std::size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (rank - double(below));
}

// A line without a status, or with one that is not text, counts as unfinished. The sweep's exit
// status rests on this test as well.
bool isDone(const json& line) {
  const auto it = line.find("status");
  return it != line.end() && it->is_string() && it->get_ref<const std::string&>() == "done";
}

// Seed first, then level: the timeline needs this order to add up the levels' times. The sort is
// stable, so lines with equal seed and level keep their places.
void sortLines(std::vector<json>& lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const json& a, const json& b) {
    const unsigned sa = a.value("seed", 0u), sb = b.value("seed", 0u);
    return sa != sb ? sa < sb : intOf(a, "level") < intOf(b, "level");
  });
}

// Hashes each file's relative path and bytes, so the same content under another folder gives the
// same result, while a renamed, added or edited file changes it. Any failure gives an empty
// string.
std::string contentFingerprint(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(folder));
  if (ec) return {};
  // Directories are listed in no fixed order, and the hash depends on the order, so without
  // sorting equal folders could differ between machines.
  std::sort(files.begin(), files.end());
  std::uint64_t h = engine::DiskCache::kHashSeed;
  for (const std::filesystem::path& file : files) {
    const std::string name = file.generic_string();
    h = engine::DiskCache::hash(name.data(), name.size() + 1, h);  // the NUL keeps names and bytes apart
    std::ifstream in(folder / file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed without reaching its end. The whole
    // fingerprint is then given up, as one that left the file out would pass for that of other
    // content.
    if (!in.good() && !in.eof()) return {};
    h = engine::DiskCache::hash(bytes.data(), bytes.size(), h);
  }
  // Sixteen hexadecimal digits, padded with zeros, and the terminating NUL.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// A seed has one line per level, so the set folds them into one entry and also puts the seeds in
// ascending order, which the page uses to print the first and the last.
std::vector<unsigned> Runs::seeds() const {
  std::set<unsigned> s;
  for (const json& line : lines) s.insert(line.value("seed", 0u));
  return {s.begin(), s.end()};
}

// `out` is cleared first and filled as the reading goes on, so after a false return it may hold
// part of the data and should be dropped. `error` then names the file at fault.
bool readRuns(const std::filesystem::path& dir, Runs& out, std::string& error) {
  out = {};
  const std::filesystem::path summaryPath = dir / "summary.json", runsPath = dir / "runs.jsonl";
  std::ifstream summaryFile(summaryPath);
  if (!summaryFile) {
    error = summaryPath.string() + ": cannot be read (no balance report here)";
    return false;
  }
  const json summary = json::parse(summaryFile, nullptr, false);
  // The order matters: value() and the lookups throw on JSON that is not an object, so the type is
  // tested before them.
  if (summary.is_discarded() || !summary.is_object() || summary.value("format", "") != kFormat ||
      !summary.contains("sweep") || !summary["sweep"].is_object()) {
    error = summaryPath.string() + ": not a balance summary (\"format\": \"" + kFormat + "\")";
    return false;
  }
  const json& sweep = summary["sweep"];
  out.sweep.levels = sweep.value("levels", 0);
  out.sweep.input = sweep.value("input", "");
  out.sweep.content = sweep.value("content", "");
  out.sweep.contentHash = sweep.value("contentHash", "");
  // A missing "levels" reads as 0 and is refused here, because the charts divide their width by
  // the number of levels.
  if (out.sweep.levels < 1) {
    error = summaryPath.string() + ": \"sweep\" has no \"levels\"";
    return false;
  }
  std::ifstream runsFile(runsPath);
  if (!runsFile) {
    error = runsPath.string() + ": cannot be read";
    return false;
  }
  std::string text;
  for (int number = 1; std::getline(runsFile, text); ++number) {
    // Blank lines are passed over but still counted, so the number in an error message matches the
    // file.
    if (text.empty()) continue;
    json line = json::parse(text, nullptr, false);
    // A single bad line refuses the whole folder, since dropping it quietly would shift the
    // medians. The parser stores whole numbers from 0 up as unsigned, so a negative seed is
    // refused too.
    if (line.is_discarded() || !line.is_object() || !line.contains("seed") ||
        !line["seed"].is_number_unsigned() || !line.contains("level") || !line["level"].is_number_integer() ||
        !line.contains("status") || !line["status"].is_string()) {
      error = runsPath.string() + ":" + std::to_string(number) +
              ": not a level line (\"seed\", \"level\", \"status\")";
      return false;
    }
    out.lines.push_back(std::move(line));
  }
  return true;
}

// The first shard's sweep is the measure for the rest: levels, input and content hash must agree.
// The content folder's path is not compared, so shards may have had it in different places; the
// first one's path is kept.
bool merge(const std::vector<Runs>& shards, const std::vector<std::string>& names, Runs& out,
           std::string& error) {
  out = {};
  std::map<unsigned, std::string> owner;
  for (std::size_t i = 0; i < shards.size(); ++i) {
    const Runs& shard = shards[i];
    const std::string& name = i < names.size() ? names[i] : std::to_string(i + 1);
    if (i == 0) {
      out.sweep = shard.sweep;
    } else if (shard.sweep.levels != out.sweep.levels || shard.sweep.input != out.sweep.input) {
      error = name + ": another sweep (" + std::to_string(shard.sweep.levels) + " levels, " +
              shard.sweep.input + " input) than " + names[0] + " (" + std::to_string(out.sweep.levels) +
              " levels, " + out.sweep.input + " input)";
      return false;
    } else if (shard.sweep.contentHash != out.sweep.contentHash) {
      error = name + ": played on other content (" + shard.sweep.contentHash + ") than " + names[0] + " (" +
              out.sweep.contentHash + ")";
      return false;
    }
    // seeds() lists a seed once per shard, so its many level lines do not clash with each other.
    // Only a seed found in two shards does, and letting it through would count that run twice.
    for (const unsigned seed : shard.seeds())
      if (const auto [it, fresh] = owner.emplace(seed, name); !fresh) {
        error = "seed " + std::to_string(seed) + " is in both " + it->second + " and " + name;
        return false;
      }
    out.lines.insert(out.lines.end(), shard.lines.begin(), shard.lines.end());
  }
  // Shards take turns at the seeds: shards 1/2 and 2/2 of seeds 1 to 4 arrive as 1, 3, 2, 4, and
  // sorting puts them back in order.
  sortLines(out.lines);
  return true;
}

json summarise(const Runs& runs) {
  const Finished lines(runs);
  json levels = json::array();
  for (int level = 1; level <= runs.sweep.levels; ++level) {
    json figuresOut = json::object();
    int finished = 0;
    for (const Figure& f : figures()) {
      const std::vector<double> values = sampleOf(lines, level, f.key).values;
      // The count of finished runs comes from the game time figure, as in the page's table.
      if (std::string_view(f.key) == "time") finished = static_cast<int>(values.size());
      // A figure nobody has on this level is left out, which also keeps NaN, for which JSON has no
      // number, out of the file.
      if (values.empty()) continue;
      figuresOut[f.key] = {{"p10", percentile(values, 10)},
                           {"median", percentile(values, 50)},
                           {"p90", percentile(values, 90)},
                           {"n", values.size()}};
    }
    levels.push_back({{"level", level}, {"finished", finished}, {"figures", figuresOut}});
  }
  json stuck = json::array();
  for (const json& line : runs.lines)
    if (!isDone(line))
      stuck.push_back({{"seed", line.value("seed", 0u)},
                       {"level", intOf(line, "level")},
                       {"status", stringOf(line, "status")},
                       {"reason", stringOf(line, "reason")}});
  const std::vector<unsigned> seeds = runs.seeds();
  // The format and the sweep block are what readRuns checks and reads back, so a change to their
  // keys must be made there too. The other figures are not read back; a later report works them
  // out again from runs.jsonl.
  return {{"format", kFormat},
          {"sweep",
           {{"levels", runs.sweep.levels},
            {"input", runs.sweep.input},
            {"content", runs.sweep.content},
            {"contentHash", runs.sweep.contentHash}}},
          {"seeds", seeds},
          {"runs", seeds.size()},
          {"failed", stuck.size()},
          {"levels", levels},
          {"stuck", stuck}};
}

std::string reportHtml(const Runs& runs, const Runs* baseline) {
  std::ostringstream s;
  const std::vector<unsigned> seeds = runs.seeds();
  s << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<meta name=\"viewport\" "
       "content=\"width=device-width, initial-scale=1\">\n<title>Ore Isles balance</title>\n<style>"
    << kStyle << ".dot.after { fill: " << kAfterColour << "; } .dot.before { fill: " << kBeforeColour
    << "; }\n"
    << "</style></head><body>\n<h1>Ore Isles balance</h1>\n<p class=\"meta\">" << seeds.size() << " seeds";
  if (!seeds.empty()) s << " (" << seeds.front() << "–" << seeds.back() << ")";
  // A sweep whose fingerprint could not be made shows its folder alone, without empty brackets.
  auto content = [](const Sweep& sweep) {
    return escape(sweep.content) + (sweep.contentHash.empty() ? "" : " (" + escape(sweep.contentHash) + ")");
  };
  s << ", " << runs.sweep.levels << " levels, " << escape(runs.sweep.input) << " input, content "
    << content(runs.sweep);
  if (baseline)
    s << ". Before: " << baseline->seeds().size() << " seeds, content " << content(baseline->sweep)
      << ".</p>\n<p class=\"legend\"><span style=\"background:" << kBeforeColour
      << "\"></span>before<span style=\""
      << "background:" << kAfterColour
      << "\"></span>after; the number over a level is the change of its median";
  s << ".</p>\n<p class=\"meta\">Bands: 10th to 90th percentile over the seeds; bar: median; dots: one seed "
       "each.</p>\n";
  s << stuckSection(runs);
  // The baseline's failures get a section only if there are some, while this sweep always gets
  // one, if only to say that every run finished.
  if (baseline && !std::all_of(baseline->lines.begin(), baseline->lines.end(), isDone))
    s << "<h2>Before</h2>\n" << stuckSection(*baseline);
  // Both groupings point into the runs passed in, which live until the page is done. Making them
  // once here spares each chart and the table a pass over all lines.
  const Finished after(runs);
  std::optional<Finished> before;
  if (baseline) before.emplace(*baseline);
  s << "<h2>Per level</h2>\n<div class=\"charts\">\n";
  // The outer loop goes over kCharted, so that list sets the order of the charts; a key with no
  // figure of that name draws nothing.
  for (const char* key : kCharted)
    for (const Figure& f : figures())
      if (std::string_view(f.key) == key) s << spreadChart(after, before ? &*before : nullptr, f);
  s << timelineChart(runs, baseline) << "</div>\n";
  s << "<h2>Every figure (median, 10th–90th percentile)</h2>\n"
    << figureTable(after, before ? &*before : nullptr);
  s << "</body></html>\n";
  return s.str();
}

bool writeReport(const std::filesystem::path& dir, const Runs& runs, const Runs* baseline,
                 std::string& error) {
  // Writes under a temporary name in the same folder and renames at the end, so a reader finds the
  // old file or the complete new one, never half of it. The inner block closes the file before the
  // rename.
  auto write = [&](const char* name, const std::string& text) {
    const std::filesystem::path path = dir / name, temporary = dir / (std::string(name) + ".tmp");
    {
      std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
      file << text;
      // Written text may still sit in the buffer, so a full disk might show only at the flush;
      // testing it here keeps a short file from replacing a good one.
      if (!file.flush()) {
        error = path.string() + ": cannot be written";
        return false;
      }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) error = path.string() + ": " + ec.message();
    return !ec;
  };
  std::string lines;
  // dump() without an indent escapes line breaks inside strings, so every object takes exactly one
  // line, as readRuns expects.
  for (const json& line : runs.lines) lines += line.dump() + "\n";
  // The first failure stops the chain and leaves its message in `error`; files already renamed
  // into place stay there.
  return write("runs.jsonl", lines) && write("summary.json", summarise(runs).dump(1) + "\n") &&
         write("report.html", reportHtml(runs, baseline));
}

}  // namespace ore::balance
