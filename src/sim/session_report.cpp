/*
 * Turns a recorded session into a printable HTML review. reviewSessionAsRecorded parses the rules,
 * takes the names of limit rules as extra values for the replay to sample, replays the session and
 * scores it with reviewSession; writeReportHtml then writes a summary line, the score table,
 * reactions to malfunctions, pauses, batches, SVG trend charts and the event journal, in that
 * order. Text of the report's own goes through Words, which translates in the "Report" context and
 * escapes for HTML, while names, script lines and plant texts pass through asIs untranslated. The
 * reportSession overloads turn any std::exception into its message and return an empty string when
 * the report was written.
 */
#include "session_report.h"

#include "figures.h"
#include "lang/language.h"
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

// The page's stylesheet: landscape A4 for print, with the classes the writers below use: n for
// right-aligned numbers, expected for the italic line under each reaction, problem for the rules
// file's problems, chart for the SVG charts.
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

// The report's words in its language: every text of its own is marked for lupdate in the
// context "Report".
struct Words
{
    Language lang;
    // Translates and then escapes, so its result goes straight into markup and must not pass
    // through cell or asIs, which would escape it a second time.
    std::string operator()(const char *english) const
    {
        return htmlEscape(translated(lang, "Report", english));
    }
};

std::string seconds(std::int64_t ms, const Words &t)
{
    // Translated but not escaped: its callers hand it to cell, which escapes once.
    return withArgs(translated(t.lang, "Report", VANTOR_TR("Report", "%1 s")), {scriptSeconds(ms)});
}

// A name, a script line or a plant text: shown as it is in every language.
std::string asIs(const std::string &text, bool number = false)
{
    // translate="no" asks browser translation to leave the cell alone; `number` adds class n for
    // right alignment and even digit widths.
    return std::string(number ? "<td class=\"n\" translate=\"no\">" : "<td translate=\"no\">")
        + htmlEscape(text) + "</td>";
}

std::string cell(const std::string &text, bool number = false)
{
    // Escapes its text, which is why callers give it translated() text rather than Words' already
    // escaped output.
    return std::string(number ? "<td class=\"n\">" : "<td>") + htmlEscape(text) + "</td>";
}

std::string scoreText(double score)
{
    // A whole score prints without decimals and any other with std::to_string's six: 85.0 gives
    // "85", 85.5 gives "85.500000".
    const auto whole = static_cast<long long>(score);
    return static_cast<double>(whole) == score ? std::to_string(whole) : std::to_string(score);
}

