// vantor-sim: runs the operator station on the virtual clock from a scenario script.
#include "script_runner.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <unistd.h>

int main(int argc, char **argv)
{
    std::string dir;
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc) {
            dir = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << "usage: vantor-sim [--dir DIR] [SCRIPT]   (SCRIPT or standard input)\n";
            return 0;
        } else if (scriptPath.empty()) {
            scriptPath = argv[i];
        } else {
            std::cerr << "vantor-sim: unexpected argument " << argv[i] << '\n';
            return 2;
        }
    }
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
