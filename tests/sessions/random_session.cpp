/*
 * Plays seeded random sessions against the station and turns each into a text transcript. The
 * constructor seeds the work directory with a random recipe database and settings file. Each step
 * then runs script commands chosen from what the station shows, and after it only the printed
 * controls and named values that changed are recorded, measured against a baseline taken from a
 * start in an empty directory. At the end the station is closed if running, the settings file and
 * recipe table are appended, and the work directory path becomes WORKDIR. SessionPlayer owns the
 * Random and the ScriptRunner, whose output all goes through the shared m_out stream.
 */
#include "random_session.h"

#include "controls.h"
#include "script_runner.h"
#include "session/named_values.h"
#include "shell/cp1251.h"
#include "station.h"

#include <fstream>
#include <map>
#include <sqlite3.h>
#include <sstream>
#include <vector>

namespace vantor::test {

namespace {

// Each row gives the fourteen Recepts columns in table order: the name, four bin flags, four
// weights, then ADD, MIX, TIME, UNLD and TUNLD.
const std::vector<std::string> recipeRows = {
    "('БЕТОН', 1, 0, 1, 0, 40, 0, 20, 0, 0, 1, 5, 1, 2)",
    "('ТРИ', 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0)",
    "('СМЕСЬ', 1, 1, 1, 1, 5, 4, 3, 2, 1, 1, 3, 0, 0)",
    "('ПУСТОЙ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
    "('ДОБАВКА', 0, 1, 0, 1, 0, 7, 0, 9, 1, 0, 0, 1, 4)",
};

void writeRecipes(Random &random, const std::string &dir)
{
    // The table and its unique index on NAME are created even when no row is chosen, so an empty
    // table is one possible outcome; the row names are distinct, so no insert collides with the
    // index.
    std::string sql = "CREATE TABLE Recepts (\"NAME\" TEXT, \"BUN1\" INTEGER, \"BUN2\" INTEGER, "
                      "\"BUN3\" INTEGER, \"BUN4\" INTEGER, \"W1\" INTEGER, \"W2\" INTEGER, "
                      "\"W3\" INTEGER, \"W4\" INTEGER, \"ADD\" INTEGER, \"MIX\" INTEGER, "
                      "\"TIME\" INTEGER, \"UNLD\" INTEGER, \"TUNLD\" INTEGER);"
                      "CREATE UNIQUE INDEX PriKey ON Recepts(\"NAME\");";
    for (const std::string &row : recipeRows) {
        // Each row is inserted only when random.chance(60) holds, so any subset of the rows can be
        // written.
        if (random.chance(60))
            sql += "INSERT INTO Recepts VALUES " + row + ";";
    }
    sqlite3 *db = nullptr;
    sqlite3_open((dir + "/Recepts.edb").c_str(), &db);
    // The whole script runs in one sqlite3_exec call, which executes the statements in order.
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Sometimes a run left active at the last shutdown, at a random place of its sequence.
void writeSettings(Random &random, const std::string &dir)
{
    std::ostringstream ini;
    ini << "[ВЕСЫ]\nДельтаХ=" << random.below(15) << "\n";
    // An occasional line with neither a section header nor an '=' sign.
    if (random.chance(10))
        ini << "a line that is neither\n";
    if (random.chance(35)) {
        const int step = random.below(7);
        // ТРИ is one of recipeRows and НЕТУ is not, so the saved run may name a recipe missing
        // from the database; ТРИ itself is missing when its row was not drawn or no database was
        // written.
        ini << "[Производство]\nРабота=1\nРецепт=" << (random.chance(80) ? "ТРИ" : "НЕТУ")
            << "\nВес3=" << random.below(8) << "\nПеремес=" << random.below(5) << "\nШаг=" << step
            << "\nДозатор=" << random.below(10) << "\nМиксер=" << random.below(13)
            << "\nА1=" << (random.chance(70) ? 0xD4AA : random.below(65536))
            << "\nА2=" << (random.chance(70) ? 256 : random.below(512))
            << "\nМикс=" << random.below(2) << "\nСДозатор=" << 1 + random.below(3)
            << "\nСМиксер=" << random.below(3) << "\n4168-1=" << random.below(256)
            << "\n4168-2=" << random.below(32) << "\n";
    }
    // The text is built as UTF-8 and stored in CP1251, in binary mode so newlines are written
    // unchanged.
    std::ofstream(dir + "/Vantor.ini", std::ios::binary) << utf8ToCp1251(ini.str());
}

// Short numbers, a negative one, non-digit text and an over-long number; "593" is also what the
// lock step types.
const std::vector<std::string> typedTexts
    = {"1",  "2", "3",  "12",     "0",   "593", "450",        "130",
       "20", "5", "-4", "ЖВР519", "А Б", "№.",  "99999999999"};

// The commands of one step, chosen from what the station shows now.
std::vector<std::string> nextStep(Random &random, const Station *station)
{
    // With no station running, the only step is to start one.
    if (!station)
        return {"start"};
    // Each branch takes the rolls between its threshold and the one before: roll 25 passes the
    // restart, close and wait tests (2, 3, 23) and gets the recipe-page run (below 31).
    const int roll = random.below(100);
    if (roll < 2)
        return {"restart"};
    if (roll < 3)
        return {"close", "start"};
    if (roll < 23) {
        const int kind = random.below(10);
        std::string seconds;
        // For example kind 2 with random.below(9) giving 4 waits "0.5" seconds, while kind 9 waits
        // 30 seconds or more.
        if (kind < 4)
            seconds = "0.0" + std::to_string(2 + random.below(8));
        else if (kind < 7)
            seconds = "0." + std::to_string(1 + random.below(9));
        else if (kind < 9)
            seconds = std::to_string(1 + random.below(20));
        else
            seconds = std::to_string(30 + random.below(270));
        return {"wait " + seconds};
    }
    if (roll < 31) {
        // A run from the recipe page, as an operator starts one.
        std::vector<std::string> steps = {"touch iSL2"};
        // random.below(4) rocker presses before the start button.
        for (int i = random.below(4); i > 0; --i)
            steps.emplace_back("down iSwitchRocker3Way1");
        steps.emplace_back("touch dxfColorButton8");
        steps.emplace_back("touch StartB");
        steps.push_back("type \"" + std::to_string(1 + random.below(3)) + "\"");
        steps.emplace_back("enter");
        return steps;
    }
    if (roll < 36) {
        // A password lock opened, and sometimes the recipe editor behind it.
        const bool recipes = random.chance(60);
        std::vector<std::string> steps
            = {recipes ? "touch iSL2" : "touch iSL3",
               recipes ? "touch dxfCB12" : "touch dxfColorButton1",
               random.chance(85) ? "type \"593\"" : "type \"1\"", "enter", "wait 0.5"};
        if (recipes && random.chance(70))
            steps.emplace_back(random.chance(50) ? "touch dxfCB9" : "touch dxfCB10");
        return steps;
    }
    // Only while the on-screen keyboard is visible; otherwise rolls 36 to 45 fall through to
    // touching a control.
    if (roll < 46 && station->keyboard().form.visible) {
        const int kind = random.below(4);
        if (kind == 0)
            return {"type \"" + random.pick(typedTexts) + "\""};
        if (kind == 1)
            return {"enter"};
        if (kind == 2)
            return {"esc"};
        return {"key Button23"};
    }

    const std::vector<std::string> names = station->controlNames();
    std::vector<std::string> operable;
    for (const std::string &name : names) {
        if (station->control(name)->operable())
            operable.push_back(name);
    }
    // Operable controls are preferred, but when there are none, or on a chance(5), any control is
    // picked, so inoperable ones get touched too.
    const std::string &name
        = operable.empty() || random.chance(5) ? random.pick(names) : random.pick(operable);
    // Three-way rockers are pushed up or down; every other control is touched.
    if (dynamic_cast<const Rocker3WayControl *>(station->control(name)))
        return {(random.chance(50) ? "up " : "down ") + name};
    return {"touch " + name};
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // matched again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
    return text;
}

// Runs one script line and returns what the runner printed for it.
std::string runLine(ScriptRunner &runner, std::ostringstream &out, const std::string &line)
{
    // The runner writes into the shared stream, so it is emptied first and only this line's output
    // is returned.
    out.str({});
    std::istringstream script(line + "\n");
    runner.run(script);
    return out.str();
}

// Prints every control and named value; returns the lines that differ from `last`.
std::string changedState(ScriptRunner &runner, std::ostringstream &out,
                         std::map<std::string, std::string> &last)
{
    // Without a running station nothing is printed and `last` stays as it was.
    const Station *station = runner.running();
    if (!station)
        return {};
    std::vector<std::string> names = station->controlNames();
    for (const std::string &n : namedValueNames())
        names.push_back(n);
    std::string changed;
    for (const std::string &name : names) {
        const std::string line = runLine(runner, out, "print " + name);
        // operator[] adds an empty entry for a name not seen before, so its first non-empty print
        // counts as changed.
        std::string &before = last[name];
        if (line != before) {
            changed += line;
            before = line;
        }
    }
    return changed;
}

// What every control and value shows right after a start in an empty directory; each
// session records only what differs from it.
std::map<std::string, std::string> freshStart(const std::string &workDir)
{
    std::ostringstream out;
    ScriptRunner runner(workDir, out);
    runLine(runner, out, "start");
    std::map<std::string, std::string> shown;
    changedState(runner, out, shown);
    runLine(runner, out, "close");
    return shown;
}

std::string fileText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file shows as "(none)".
    if (!in)
        return "(none)\n";
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = cp1251ToUtf8(s.str());
    // A changed password is stored as a salted hash, different every time.
    std::istringstream lines(text);
    std::string line, shown;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        // Only a value starting with '$' is masked: "key=$abc" becomes "key=<hash>".
        if (eq != std::string::npos && line.compare(eq + 1, 1, "$") == 0)
            line = line.substr(0, eq + 1) + "<hash>";
        shown += line + "\n";
    }
    return shown;
}

std::string recipeDump(const std::string &path)
{
    sqlite3 *db = nullptr;
    std::string dump;
    // On failure the dump stays empty; the handle is closed either way, since sqlite3_open_v2 may
    // return one even when it fails and sqlite3_close accepts null.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT * FROM Recepts ORDER BY rowid",
            [](void *text, int columns, char **values, char **) {
                auto &d = *static_cast<std::string *>(text);
                for (int i = 0; i < columns; ++i)
                    d += std::string(i ? "|" : "") + (values[i] ? values[i] : "NULL");
                d += "\n";
                return 0;
            },
            &dump, nullptr);
    }
    sqlite3_close(db);
    return dump;
}

} // namespace