const Trend *findTrend(const ReplayedSession &s, const std::string &name)
{
    // The first trend with that name, or null when the replay sampled nothing under it, such as an
    // extra value that never parsed as a number.
    for (const Trend &t : s.trends) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

void writeScore(const Review &review, const Words &t, std::ostream &out)
{
    out << "<h2>" << t(VANTOR_TR("Report", "Score by the rules")) << "</h2><table><tr><th>"
        << t(VANTOR_TR("Report", "rule")) << "</th><th>" << t(VANTOR_TR("Report", "breaches"))
        << "</th><th>" << t(VANTOR_TR("Report", "points off")) << "</th><th>"
        << t(VANTOR_TR("Report", "when")) << "</th></tr>";
    // One row per breached rule; its details are joined with "; " into one cell.
    for (const Review::Breach &b : review.breaches) {
        std::string details;
        for (const std::string &d : b.details)
            details += (details.empty() ? "" : "; ") + d;
        // The rule is the rules file's own line.
        out << "<tr class=\"rule\">" << asIs(b.rule.text) << cell(std::to_string(b.count), true)
            << cell(scoreText(b.pointsOff), true) << cell(details) << "</tr>";
    }
    out << "</table>";
    // The rules file's problems follow the table, escaped but untranslated.
    for (const std::string &p : review.problems)
        out << "<p class=\"problem\" translate=\"no\">" << htmlEscape(p) << "</p>";
}

void writeReactions(const Review &review, const Words &t, std::ostream &out)
{
    out << "<h2>" << t(VANTOR_TR("Report", "Malfunctions and the first reaction on the panel"))
        << "</h2>";
    if (review.reactions.empty()) {
        out << "<p>" << t(VANTOR_TR("Report", "No malfunction was put in.")) << "</p>";
        return;
    }
    out << "<table><tr><th>" << t(VANTOR_TR("Report", "malfunction")) << "</th><th>"
        << t(VANTOR_TR("Report", "on at")) << "</th><th>" << t(VANTOR_TR("Report", "reaction"))
        << "</th><th>" << t(VANTOR_TR("Report", "after")) << "</th></tr>";
    for (const Review::Reaction &r : review.reactions) {
        // Without afterMs there was no reaction: the reaction cell reads "none" and the delay "—";
        // with it, the reacting input and how long after the onset it came.
        out << "<tr class=\"reaction\">" << asIs(r.malfunction)
            << cell(sessionTimeText(r.onsetMs), true)
            << (r.afterMs ? asIs(r.input) : "<td>" + t(VANTOR_TR("Report", "none")) + "</td>")
            << cell(r.afterMs ? seconds(*r.afterMs, t) : "—", true) << "</tr>";
        // Under each, what it asked for; the time is the trainee's, jumps left out.
        out << "<tr class=\"expected\"><td></td><td colspan=\"3\">"
            << withArgs(t(VANTOR_TR("Report", "expected: %1")),
                        {htmlEscape(translated(t.lang, "Expected", r.expected))})
            << (r.needed ? "" : " " + t(VANTOR_TR("Report", "(not scored)"))) << "</td></tr>";
    }
    out << "</table>";
}

void writePauses(const Review &review, const Words &t, std::ostream &out)
{
    out << "<h2>" << t(VANTOR_TR("Report", "Pauses")) << "</h2>";
    if (review.pauses.empty()) {
        out << "<p>" << t(VANTOR_TR("Report", "The runs were never paused.")) << "</p>";
        return;
    }
    out << "<table><tr><th>" << t(VANTOR_TR("Report", "from")) << "</th><th>"
        << t(VANTOR_TR("Report", "length")) << "</th><th>" << t(VANTOR_TR("Report", "cause"))
        << "</th></tr>";
    for (const Review::Pause &p : review.pauses) {
        // The cause is the trainee's pause, or the faults as the panel words them.
        const bool paused = p.cause == eventKind::paused;
        // A pause still running when the session ended gets ", to the end" after its length.
        out << "<tr class=\"pause\">" << cell(sessionTimeText(p.startMs), true)
            << cell(seconds(p.lengthMs, t)
                        + (p.ended
                               ? ""
                               : translated(t.lang, "Report", VANTOR_TR("Report", ", to the end"))),
                    true)
            << (paused ? "<td>" + t(VANTOR_TR("Report", "paused")) + "</td>" : asIs(p.cause))
            << "</tr>";
    }
    out << "</table>";
}

// A batch field's value in the review's form: a bin left out is an empty cell.
std::string batchCell(const BatchField &f, const BatchRecord &b)
{
    // Three cases: a text goes out as is, a number by the field's form, and a value of neither
    // kind (a bin left out) as an empty cell.
    const BatchValue value = f.get(b);
    if (const auto *text = std::get_if<std::string>(&value))
        return asIs(*text); // the recipe's name, the faults as the panel words them
    const auto *n = std::get_if<std::int64_t>(&value);
    if (!n)
        return cell("");
    switch (f.form) {
    // Plant times print as session times, durations as seconds, and any other number as a plain
    // integer.
    case BatchField::Form::plantTime:
        return cell(sessionTimeText(*n), true);
    case BatchField::Form::duration:
        return cell(scriptSeconds(*n), true);
    default:
        return cell(std::to_string(*n), true);
    }
}

void writeBatches(const Review &review, const Words &t, std::ostream &out)
{
    out << "<h2>" << t(VANTOR_TR("Report", "Batches")) << "</h2>";
    if (review.batches.empty()) {
        out << "<p>" << t(VANTOR_TR("Report", "No batch was made.")) << "</p>";
        return;
    }
    // The fields a table shows, but for the bins that no batch here used.
    std::vector<const BatchField *> columns;
    // A field becomes a column only when it is marked shown and at least one batch holds a value
    // for it, so a bin no batch used has no column.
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
        out << "<th>" << htmlEscape(translated(t.lang, "BatchField", f->label)) << "</th>";
    out << "</tr>";
    for (const BatchRecord &b : review.batches) {
        out << "<tr class=\"batch\">";
        for (const BatchField *f : columns)
            out << batchCell(*f, b);
        out << "</tr>";
    }
    out << "</table>";
}

void writeTrends(const ReplayedSession &s, const Words &t, std::ostream &out)
{
    out << "<h2>" << t(VANTOR_TR("Report", "Trends")) << "</h2>";
    // A trend the replay never sampled still gives a series, with no points, so each chart keeps
    // its legend entry.
    const auto series = [&](const std::string &name, const std::string &label,
                            const std::string &colour, bool dashed = false) {
        const Trend *trend = findTrend(s, name);
        return ChartSeries{label, colour, trend ? trend->points : decltype(Trend::points){},
                           dashed};
    };
    const auto words = [&](const char *english) { return translated(t.lang, "Report", english); };
    out << svgChart(
        {words(VANTOR_TR("Report", "Scale weight")),
         words(VANTOR_TR("Report", "kg")),
         s.endMs,
         {series(trend::scaleWeight, words(VANTOR_TR("Report", "weight")), "#1f5fbf")}});
    // Seven dashed grey set-point series; only the first carries a label, so the legend names "set
    // points" once.
    Chart oven{
        words(VANTOR_TR("Report", "Oven temperature and set points")),
        "°C",
        s.endMs,
        {series(trend::ovenTemperature, words(VANTOR_TR("Report", "temperature")), "#c0392b")}};
    for (int n = 1; n <= 7; ++n) {
        oven.series.push_back(series(trend::setPoint(n),
                                     n == 1 ? words(VANTOR_TR("Report", "set points")) : "", "#999",
                                     true));
    }
    out << svgChart(oven);
    // The sampled step values are converted with speedStepNumber before charting, and
    // speedStepRange goes where the other charts give their unit.
    ChartSeries steps = series(trend::speedStep, words(VANTOR_TR("Report", "step")), "#27ae60");
    for (auto &point : steps.points)
        point.second = speedStepNumber(static_cast<int>(point.second));
    out << svgChart(
        {words(VANTOR_TR("Report", "Conveyor speed step")), speedStepRange, s.endMs, {steps}});
}

void writeEvents(const ReplayedSession &s, const Words &t, std::ostream &out)
{
    out << "<h2>" << t(VANTOR_TR("Report", "Event journal")) << "</h2>";
    if (s.events.empty()) {
        out << "<p>" << t(VANTOR_TR("Report", "Nothing happened that the journal keeps."))
            << "</p>";
        return;
    }
    out << "<table><tr><th>" << t(VANTOR_TR("Report", "at")) << "</th><th>"
        << t(VANTOR_TR("Report", "kind")) << "</th><th>" << t(VANTOR_TR("Report", "what"))
        << "</th></tr>";
    // The kind in the report's language; what happened as the station worded it.
    for (const EventRecord &e : s.events)
        out << "<tr class=\"event\">" << cell(sessionTimeText(e.plantMs), true)
            << cell(translated(t.lang, "EventKind", e.kind)) << asIs(e.text) << "</tr>";
    out << "</table>";
}

} // namespace

