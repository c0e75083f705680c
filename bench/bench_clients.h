#pragma once

// Clients of the panel's servers for panel_bench. They run in a child process, so that
// their CPU time is not counted as the panel's; each runs until its standard input closes,
// then prints what it received as "# " notes and exits.

#include <string>

namespace vantor::bench {

// `count` WebSockets on the console's live address (ws://…/live?token=…), as open pages;
// `watchers` of them look at the trainee's screen, asking for the panel's picture twice a
// second as the page does.
int runConsoleClients(int argc, char *argv[], const std::string &liveUrl, int count, int watchers);

// Reads every mapped value of the Modbus server at 127.0.0.1:`port` `hz` times a second, as
// a SCADA screen polls.
int runModbusPoller(int port, double hz);

} // namespace vantor::bench
