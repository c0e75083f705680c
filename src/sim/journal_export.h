#pragma once

#include <iosfwd>
#include <string>

namespace vantor {

// Writes a recorded session's journal as a plain vantor-sim script: its lines in order with
// a `wait` for the virtual time between them, the keyboard's keys as `type`, `key`,
// `enter` and `esc`. Run on the session's starting files, the script ends in the state the
// session ended in.
struct JournalExport
{
    // False when the journal cannot be read or a line of it is damaged; `problem` says
    // which and why, and nothing is written. A last line without its end of line is what
    // a crash leaves while writing it: it is left out, and `problem` says so.
    bool ok = true;
    std::string problem;
};
JournalExport exportJournal(std::istream &journal, std::ostream &script);
JournalExport exportSession(const std::string &sessionDir, std::ostream &script);

// Milliseconds as a script's seconds: 300 as "0.3", 5000 as "5", 1234 as "1.234".
std::string scriptSeconds(long long ms);

} // namespace vantor