void writeReportHtml(const ReplayedSession &s, const Review &review, Language lang,
                     std::ostream &out)
{
    const Words t{lang};
    int runs = 0;
    for (const BatchRecord &b : s.batches)
        runs = std::max(runs, b.run);
    // The heading wraps the id in a span marked translate="no"; the <title> below cannot hold
    // markup, so it gets the id escaped only.
    const std::string title = withArgs(t(VANTOR_TR("Report", "Training session %1")),
                                       {"<span translate=\"no\">" + htmlEscape(s.id) + "</span>"});
    out << "<!DOCTYPE html>\n<html lang=\"" << languageCode(lang)
        << "\"><head><meta charset=\"utf-8\">"
        << "<title>" << withArgs(t(VANTOR_TR("Report", "Training session %1")), {htmlEscape(s.id)})
        << "</title><style>" << style << "</style></head><body>\n";
    out << "<h1>" << title << "</h1>\n";
    // The score and the batch count sit in spans with ids; the counts of batches, malfunctions and
    // pauses come from the replay and the review, not from the tables below.
    out << "<p class=\"summary\">"
        << withArgs(t(VANTOR_TR("Report", "Score %1 / 100")),
                    {"<span class=\"score\" id=\"score\">" + scoreText(review.score) + "</span>"})
        << " &middot; "
        << withArgs(t(VANTOR_TR("Report", "session time %1")), {sessionTimeText(s.endMs)})
        << " &middot; "
        << withArgs(t(VANTOR_TR("Report", "batches made: %1")),
                    {"<span id=\"batches\">" + std::to_string(s.batches.size()) + "</span>"})
        << " &middot; "
        << withArgs(t(VANTOR_TR("Report", "malfunctions: %1")),
                    {std::to_string(review.reactions.size())})
        << " &middot; "
        << withArgs(t(VANTOR_TR("Report", "pauses: %1")), {std::to_string(review.pauses.size())})
        << "</p>\n";
    // Score on the left, reactions and pauses on the right; batches, trends and events follow
    // across the full width.
    out << "<div class=\"columns\"><div>";
    writeScore(review, t, out);
    out << "</div><div>";
    writeReactions(review, t, out);
    writePauses(review, t, out);
    out << "</div></div>\n";
    writeBatches(review, t, out);
    out << "\n";
    writeTrends(s, t, out);
    out << "\n";
    writeEvents(s, t, out);
    out << "\n</body></html>\n";
}