std::string freshStartTranscript(const std::string &workDir)
{
    std::string text;
    // The map orders the entries by name, so the baseline text comes out sorted by control or
    // value name.
    for (const auto &entry : freshStart(workDir))
        text += entry.second;
    return text;
}

SessionPlayer::SessionPlayer(std::uint64_t seed, const std::string &workDir)
    : m_random(std::make_unique<Random>(seed))
    , m_runner(std::make_unique<ScriptRunner>(workDir, m_out))
{
    // Files are written before any station runs; nextStep starts one on the first step.
    if (m_random->chance(85))
        writeRecipes(*m_random, workDir);
    writeSettings(*m_random, workDir);
    // The session lasts 25 steps plus random.below(30) more.
    m_steps = 25 + m_random->below(30);
}

SessionPlayer::~SessionPlayer() = default;

bool SessionPlayer::step(std::string &printed)
{
    // Returns false once the steps are used up; otherwise appends each command echoed with "> "
    // and its output.
    if (m_steps == 0)
        return false;
    --m_steps;
    for (const std::string &line : nextStep(*m_random, m_runner->running())) {
        printed += "> " + line + "\n";
        printed += runLine(*m_runner, m_out, line);
    }
    return true;
}

std::string SessionPlayer::line(const std::string &command)
{
    return runLine(*m_runner, m_out, command);
}

