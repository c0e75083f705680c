#include "session_report.h"

#include "figures.h"
#include "records/batch_fields.h"
#include "session/journal.h"
#include "session/named_values.h"
#include "svg_chart.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <stdexcept>

namespace vantor {

namespace {

const char *const style = R"(
@page { size: A4 landscape; margin: 10mm; }
body { font: 11px/1.35 "DejaVu Sans", "Liberation Sans", sans-serif; color: #111; margin: 0 auto; max-width: 1060px; }
h1 { font-size: 17px; margin: 0 0 2px; }
h2 { font-size: 13px; margin: 10px 0 3px; border-bottom: 1px solid #999; }
p.summary { margin: 0 0 6px; }
.score { font-size: 22px; font-weight: bold; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #bbb; padding: 1px 4px; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
.columns { display: flex; gap: 12px; }
.columns > div { flex: 1; }
.problem { color: #a00; }
tr.expected td { border-top: none; color: #555; font-style: italic; }
svg.chart { display: block; margin: 2px 0; }
svg .title { font: bold 11px sans-serif; }
svg .tick, svg .legend { font: 9px sans-serif; }
svg .grid { stroke: #ddd; stroke-width: 0.6; }
svg .frame { fill: none; stroke: #888; stroke-width: 0.8; }
@media print { h2 { break-after: avoid; } table, svg { break-inside: avoid; } }
)";

std::string seconds(std::int64_t ms)
{
    return scriptSeconds(ms) + " s";
}

std::string cell(const std::string &text, bool number = false)
{
    return std::string(number ? "<td class=\"n\">" : "<td>") + htmlEscape(text) + "</td>";
}

std::string scoreText(double score)
{
    const auto whole = static_cast<long long>(score);
    return static_cast<double>(whole) == score ? std::to_string(whole) : std::to_string(score);
}

const Trend *findTrend(const ReplayedSession &s, const std::string &name)
{
    for (const Trend &t : s.trends) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

void writeScore(const Review &review, std::ostream &out)
{
    out << "<h2>Score by the rules</h2><table><tr><th>rule</th><th>breaches</th>"
           "<th>points off</th><th>when</th></tr>";
    for (const Review::Breach &b : review.breaches) {
        std::string details;
        for (const std::string &d : b.details)
            details += (details.empty() ? "" : "; ") + d;
        out << "<tr class=\"rule\">" << cell(b.rule.text) << cell(std::to_string(b.count), true)
            << cell(scoreText(b.pointsOff), true) << cell(details) << "</tr>";
    }
    out << "</table>";
    for (const std::string &p : review.problems)
        out << "<p class=\"problem\">" << htmlEscape(p) << "</p>";
}

void writeReactions(const Review &review, std::ostream &out)
{
    out << "<h2>Malfunctions and the first reaction on the panel</h2>";
    if (review.reactions.empty()) {
        out << "<p>No malfunction was put in.</p>";
        return;
    }
    out << "<table><tr><th>malfunction</th><th>on at</th><th>reaction</th><th>after</th></tr>";
    for (const Review::Reaction &r : review.reactions) {
        out << "<tr class=\"reaction\">" << cell(r.malfunction)
            << cell(sessionTimeText(r.onsetMs), true) << cell(r.afterMs ? r.input : "none")
            << cell(r.afterMs ? seconds(*r.afterMs) : "—", true) << "</tr>";
        // Under each, what it asked for; the time is the trainee's, jumps left out.
        out << "<tr class=\"expected\"><td></td><td colspan=\"3\">expected: "
            << htmlEscape(r.expected) << (r.needed ? "" : " (not scored)") << "</td></tr>";
    }
    out << "</table>";
}

void writePauses(const Review &review, std::ostream &out)
{
    out << "<h2>Pauses</h2>";
    if (review.pauses.empty()) {
        out << "<p>The runs were never paused.</p>";
        return;
    }
    out << "<table><tr><th>from</th><th>length</th><th>cause</th></tr>";
    for (const Review::Pause &p : review.pauses) {
        out << "<tr class=\"pause\">" << cell(sessionTimeText(p.startMs), true)
            << cell(seconds(p.lengthMs) + (p.ended ? "" : ", to the end"), true) << cell(p.cause)
            << "</tr>";
    }
    out << "</table>";
}

// A batch field's value in the review's form: a bin left out is an empty cell.
std::string batchCell(const BatchField &f, const BatchRecord &b)
{
    const BatchValue value = f.get(b);
    if (const auto *t = std::get_if<std::string>(&value))
        return cell(*t);
    const auto *n = std::get_if<std::int64_t>(&value);
    if (!n)
        return cell("");
    switch (f.form) {
    case BatchField::Form::plantTime:
        return cell(sessionTimeText(*n), true);
    case BatchField::Form::duration:
        return cell(scriptSeconds(*n), true);
    default:
        return cell(std::to_string(*n), true);
    }
}

void writeBatches(const Review &review, std::ostream &out)
{
    out << "<h2>Batches</h2>";
    if (review.batches.empty()) {
        out << "<p>No batch was made.</p>";
        return;
    }
    // The fields a table shows, but for the bins that no batch here used.
    std::vector<const BatchField *> columns;
    for (const BatchField &f : batchFields()) {
        const bool held
            = std::any_of(review.batches.begin(), review.batches.end(), [&](const BatchRecord &b) {
                  return !std::holds_alternative<std::monostate>(f.get(b));
              });
        if (f.shown && held)
            columns.push_back(&f);
    }
    out << "<table><tr>";
    for (const BatchField *f : columns)
        out << "<th>" << htmlEscape(f->label) << "</th>";
    out << "</tr>";
    for (const BatchRecord &b : review.batches) {
        out << "<tr class=\"batch\">";
        for (const BatchField *f : columns)
            out << batchCell(*f, b);
        out << "</tr>";
    }
    out << "</table>";
}

void writeTrends(const ReplayedSession &s, std::ostream &out)
{
    out << "<h2>Trends</h2>";
    const auto series = [&](const std::string &name, const std::string &label,
                            const std::string &colour, bool dashed = false) {
        const Trend *t = findTrend(s, name);
        return ChartSeries{label, colour, t ? t->points : decltype(Trend::points){}, dashed};
    };
    out << svgChart(
        {"Scale weight", "kg", s.endMs, {series(trend::scaleWeight, "weight", "#1f5fbf")}});
    Chart oven{"Oven temperature and set points",
               "°C",
               s.endMs,
               {series(trend::ovenTemperature, "temperature", "#c0392b")}};
    for (int n = 1; n <= 7; ++n)
        oven.series.push_back(series(trend::setPoint(n), n == 1 ? "set points" : "", "#999", true));
    out << svgChart(oven);
    ChartSeries steps = series(trend::speedStep, "step", "#27ae60");
    for (auto &point : steps.points)
        point.second = speedStepNumber(static_cast<int>(point.second));
    out << svgChart({"Conveyor speed step", speedStepRange, s.endMs, {steps}});
}

void writeEvents(const ReplayedSession &s, std::ostream &out)
{
    out << "<h2>Event journal</h2>";
    if (s.events.empty()) {
        out << "<p>Nothing happened that the journal keeps.</p>";
        return;
    }
    out << "<table><tr><th>at</th><th>kind</th><th>what</th></tr>";
    for (const EventRecord &e : s.events)
        out << "<tr class=\"event\">" << cell(sessionTimeText(e.plantMs), true) << cell(e.kind)
            << cell(e.text) << "</tr>";
    out << "</table>";
}

} // namespace

void writeReportHtml(const ReplayedSession &s, const Review &review, std::ostream &out)
{
    int runs = 0;
    for (const BatchRecord &b : s.batches)
        runs = std::max(runs, b.run);
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        << "<title>Training session " << htmlEscape(s.id) << "</title><style>" << style
        << "</style></head><body>\n";
    out << "<h1>Training session " << htmlEscape(s.id) << "</h1>\n";
    out << "<p class=\"summary\">Score <span class=\"score\" id=\"score\">"
        << scoreText(review.score) << "</span> / 100 &middot; session time "
        << sessionTimeText(s.endMs) << " &middot; <span id=\"batches\">" << s.batches.size()
        << "</span> batches made &middot; " << review.reactions.size() << " malfunctions &middot; "
        << review.pauses.size() << " pauses</p>\n";
    out << "<div class=\"columns\"><div>";
    writeScore(review, out);
    out << "</div><div>";
    writeReactions(review, out);
    writePauses(review, out);
    out << "</div></div>\n";
    writeBatches(review, out);
    out << "\n";
    writeTrends(s, out);
    out << "\n";
    writeEvents(s, out);
    out << "\n</body></html>\n";
}

namespace {

SessionReview reviewSessionAsRecorded(const std::string &sessionDir, const std::string *journalText,
                                      const std::string &rulesText, const std::string &rulesName)
{
    const std::vector<std::string> names = namedValueNames();
    const ReviewRules rules = parseReviewRules(rulesText, rulesName, {names.begin(), names.end()});
    std::vector<std::string> limited;
    for (const ReviewRule &r : rules.rules) {
        if (r.type == ReviewRule::Type::limit)
            limited.push_back(r.name);
    }
    SessionReview result{journalText ? replaySession(sessionDir, *journalText, limited)
                                     : replaySession(sessionDir, limited),
                         {}};
    const ReplayedSession &s = result.session;
    result.review = reviewSession(s.inputs, s.events, s.batches, s.trends, rules, s.endMs);
    return result;
}

std::string writeReport(const std::string &sessionDir, const std::string *journalText,
                        const std::string &rulesText, const std::string &rulesName,
                        std::ostream &html)
{
    try {
        const SessionReview reviewed
            = reviewSessionAsRecorded(sessionDir, journalText, rulesText, rulesName);
        writeReportHtml(reviewed.session, reviewed.review, html);
        return {};
    } catch (const std::exception &e) {
        return e.what();
    }
}

} // namespace

SessionReview reviewRecordedSession(const std::string &sessionDir, const std::string &rulesText,
                                    const std::string &rulesName)
{
    return reviewSessionAsRecorded(sessionDir, nullptr, rulesText, rulesName);
}

std::string reportSession(const std::string &sessionDir, const std::string &rulesText,
                          const std::string &rulesName, std::ostream &html)
{
    return writeReport(sessionDir, nullptr, rulesText, rulesName, html);
}

std::string reportSession(const std::string &sessionDir, const std::string &journalText,
                          const std::string &rulesText, const std::string &rulesName,
                          std::ostream &html)
{
    return writeReport(sessionDir, &journalText, rulesText, rulesName, html);
}

} // namespace vantor