namespace {

SessionReview reviewSessionAsRecorded(const std::string &sessionDir, const std::string *journalText,
                                      const std::string &rulesText, const std::string &rulesName,
                                      Language lang)
{
    const std::vector<std::string> names = namedValueNames();
    // The parser gets every named value's name as the known names; each limit rule's name becomes
    // an extra value for the replay to sample, so the review finds a trend for it.
    const ReviewRules rules = parseReviewRules(rulesText, rulesName, {names.begin(), names.end()});
    std::vector<std::string> limited;
    for (const ReviewRule &r : rules.rules) {
        if (r.type == ReviewRule::Type::limit)
            limited.push_back(r.name);
    }
    // With no journal text given, the folder's journal is read as it stands now; otherwise the
    // given text is replayed over the folder's starting files.
    SessionReview result{journalText ? replaySession(sessionDir, *journalText, limited)
                                     : replaySession(sessionDir, limited),
                         {}};
    const ReplayedSession &s = result.session;
    result.review = reviewSession(s.inputs, s.events, s.batches, s.trends, rules, s.endMs, lang);
    return result;
}

std::string writeReport(const std::string &sessionDir, const std::string *journalText,
                        const std::string &rulesText, const std::string &rulesName, Language lang,
                        std::ostream &html)
{
    // Whatever the rules parsing, the replay or the writing throws as a std::exception comes back
    // as its message; an empty string means the report was written. When writing fails midway,
    // `html` holds what was written up to then.
    try {
        const SessionReview reviewed
            = reviewSessionAsRecorded(sessionDir, journalText, rulesText, rulesName, lang);
        writeReportHtml(reviewed.session, reviewed.review, lang, html);
        return {};
    } catch (const std::exception &e) {
        return e.what();
    }
}

} // namespace

// Unlike reportSession, lets exceptions from parsing or replaying reach the caller.
SessionReview reviewRecordedSession(const std::string &sessionDir, const std::string &rulesText,
                                    const std::string &rulesName, Language lang)
{
    return reviewSessionAsRecorded(sessionDir, nullptr, rulesText, rulesName, lang);
}

std::string reportSession(const std::string &sessionDir, const std::string &rulesText,
                          const std::string &rulesName, Language lang, std::ostream &html)
{
    return writeReport(sessionDir, nullptr, rulesText, rulesName, lang, html);
}

// Replays the journal text given instead of the folder's journal as it stands now.
std::string reportSession(const std::string &sessionDir, const std::string &journalText,
                          const std::string &rulesText, const std::string &rulesName, Language lang,
                          std::ostream &html)
{
    return writeReport(sessionDir, &journalText, rulesText, rulesName, lang, html);
}

} // namespace vantor
