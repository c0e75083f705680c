#pragma once

#include "session/journal.h"

#include <iosfwd>
#include <string>
#include <vector>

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

// One line of a journal: its session time and its script line.
struct JournalEntry
{
    long long ms;
    std::string line;
};
// The journal's whole lines, checked as `exportJournal` checks them.
JournalExport readJournal(std::istream &journal, std::vector<JournalEntry> &entries);
void writeScript(const std::vector<JournalEntry> &entries, std::ostream &script);
// "<ms> <script line>" as the journal holds it.
std::string journalLine(const JournalEntry &entry);
JournalExport exportSession(const std::string &sessionDir, std::ostream &script);

} // namespace vantor
