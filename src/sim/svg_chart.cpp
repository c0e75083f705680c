/*
 * Renders a Chart as one self-contained SVG string. svgChart first scans every series for the
 * lowest and highest value, widens a flat or empty range, and rounds both ends out to a tick step
 * from tickStep. It then appends the title, the horizontal grid with value labels, the time labels
 * spaced by timeStep, the legend, one stepped path per series and finally the frame. The x and y
 * lambdas map session milliseconds and values into the plot area inside fixed margins, and
 * htmlEscape guards every text taken from the chart.
 */
#include "svg_chart.h"

#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vantor {

namespace {

// One decimal is enough for CSS-pixel coordinates and keeps the markup short.
std::string fixed(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// A round step for the axis ticks: 1, 2 or 5 times a power of ten, about `span` / 4.
double tickStep(double span)
{
    // Example: a span of 37 gives raw 9.25 and power 1; none of 1, 2 or 5 reaches 9.25, so the
    // step is 10.
    const double raw = span / 4;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw)
            return m * power;
    }
    return 10 * power;
}

// A round step of session time about `spanMs` / 6: 10 s, 15 s, 30 s, 1 min … 1 h.
double timeStep(double spanMs)
{
    // Example: 400 s (400000 ms) fails 10, 15, 30 and 60 s, since six of them stay under 400000,
    // and takes 120 s. Beyond 10800000 ms the 1 h fallback gives more than six labels.
    for (double s : {10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0}) {
        if (s * 1000 * 6 >= spanMs)
            return s * 1000;
    }
    return 3600.0 * 1000;
}

// A tick's value with the decimals its step needs: "50", "0.5".
std::string tickLabel(double v, double step)
{
    char text[32];
    // Values within a millionth of a step of zero print as 0, so accumulated float error in the
    // tick loop cannot print "-0".
    std::snprintf(text, sizeof text, step < 1 ? "%.1f" : "%.0f",
                  std::abs(v) < step / 1e6 ? 0.0 : v);
    return text;
}

} // namespace

// Only these four characters are replaced; every other byte, including multi-byte UTF-8, is copied
// unchanged.
std::string htmlEscape(const std::string &text)
{
    std::string out;
    for (char c : text) {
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

std::string svgChart(const Chart &chart, int width, int height)
{
    // The left margin holds the value labels, the top the title and legend, and the bottom the
    // time labels.
    const double left = 48, right = 8, top = 18, bottom = 20;
    const double plotW = width - left - right;
    const double plotH = height - top - bottom;
    double low = std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::lowest();
    for (const ChartSeries &s : chart.series) {
        for (const auto &p : s.points) {
            low = std::min(low, p.second);
            high = std::max(high, p.second);
        }
    }
    // No points at all leaves low above high; both become 0, and the flat-line case below then
    // makes the scale 0 to 1.
    if (low > high)
        low = high = 0;
    // A flat line is drawn over a scale of its own: from 0, or around the value.
    if (high - low < 1e-9) {
        // Example: a constant 5 gives a scale of 0 to 5; a constant -3 gives -3 to -2. Either way
        // the span is at least 1, so tickStep never takes the log of zero.
        low = std::min(0.0, low);
        high = std::max(low + 1, high);
    }
    const double step = tickStep(high - low);
    // Example: values from 3 to 40 take step 10 and a scale of 0 to 40.
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    // At least 1 ms, so x never divides by zero; points past endMs are clamped to the right edge.
    const double endMs = std::max<double>(1, static_cast<double>(chart.endMs));
    const auto x = [&](double ms) { return left + plotW * std::clamp(ms / endMs, 0.0, 1.0); };
    const auto y = [&](double v) { return top + plotH * (1 - (v - low) / (high - low)); };

    std::string svg = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
        + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 "
        + std::to_string(width) + " " + std::to_string(height) + "\">";
    svg += "<text x=\"" + fixed(left) + "\" y=\"12\" class=\"title\">" + htmlEscape(chart.title)
        + (chart.unit.empty() ? "" : ", " + htmlEscape(chart.unit)) + "</text>";
    // Adding half a step lets the top grid line survive float drift in the repeated additions.
    for (double v = low; v <= high + step / 2; v += step) {
        svg += "<line class=\"grid\" x1=\"" + fixed(left) + "\" x2=\"" + fixed(left + plotW)
            + "\" y1=\"" + fixed(y(v)) + "\" y2=\"" + fixed(y(v)) + "\"/>";
        svg += "<text class=\"tick\" text-anchor=\"end\" x=\"" + fixed(left - 4) + "\" y=\""
            + fixed(y(v) + 3) + "\">" + tickLabel(v, step) + "</text>";
    }
    const double everyMs = timeStep(endMs);
    for (double t = 0; t <= endMs; t += everyMs) {
        svg += "<text class=\"tick\" text-anchor=\"middle\" x=\"" + fixed(x(t)) + "\" y=\""
            + fixed(top + plotH + 14) + "\">" + sessionTimeText(static_cast<std::int64_t>(t))
            + "</text>";
    }
    // Right-aligned, the last series rightmost; a series without a name shares the one before.
    std::string legend;
    for (const ChartSeries &s : chart.series) {
        if (!s.name.empty())
            legend += "<tspan fill=\"" + s.colour + "\"> " + htmlEscape(s.name) + "</tspan>";
    }
    svg += "<text class=\"legend\" text-anchor=\"end\" x=\"" + fixed(left + plotW) + "\" y=\"12\">"
        + legend + "</text>";
    for (const ChartSeries &s : chart.series) {
        if (s.points.empty())
            continue;
        // Steps; within one horizontal pixel only the changes of value are drawn.
        std::string path;
        // -1 matches no rounded pixel, so the first point after the move always starts a new step.
        double lastX = -1;
        double lastY = 0;
        for (const auto &[ms, value] : s.points) {
            // Rounding to whole pixels is what lets points in the same pixel column be merged.
            const double px = std::round(x(static_cast<double>(ms)));
            const double py = y(value);
            if (path.empty()) {
                path = "M" + fixed(px) + " " + fixed(py);
            } else if (px != lastX) {
                // Horizontal first, then vertical: the previous value holds until the new sample's
                // time.
                path += "H" + fixed(px) + "V" + fixed(py);
            } else if (py != lastY) {
                path += "V" + fixed(py);
            }
            lastX = px;
            lastY = py;
        }
        // The last value is held to the end of the time axis.
        path += "H" + fixed(x(endMs));
        svg += "<path fill=\"none\" stroke=\"" + s.colour + "\" stroke-width=\"1.2\""
            + (s.dashed ? " stroke-dasharray=\"4 3\"" : "") + " d=\"" + path + "\"/>";
    }
    // The frame is drawn last so it lies over the ends of the paths.
    svg += "<rect class=\"frame\" x=\"" + fixed(left) + "\" y=\"" + fixed(top) + "\" width=\""
        + fixed(plotW) + "\" height=\"" + fixed(plotH) + "\"/></svg>";
    return svg;
}

} // namespace vantor
