/*
 * Writes a Plot as SVG text: a root whose width and height are in the page's unit with a viewBox
 * in ticks, then one Inkscape layer group per layer carrying its pen colour, width and round caps.
 * Each stroke of two or more vertices becomes one path of an absolute move followed by relative
 * line steps. A run of consecutive dots shares one path of zero-length subpaths. Every number goes
 * through PutNumber, which prints ticks as exact decimals with integer arithmetic only.
 */
#include "render/plot_svg.h"

#include <cinttypes>

namespace curveshow {
namespace {

// Ticks as the page's unit, with no more decimals than it needs: 12, 12.5,
// -0.25.
void PutNumber(std::string* out, std::int64_t ticks) {
  // The sign is written first so that the division and remainder below work on a non-negative
  // value; for example, -25 ticks gives "-0.25".
  if (ticks < 0) {
    out->push_back('-');
    ticks = -ticks;
  }
  out->append(std::to_string(ticks / kPlotTicks));
  std::int64_t fraction = ticks % kPlotTicks;
  if (fraction == 0) return;
  out->push_back('.');
  // Digits are emitted from the tenths down and the loop stops once the remainder is zero, so
  // trailing zeros are dropped. For example, 1250 gives "12.5" and 1205 gives "12.05".
  for (std::int64_t digit = kPlotTicks / 10; digit > 0 && fraction > 0; digit /= 10) {
    out->push_back(static_cast<char>('0' + fraction / digit));
    fraction %= digit;
  }
}

void PutPair(std::string* out, char command, std::int64_t x, std::int64_t y) {
  // A command of 0 writes no letter; this is used for the relative pairs that continue an 'l'.
  if (command) out->push_back(command);
  PutNumber(out, x);
  out->push_back(' ');
  PutNumber(out, y);
}

std::string Length(std::int64_t ticks, bool millimetres) {
  std::string text;
  PutNumber(&text, ticks);
  // A page without millimetres gets unitless lengths, which SVG reads as pixels.
  if (millimetres) text += "mm";
  return text;
}

}  // namespace

std::string HexColour(Colour colour) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "#";
  // Two lowercase hex digits per channel, in the order red, green, blue, whatever the packed
  // layout.
  for (const unsigned channel : {RedOf(colour), GreenOf(colour), BlueOf(colour)}) {
    text += kHex[channel >> 4];
    text += kHex[channel & 15];
  }
  return text;
}

std::string PlotSvg(const Plot& plot) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"" +
      Length(plot.width, plot.millimetres) + "\" height=\"" + Length(plot.height, plot.millimetres) + "\" viewBox=\"";
  // The viewBox is written as left, top, width and height, all in ticks converted to the page's
  // unit.
  PutNumber(&out, plot.left);
  out += ' ';
  PutNumber(&out, plot.top);
  out += ' ';
  PutNumber(&out, plot.width);
  out += ' ';
  PutNumber(&out, plot.height);
  out += "\">\n";
  for (std::size_t i = 0; i < plot.layers.size(); ++i) {
    const PlotLayer& layer = plot.layers[i];
    const std::string colour = HexColour(layer.pen);
    // Layer ids and labels are numbered from 1, matching the numbering PrintPlotStats prints.
    out += "<g inkscape:groupmode=\"layer\" id=\"layer" + std::to_string(i + 1) + "\" inkscape:label=\"" +
           std::to_string(i + 1) + " " + colour + "\" stroke=\"" + colour + "\" stroke-width=\"";
    PutNumber(&out, plot.pen_width);
    out += "\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    if (layer.hidden) out += " style=\"display:none\"";
    out += ">\n";
    bool in_dots = false;  // a run of dots shares one path
    for (const PlotStroke& stroke : layer.strokes) {
      if (stroke.size() == 1) {
        // A dots path is opened only at the start of a run.
        out += in_dots ? "" : "<path d=\"";
        in_dots = true;
        PutPair(&out, 'M', stroke[0].x, stroke[0].y);
        // A zero-length subpath, which the round line caps draw as a dot of the pen's width.
        out += "h0";
        continue;
      }
      // A stroke ends any open run of dots, so that path is closed first.
      if (in_dots) out += "\"/>\n";
      in_dots = false;
      out += "<path d=\"";
      PutPair(&out, 'M', stroke[0].x, stroke[0].y);
      // After 'l', each further pair is read as another relative lineto, so only differences
      // between neighbouring vertices are written.
      out += 'l';
      for (std::size_t v = 1; v < stroke.size(); ++v) {
        if (v > 1) out += ' ';
        PutPair(&out, 0, stroke[v].x - stroke[v - 1].x, stroke[v].y - stroke[v - 1].y);
      }
      out += "\"/>\n";
    }
    // Closes a run of dots that ends the layer.
    if (in_dots) out += "\"/>\n";
    out += "</g>\n";
  }
  out += "</svg>\n";
  return out;
}

void PrintPlotStats(const Plot& plot, std::FILE* out) {
  const char* unit = plot.millimetres ? "mm" : "px";
  // Converts ticks to the page's unit: millimetres or pixels.
  const double scale = 1.0 / kPlotTicks;
  for (std::size_t i = 0; i < plot.layers.size(); ++i) {
    const PlotLayer& layer = plot.layers[i];
    std::fprintf(out,
                 "svg layer %zu %s%s: %zu strokes, pen down %.1f %s, pen up %.1f %s as drawn, %.1f %s as ordered\n",
                 i + 1, HexColour(layer.pen).c_str(), layer.hidden ? " (hidden)" : "", layer.strokes.size(),
                 layer.pen_down * scale, unit, layer.travel_before * scale, unit, layer.travel_after * scale, unit);
  }
}

}  // namespace curveshow
