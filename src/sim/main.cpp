// vantor-sim: runs the operator station on the virtual clock from a scenario script.
#include "attach.h"
#include "exercise/exercise_files.h"
#include "exercise_command.h"
#include "journal_export.h"
#include "records/record_keeper.h"
#include "records/review_rules.h"
#include "script_runner.h"
#include "served_time.h"
#include "server.h"
#include "session/files_aside.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "session_report.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace {

// "cannot read PATH: No such file or directory", as the system tells why.
void cannot(const char *what, const std::string &path)
{
    // The reason is whatever errno holds when this is called, so it must come straight after the
    // failing call.
    std::cerr << "vantor-sim: cannot " << what << ' ' << path << ": " << std::strerror(errno)
              << '\n';
}

// Opens `script` and prints why on failure, so callers only check the result and return their
// status.
bool openScript(const std::string &path, std::ifstream &script)
{
    script.open(path);
    if (!script)
        cannot("read", path);
    return script.is_open();
}

// The script goes line by line to the panel that runs in `to`.
int attach(const std::string &to, const std::string &dir, const std::string &scriptPath)
{
    // --attach works in the panel's own directory, so a --dir given with it is refused with 2
    // rather than ignored.
    if (!dir.empty()) {
        std::cerr << "vantor-sim: --attach and --dir do not go together\n";
        return 2;
    }
    // An empty path or "-" reads the script from standard input.
    if (scriptPath.empty() || scriptPath == "-")
        return vantor::attach(to, std::cin, std::cout, std::cerr);
    std::ifstream script;
    if (!openScript(scriptPath, script))
        return 2;
    return vantor::attach(to, script, std::cout, std::cerr);
}

const char usage[]
    = "usage: vantor-sim [--dir DIR] [--record SESSION_DIR] [SCRIPT]"
      "   (SCRIPT or standard input)\n"
      "         [--modbus HOST:PORT [--modbus-writable] [--modbus-allow-remote]]\n"
      "       vantor-sim --export SESSION_DIR > exercise.vsim\n"
      "       vantor-sim [--dir DIR] [--rules FILE] [--lang ru|en] --report SESSION_DIR"
      " > report.html\n"
      "       vantor-sim --default-rules > review.rules\n"
      "       vantor-sim --attach DIR [SCRIPT]  (to the panel running in DIR)\n"
      "       vantor-sim [--dir DIR] --exercise FILE [--trainee NAME] [SCRIPT]"
      "   (the trainee's inputs)\n";

// Writes the script to standard output and any problem to standard error; only ok decides between
// 0 and 2, so a problem may be printed even on success.
int exportSession(const std::string &sessionDir)
{
    const vantor::JournalExport result = vantor::exportSession(sessionDir, std::cout);
    if (!result.problem.empty())
        std::cerr << "vantor-sim: " << result.problem << '\n';
    return result.ok ? 0 : 2;
}

// The rules: the file given, else review.rules in the working directory, else the defaults.
bool readRules(const std::string &given, std::string &text, std::string &name)
{
    // Only a named file must exist: a missing review.rules in the working directory falls back to
    // the defaults, under a name the report can show.
    name = given.empty() ? "review.rules" : given;
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        if (!given.empty()) {
            cannot("read", given);
            return false;
        }
        text = vantor::defaultReviewRules();
        name = "the default rules";
        return true;
    }
    std::ostringstream all;
    all << file.rdbuf();
    text = all.str();
    return true;
}

// The HTML is built in memory and written only on success, so a failed report leaves standard
// output empty.
int reportSession(const std::string &sessionDir, const std::string &rulesFile,
                  vantor::Language lang)
{
    std::string rules;
    std::string rulesName;
    if (!readRules(rulesFile, rules, rulesName))
        return 2;
    std::ostringstream html;
    const std::string problem = vantor::reportSession(sessionDir, rules, rulesName, lang, html);
    if (!problem.empty()) {
        std::cerr << "vantor-sim: " << problem << '\n';
        return 2;
    }
    std::cout << html.str();
    return 0;
}

// What the --modbus options asked for; writable and allowRemote are only accepted together with an
// address.
struct ModbusOptions
{
    std::string address;
    bool writable = false;
    bool allowRemote = false;
};

