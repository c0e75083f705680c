#pragma once

#include "session/journal.h"
#include "session/journal_entries.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vantor {

// Writes a recorded session's journal as a plain vantor-sim script: its lines in order with
// a `wait` for the virtual time between them, the keyboard's keys as `type`, `key`,
// `enter` and `esc`. Run on the session's starting files, the script ends in the state the
// session ended in. Nothing is written when the journal cannot be read (JournalRead).
using JournalExport = JournalRead;
JournalExport exportJournal(std::istream &journal, std::ostream &script);
void writeScript(const std::vector<JournalEntry> &entries, std::ostream &script);
JournalExport exportSession(const std::string &sessionDir, std::ostream &script);

} // namespace vantor
