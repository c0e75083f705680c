// vantor-sim: runs the operator station on the virtual clock from a scenario script.
#include "attach.h"
#include "script_runner.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

// The script goes line by line to the panel that runs in `to`.
int attach(const std::string &to, const std::string &dir, const std::string &scriptPath)
{
    if (!dir.empty()) {
        std::cerr << "vantor-sim: --attach and --dir do not go together\n";
        return 2;
    }
    if (scriptPath.empty() || scriptPath == "-")
        return vantor::attach(to, std::cin, std::cout, std::cerr);
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "vantor-sim: cannot read " << scriptPath << '\n';
        return 2;
    }
    return vantor::attach(to, script, std::cout, std::cerr);
}

} // namespace

int main(int argc, char **argv)
{
    std::string dir;
    std::string attachTo;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            dir = argv[++i];
        } else if (std::strcmp(argv[i], "--attach") == 0 && i + 1 < argc) {
            attachTo = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << "usage: vantor-sim [--dir DIR] [SCRIPT]   (SCRIPT or standard input)\n"
                         "       vantor-sim --attach DIR [SCRIPT]  (to the panel running in DIR)\n";
            return 0;
        } else if (scriptPath.empty()) {
            scriptPath = argv[i];
        } else {
            std::cerr << "vantor-sim: unexpected argument " << argv[i] << '\n';
            return 2;
        }
    }
    if (!attachTo.empty())
        return attach(attachTo, dir, scriptPath);

    // The station works in its directory exactly as the panel does in its own.
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) {
        std::cerr << "vantor-sim: cannot enter " << dir << '\n';
        return 2;
    }
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
        std::cerr << "vantor-sim: cannot tell the working directory\n";
        return 2;
    }

    vantor::ScriptRunner runner(cwd, std::cout);
    if (scriptPath.empty() || scriptPath == "-")
        return runner.run(std::cin);
    std::ifstream script(scriptPath);
    if (!script) {
        std::cerr << "vantor-sim: cannot read " << scriptPath << '\n';
        return 2;
    }
    return runner.run(script);
}