// The plant served over Modbus TCP while the script runs: its waits pass in real time.
std::unique_ptr<vantor::modbus::Server> serveModbus(const ModbusOptions &options,
                                                    vantor::ScriptRunner &runner)
{
    std::string error;
    const auto endpoint
        = vantor::modbus::endpointOption(options.address, options.allowRemote, error);
    auto server = endpoint ? std::make_unique<vantor::modbus::Server>(*endpoint) : nullptr;
    if (!server || !server->listen(error)) {
        std::cerr << "vantor-sim: --modbus " << options.address << ": " << error << '\n';
        return nullptr;
    }
    // Access is granted only while the runner is running; each change is applied at once on the
    // calling thread, and writes are allowed only with --modbus-writable.
    server->setAccess({[&runner] { return runner.running(); },
                       [](const std::function<void()> &change) { change(); }, options.writable});
    std::cerr << "vantor-sim: Modbus TCP on " << server->address()
              << (options.writable ? ", coils writable\n" : ", read only\n");
    return server;
}

} // namespace

int main(int argc, char **argv)
{
    std::string dir;
    std::string attachTo;
    std::string scriptPath;
    std::string recordDir;
    std::string reportDir;
    std::string rulesFile;
    std::string exerciseFile;
    std::string trainee;
    std::string langName; // the report's language: Russian, the plant's own, unless asked
    ModbusOptions modbus;
    // Only the first bare argument is the script, and a second one is refused; --export,
    // --default-rules and --help act at once and ignore whatever follows them.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            dir = argv[++i];
        } else if (std::strcmp(argv[i], "--attach") == 0 && i + 1 < argc) {
            attachTo = argv[++i];
        } else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
            recordDir = argv[++i];
        } else if (std::strcmp(argv[i], "--modbus") == 0 && i + 1 < argc) {
            modbus.address = argv[++i];
        } else if (std::strcmp(argv[i], "--modbus-writable") == 0) {
            modbus.writable = true;
        } else if (std::strcmp(argv[i], "--modbus-allow-remote") == 0) {
            modbus.allowRemote = true;
        } else if (std::strcmp(argv[i], "--export") == 0 && i + 1 < argc) {
            return exportSession(argv[++i]);
        } else if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) {
            reportDir = argv[++i];
        } else if (std::strcmp(argv[i], "--exercise") == 0 && i + 1 < argc) {
            exerciseFile = argv[++i];
        } else if (std::strcmp(argv[i], "--trainee") == 0 && i + 1 < argc) {
            trainee = argv[++i];
        } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
            langName = argv[++i];
        } else if (std::strcmp(argv[i], "--rules") == 0 && i + 1 < argc) {
            rulesFile = argv[++i];
        } else if (std::strcmp(argv[i], "--default-rules") == 0) {
            std::cout << vantor::defaultReviewRules();
            return 0;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << usage;
            return 0;
        } else if (scriptPath.empty()) {
            scriptPath = argv[i];
        } else {
            std::cerr << "vantor-sim: unexpected argument " << argv[i] << '\n';
            return 2;
        }
    }
    // Every option combination is checked before anything is opened or made, each refusal ending
    // with status 2.
    if ((modbus.writable || modbus.allowRemote) && modbus.address.empty()) {
        std::cerr << "vantor-sim: --modbus-writable and --modbus-allow-remote go with --modbus\n";
        return 2;
    }
    // Without --lang the report is in Russian; a name that languageNamed does not know gives no
    // value and stops here.
    const std::optional<vantor::Language> lang
        = langName.empty() ? vantor::Language::ru : vantor::languageNamed(langName);
    if (!lang) {
        std::cerr << "vantor-sim: --lang is ru or en, not \"" << langName << "\"\n";
        return 2;
    }
    // The check is on the name given, not on lang, since an empty name already defaulted to
    // Russian.
    if (!langName.empty() && reportDir.empty()) {
        std::cerr << "vantor-sim: --lang goes with --report\n";
        return 2;
    }
    if (!attachTo.empty() && !modbus.address.empty()) {
        std::cerr << "vantor-sim: --modbus serves a script's own station, not one attached to\n";
        return 2;
    }
    // Attaching returns right after the option checks; nothing below (exercise, recording, report,
    // Modbus) applies to it.
    if (!attachTo.empty())
        return attach(attachTo, dir, scriptPath);
    if (!trainee.empty() && exerciseFile.empty()) {
        std::cerr << "vantor-sim: --trainee goes with --exercise\n";
        return 2;
    }
    if (!exerciseFile.empty() && !modbus.address.empty()) {
        std::cerr << "vantor-sim: an exercise runs on the virtual clock, without --modbus\n";
        return 2;
    }
    // Checked before anything is made: an exercise with a fault starts nothing.
    std::optional<vantor::LoadedExercise> exercise;
    // The exercise path is made absolute before any chdir, so its folder is still found after
    // --dir is entered.
    if (!exerciseFile.empty()) {
        exercise
            = vantor::loadExercise(std::filesystem::absolute(exerciseFile).string(), std::cerr);
        if (!exercise)
            return 2;
        // An exercise's directory may be new: it starts from the exercise's own files.
        std::error_code made;
        // An error from create_directories goes into `made` and is not checked here; a directory
        // that still does not exist fails at chdir below.
        if (!dir.empty())
            std::filesystem::create_directories(dir, made);
    }

    // Relative to where vantor-sim was started, not to --dir.
    if (!recordDir.empty())
        recordDir = std::filesystem::absolute(recordDir).string();
    if (!reportDir.empty())
        reportDir = std::filesystem::absolute(reportDir).string();
    if (!rulesFile.empty())
        rulesFile = std::filesystem::absolute(rulesFile).string();
    // The script is opened before --dir is entered: a path on the command line is relative
    // to where the command was typed.
    std::ifstream file;
    // With no path or "-", standard input is used and nothing needs opening.
    if (!scriptPath.empty() && scriptPath != "-" && !openScript(scriptPath, file))
        return 2;
    // The station works in its directory exactly as the panel does in its own.
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) {
        cannot("enter", dir);
        return 2;
    }
    // A report is made after entering --dir, so a default review.rules is looked for there; it
    // needs no station and returns before one is set up.
    if (!reportDir.empty())
        return reportSession(reportDir, rulesFile, *lang);
    // The absolute working directory is what the station, the exercise's files and Journal.db are
    // placed by; a path longer than the buffer makes getcwd fail.
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
        std::cerr << "vantor-sim: cannot tell the working directory\n";
        return 2;
    }

    // A rebuild cut short left the station's own files aside: they are its own again
    // before it starts on them.
    if (const std::string said = vantor::session::putBackAtStart(cwd); !said.empty())
        std::cerr << "vantor-sim: " << said << '\n';

    // The opened file when a path was given, else standard input.
    std::istream &script = file.is_open() ? file : std::cin;
    // The exercise's own files are laid into the working directory before the runner and its
    // session are made on it.
    if (exercise) {
        if (const std::string problem
            = vantor::layExerciseFiles(exercise->dir, exercise->exercise, cwd);
            !problem.empty()) {
            std::cerr << "vantor-sim: " << problem << '\n';
            return 2;
        }
    }

    vantor::ScriptRunner runner(cwd, std::cout);
    // Listening before a session is begun, so that a port that cannot be had leaves none.
    std::unique_ptr<vantor::modbus::Server> server;
    std::unique_ptr<vantor::modbus::ServedTime> servedTime;
    if (!modbus.address.empty()) {
        server = serveModbus(modbus, runner);
        if (!server)
            return 2;
        // ServedTime takes over the runner's wait and speed hooks; server and servedTime are
        // locals of main and live through every run below.
        servedTime = std::make_unique<vantor::modbus::ServedTime>(*server);
        runner.onWait([&servedTime](vantor::Station &station, long long ms) {
            servedTime->pass(station, ms);
        });
        runner.onSpeed([&servedTime](int factor) { servedTime->setSpeed(factor); });
    }
    std::unique_ptr<vantor::Journal> journal;
    if (!recordDir.empty()) {
        try {
            // A session that cannot begin is reported and ends with 2 before any script line runs.
            journal = std::make_unique<vantor::Journal>(vantor::session::begin(cwd, recordDir));
        } catch (const std::runtime_error &e) {
            std::cerr << "vantor-sim: " << e.what() << '\n';
            return 2;
        }
        // The journal stays owned here; the runner and the RecordKeeper get its raw pointer, which
        // is null when not recording.
        runner.setJournal(journal.get());
    }
    // The records go to Journal.db beside the station's files, under the recording's name.
    const std::string sessionId = recordDir.empty()
        ? "vantor-sim " + vantor::wallClockNow()
        : std::filesystem::path(recordDir).filename().string();
    vantor::RecordKeeper records(std::string(cwd) + "/" + vantor::records::fileName, sessionId,
                                 journal.get());
    // Subscribed before any script runs, so that every event of the run reaches Journal.db.
    runner.subscribe(&records);
    if (exercise) {
        // runExercise consumes the script in place of runner.run; endRecording follows both paths
        // whatever their status.
        const int status = vantor::runExercise(
            *exercise, {trainee, std::string(cwd) + "/" + vantor::records::fileName, sessionId},
            runner, script, std::cout);
        runner.endRecording();
        return status;
    }
    const int status = runner.run(script);
    runner.endRecording();
    return status;
}