const Station *SessionPlayer::station() const
{
    return m_runner->running();
}

std::string runRandomSession(std::uint64_t seed, const std::string &workDir,
                             const std::string &freshDir)
{
    // Static, so the baseline is taken once, from the freshDir of the first call; later freshDir
    // arguments are ignored.
    static const std::map<std::string, std::string> fresh = freshStart(freshDir);
    SessionPlayer session(seed, workDir);
    // A copy, so each session diffs against the same baseline rather than another session's last
    // state.
    std::map<std::string, std::string> last = fresh;
    std::string transcript;
    while (session.step(transcript))
        transcript += changedState(session.runner(), session.out(), last);
    // A station still running is closed and its output recorded before the files are read.
    if (session.station())
        transcript += "> close\n" + session.line("close");
    transcript += "--- Vantor.ini\n" + fileText(workDir + "/Vantor.ini");
    transcript += "--- Recepts.edb\n" + recipeDump(workDir + "/Recepts.edb");
    return replaceAll(transcript, workDir, "WORKDIR");
}

std::string firstDifference(const std::string &want, const std::string &got)
{
    std::istringstream a(want), b(got);
    std::string lineA, lineB;
    for (int n = 1;; ++n) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "no line differs";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(n) + ": \"" + (moreA ? lineA : "<end>") + "\" then \""
                + (moreB ? lineB : "<end>") + "\"";
    }
}

} // namespace vantor::test
