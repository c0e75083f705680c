#include "session_report.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace vantor;

namespace {

constexpr std::int64_t seconds = 1000;
constexpr std::int64_t minutes = 60 * seconds;
constexpr std::int64_t hours = 60 * minutes;

// A long session whose every moment the report names: 3 h 16 min 11 s in all, a batch
// started and the mixer's fault at 1 h 30 min 1 s, the oven line's step moved from its
// first (SpeedStep 0) to its fourth (SpeedStep 3).
std::string longSessionReport()
{
    ReplayedSession s;
    s.id = "long";
    s.endMs = 3 * hours + 16 * minutes + 11 * seconds + 999;
    const std::int64_t at = 1 * hours + 30 * minutes + 1 * seconds;
    s.events.push_back({"long", at, "", "malfunction", "malfunction mixer on"});
    BatchRecord batch;
    batch.run = 1;
    batch.batch = 1;
    batch.startMs = at;
    s.batches.push_back(batch);
    s.trends.push_back({trend::speedStep, {{0, 0}, {2 * hours, 3}}});
    Review review;
    review.batches = s.batches;
    review.reactions.push_back({"mixer", at, true, "stop the run", std::nullopt, ""});
    review.pauses.push_back({at, 5 * seconds, "paused", true});
    std::ostringstream html;
    writeReportHtml(s, review, Language::en, html);
    return html.str();
}

// The <svg> element whose title starts with `title`.
std::string chartTitled(const std::string &html, const std::string &title)
{
    const std::size_t at = html.find("class=\"title\">" + title);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = html.rfind("<svg", at);
    return html.substr(begin, html.find("</svg>", at) - begin);
}

} // namespace

// The report names session time as the console's header does, hours included, in the
// summary, the tables and the charts' time axes alike.
TEST(ReportForms, SessionTimeIsOneClockOfHoursMinutesAndSeconds)
{
    const std::string html = longSessionReport();
    EXPECT_NE(html.find("session time 3:16:11 "), std::string::npos);
    for (const char *row : {"<tr class=\"event\">", "<tr class=\"reaction\">",
                            "<tr class=\"pause\">", "<tr class=\"batch\">"}) {
        const std::size_t at = html.find(row);
        ASSERT_NE(at, std::string::npos) << row;
        EXPECT_NE(html.substr(at, html.find("</tr>", at) - at).find(">1:30:01<"), std::string::npos)
            << row;
    }
    // Every tick of every time axis is a clock of the same form; the hour ticks are there.
    const std::regex tick(R"(class="tick" text-anchor="middle"[^>]*>([^<]*)<)");
    const std::regex clock(R"(\d+:\d\d:\d\d)");
    int ticks = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), tick), end; it != end; ++it, ++ticks)
        EXPECT_TRUE(std::regex_match((*it)[1].str(), clock)) << (*it)[1];
    EXPECT_GT(ticks, 0);
    EXPECT_NE(html.find(">2:00:00<"), std::string::npos);
}

// The speed step is counted from 1, as the console shows it ("4 of 7"): the chart says so
// and plots SpeedStep 0 … 3 as 1 … 4.
TEST(ReportForms, SpeedStepIsCountedFromOne)
{
    const std::string chart = chartTitled(longSessionReport(), "Conveyor speed step");
    ASSERT_FALSE(chart.empty());
    EXPECT_NE(chart.find("Conveyor speed step, 1–7<"), std::string::npos);
    const std::regex tick(R"(class="tick" text-anchor="end"[^>]*>([^<]*)<)");
    std::vector<std::string> values;
    for (std::sregex_iterator it(chart.begin(), chart.end(), tick), end; it != end; ++it)
        values.push_back((*it)[1]);
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3", "4"}));
}
