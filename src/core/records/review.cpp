#include "review.h"

#include "../session/journal.h"

#include <algorithm>
#include <sstream>

namespace vantor {

namespace {

std::string shortNumber(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string at(std::int64_t ms)
{
    return "at " + scriptSeconds(ms) + " s";
}

// The first panel input at or after `fromMs`.
const InputLine *firstReaction(const std::vector<InputLine> &inputs, std::int64_t fromMs)
{
    for (const InputLine &input : inputs) {
        if (input.ms >= fromMs && panelInput(input.line))
            return &input;
    }
    return nullptr;
}

std::vector<Review::Reaction> reactions(const std::vector<InputLine> &inputs,
                                        const std::vector<EventRecord> &events)
{
    std::vector<Review::Reaction> list;
    for (const EventRecord &e : events) {
        if (e.kind != eventKind::malfunctionOn)
            continue;
        Review::Reaction r{e.text, e.plantMs, std::nullopt, {}};
        if (const InputLine *input = firstReaction(inputs, e.plantMs)) {
            r.afterMs = input->ms - e.plantMs;
            // A key of a password shows as such, without the hash a new one carries.
            r.input = input->line.starts_with("secret ")
                ? input->line.substr(0, input->line.find(' ', 7))
                : input->line;
        }
        list.push_back(r);
    }
    return list;
}

// A pause lasts from a pause or fault stop until the run continues or ends.
std::vector<Review::Pause> pauses(const std::vector<EventRecord> &events, std::int64_t endMs)
{
    std::vector<Review::Pause> list;
    std::optional<Review::Pause> open;
    for (const EventRecord &e : events) {
        if (!open && (e.kind == eventKind::paused || e.kind == eventKind::faultStop)) {
            open = Review::Pause{e.plantMs, 0, e.kind == eventKind::paused ? "paused" : e.text,
                                 true};
        } else if (open && (e.kind == eventKind::continued || e.kind == eventKind::runEnded)) {
            open->lengthMs = e.plantMs - open->startMs;
            list.push_back(*open);
            open.reset();
        }
    }
    if (open) {
        open->lengthMs = std::max<std::int64_t>(0, endMs - open->startMs);
        open->ended = false;
        list.push_back(*open);
    }
    return list;
}

void judgeLimit(const std::vector<Trend> &trends, Review::Breach &b)
{
    const auto trend = std::find_if(trends.begin(), trends.end(),
                                    [&](const Trend &t) { return t.name == b.rule.name; });
    if (trend == trends.end()) {
        b.details.push_back("no samples of " + b.rule.name);
        return;
    }
    bool outside = false;
    for (const auto &[ms, value] : trend->points) {
        const bool out = value < b.rule.low || value > b.rule.high;
        if (out && !outside) {
            ++b.count;
            b.details.push_back(at(ms) + ": " + b.rule.name + " = " + shortNumber(value));
        }
        outside = out;
    }
}

void judgeDeadline(const std::vector<InputLine> &inputs, const std::vector<EventRecord> &events,
                   Review::Breach &b)
{
    const auto limit = static_cast<std::int64_t>(b.rule.seconds * 1000);
    for (const EventRecord &e : events) {
        if (e.kind != b.rule.name)
            continue;
        const InputLine *input = firstReaction(inputs, e.plantMs);
        if (!input || input->ms - e.plantMs > limit) {
            ++b.count;
            b.details.push_back(
                at(e.plantMs) + ": " + e.kind + " " + e.text + ", "
                + (input ? "answered after " + scriptSeconds(input->ms - e.plantMs) + " s"
                         : "never answered"));
        }
    }
}

} // namespace

bool panelInput(const std::string &line)
{
    for (const char *command : {"touch ", "up ", "down ", "row ", "secret "}) {
        if (line.rfind(command, 0) == 0)
            return true;
    }
    return false;
}

Review reviewSession(const std::vector<InputLine> &inputs, const std::vector<EventRecord> &events,
                     const std::vector<BatchRecord> &batches, const std::vector<Trend> &trends,
                     const ReviewRules &rules, std::int64_t endMs)
{
    Review review;
    review.reactions = reactions(inputs, events);
    review.pauses = pauses(events, endMs);
    review.batches = batches;
    review.problems = rules.problems;
    for (const ReviewRule &rule : rules.rules) {
        Review::Breach b{rule, 0, 0, {}};
        switch (rule.type) {
        case ReviewRule::Type::limit:
            judgeLimit(trends, b);
            break;
        case ReviewRule::Type::deadline:
            judgeDeadline(inputs, events, b);
            break;
        case ReviewRule::Type::pause:
            for (const Review::Pause &p : review.pauses) {
                if (static_cast<double>(p.lengthMs) > rule.seconds * 1000) {
                    ++b.count;
                    b.details.push_back(at(p.startMs) + ": " + scriptSeconds(p.lengthMs) + " s");
                }
            }
            break;
        case ReviewRule::Type::cycle:
            for (const BatchRecord &batch : batches) {
                if (batch.idealMs > 0
                    && static_cast<double>(batch.cycleMs)
                        > static_cast<double>(batch.idealMs) * (1 + rule.percent / 100)) {
                    ++b.count;
                    b.details.push_back("run " + std::to_string(batch.run) + " batch "
                                        + std::to_string(batch.batch) + ": "
                                        + scriptSeconds(batch.cycleMs) + " s against "
                                        + scriptSeconds(batch.idealMs) + " s");
                }
            }
            break;
        }
        b.pointsOff = b.count * rule.weight;
        review.score -= b.pointsOff;
        review.breaches.push_back(std::move(b));
    }
    review.score = std::max(0.0, review.score);
    return review;
}

} // namespace vantor
