// The result of an exercise as text: what vantor-sim prints and keeps.
#include "exercise_command.h"

#include "records/review.h"
#include "session/journal.h"

#include <sstream>

namespace vantor {

namespace {

// A virtual-clock time in the script's own seconds form, with " s" added.
std::string at(std::int64_t ms)
{
    return scriptSeconds(ms) + " s";
}

// The points lost, written as " (-5)"; zero or negative points add nothing, so a line without a
// penalty ends bare.
std::string off(double points)
{
    std::ostringstream text;
    if (points > 0)
        text << " (-" << points << ")";
    return text.str();
}

} // namespace

// One line for the title and one for the end, then one line per response, forbidden input, limit
// and hint in that order, and a last line with the score and the pass mark. It dereferences
// review.exercise, so the review must have been made with exercise judging.
std::string exerciseResultText(const Review &review, const std::string &trainee)
{
    const ExerciseResult &r = *review.exercise;
    std::ostringstream out;
    out << "result: " << r.title << (trainee.empty() ? "" : ", trainee " + trainee) << '\n';
    out << "ended at " << at(r.endMs) << ": " << r.ended << '\n';
    for (const ExerciseResult::Response &s : r.responses) {
        out << "response after " << s.after << " (line " << s.line << "): " << s.expected << " - ";
        // A response without an onset was never asked; a met one with a done time shows both
        // times; a missed one with a done time names when the input came.
        if (!s.onsetMs)
            out << "not asked, the step was never done";
        else if (s.met && s.doneMs)
            out << "met at " << at(*s.doneMs) << ", after " << at(*s.afterMs);
        else if (s.met)
            out << "met";
        else if (s.doneMs)
            out << "missed: an input at " << at(*s.doneMs);
        else
            out << "missed";
        out << off(s.pointsOff) << '\n';
    }
    for (const ExerciseResult::Forbidden &f : r.forbidden)
        out << "forbidden at " << at(f.ms) << ": " << f.input << off(f.pointsOff) << '\n';
    for (const ExerciseResult::Excursion &e : r.excursions)
        out << "limit at " << at(e.ms) << ": " << e.what << (e.froze ? ", frozen" : "")
            << off(e.pointsOff) << '\n';
    for (const ExerciseResult::Hint &h : r.hints)
        out << "hint at " << at(h.ms) << ": " << h.text << off(h.pointsOff) << '\n';
    out << "score " << review.score << " / 100, pass mark " << r.passMark << ": "
        << (r.passed ? "passed" : "failed") << '\n';
    return out.str();
}

} // namespace vantor
