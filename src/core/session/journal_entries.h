#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vantor {

// One line of a journal: its session time and its script line.
struct JournalEntry
{
    long long ms;
    std::string line;
};

// How a journal's reading went. False when the journal cannot be read or a line of it is
// damaged; `problem` says which and why, and nothing is taken. A last line without its end
// of line is what a crash leaves while writing it: it is left out, and `problem` says so.
struct JournalRead
{
    bool ok = true;
    std::string problem;
};

// The journal's whole lines, each checked: a time, never going back, and a script line.
JournalRead readJournal(std::istream &journal, std::vector<JournalEntry> &entries);
// "<ms> <script line>" as the journal holds it.
std::string journalLine(const JournalEntry &entry);

} // namespace vantor
