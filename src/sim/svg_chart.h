#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantor {

// A line chart over session time drawn as inline SVG, for a page that must print alone.
struct ChartSeries
{
    std::string name;
    std::string colour; // CSS
    std::vector<std::pair<std::int64_t, double>> points; // session ms, value; in time order
    bool dashed = false;
};

struct Chart
{
    std::string title;
    std::string unit;
    std::int64_t endMs = 0; // the time axis runs from 0 to here
    std::vector<ChartSeries> series;
};

// The chart as an <svg> element of `width` x `height` CSS pixels. Each series is drawn as
// steps (a sampled value holds until the next sample), thinned to the horizontal pixels.
std::string svgChart(const Chart &chart, int width = 1040, int height = 150);

// Text for HTML: & < > " escaped.
std::string htmlEscape(const std::string &text);

} // namespace vantor
