/*
 * Reads and checks an exercise file, then runs a trainee's script through a ScriptRunner while an
 * ExerciseRun watches it, and finally judges the run. runExercise hooks the run into the runner:
 * each wait passes virtual time to the run, and the runner stops between lines once the run says
 * it is over. After the script, the session's events and batches are read from Journal.db and
 * reviewSession scores them together with the run's log. The result text is then printed and
 * written to exercise.result. runExercise takes a LoadedExercise, so loadExercise must have
 * succeeded first.
 */
#include "exercise_command.h"

#include "exercise/exercise_run.h"
#include "records/journal_db_reader.h"
#include "script_runner.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

namespace vantor {

std::optional<LoadedExercise> loadExercise(const std::string &path, std::ostream &err)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        err << "vantor-sim: cannot read the exercise " << path << '\n';
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Every error is printed before returning, so a file with several faults shows all of them at
    // once.
    ExerciseParse parsed = parseExercise(text.str());
    for (const std::string &error : parsed.errors)
        err << "vantor-sim: " << path << ": " << error << '\n';
    if (!parsed.errors.empty())
        return std::nullopt;
    // The folder is everything before the last '/': "/a/b/ex.txt" gives "/a/b", and a bare name
    // with no slash gives ".".
    const std::string::size_type slash = path.find_last_of('/');
    return LoadedExercise{std::move(parsed.exercise), path,
                          slash == std::string::npos ? "." : path.substr(0, slash)};
}

int runExercise(const LoadedExercise &loaded, const ExerciseRecords &records, ScriptRunner &runner,
                std::istream &script, std::ostream &out)
{
    const Exercise &ex = loaded.exercise;
    out << "exercise: " << ex.title << '\n' << "objective: " << ex.objective << '\n';
    for (const std::string &paragraph : ex.briefing)
        out << "briefing: " << paragraph << '\n';
    // Whatever the run tells, such as hints and limits, is printed as soon as it is told.
    ExerciseRun run(runner.session(), ex, [&out](const std::string &told) { out << told << '\n'; });
    // Each wait in the script passes the same milliseconds to the run, so its timers follow the
    // virtual clock and not real time.
    runner.onWait([&run](Station &, long long ms) { run.pass(ms); });
    // Between two lines too: what a touch did (the station switched off) is seen at once.
    runner.stopWhen([&run] {
        run.check();
        return run.over();
    });
    // An exercise that cannot begin is reported with status 2, before any line of the trainee's
    // script runs.
    try {
        run.begin();
    } catch (const std::exception &e) {
        out << "error: the exercise cannot start: " << e.what() << '\n';
        return 2;
    }
    const int status = runner.run(script);
    // Status 2 means a script line raised an error, and the exercise is then not judged; status 1
    // (an expect failed) still goes on to judging.
    if (status == 2)
        return 2;
    // The script can give no more inputs, so this reason is handed to the run before it is judged.
    run.runOut("the trainee's script ended");

    // The batches and events shown beside the exercise's figures; the exercise is judged
    // without them when Journal.db cannot be read.
    std::vector<EventRecord> events;
    std::vector<BatchRecord> batches;
    try {
        const JournalDbReader db(records.journalDb);
        events = db.events(records.sessionId);
        batches = db.batches(records.sessionId);
    } catch (const RecordsError &e) {
        out << "error: " << e.what() << '\n';
    }
    // When Journal.db failed, reviewSession gets empty events and batches, and the judging still
    // comes from the run's own inputs and log.
    const ExerciseJudging judging{run.exercise(), run.log()};
    const Review review = reviewSession(run.inputs(), events, batches, {}, ReviewRules{},
                                        run.log().endMs, Language::en, &judging);
    const std::string result = exerciseResultText(review, records.trainee);
    out << result;
    std::ofstream kept("exercise.result", std::ios::binary);
    // The trainee's name and inputs are the owner's alone, as the session's records are;
    // made so before anything is written in it.
    std::error_code ec;
    // Replaces the file's mode with owner read and write only; a failure goes into ec and is not
    // checked, so it does not stop the write below.
    std::filesystem::permissions(
        "exercise.result", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, ec);
    kept << result;
    if (!kept)
        out << "error: the result cannot be kept in exercise.result\n";
    // 0 when the review passed the exercise and 1 otherwise; the error cases returned 2 earlier.
    return review.exercise->passed ? 0 : 1;
}

} // namespace vantor
