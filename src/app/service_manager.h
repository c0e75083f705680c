#pragma once

#include <chrono>
#include <optional>
#include <string_view>

// The station as a systemd service, without libsystemd: state lines to the socket that
// NOTIFY_SOCKET names, the watchdog's period from WATCHDOG_USEC, and the journal's priority
// prefix when standard error is the journal's stream. Outside a service all three do nothing.
namespace vantor::service {

// Sends one notification ("READY=1", "WATCHDOG=1") as a datagram. False when NOTIFY_SOCKET is
// unset or the datagram cannot be sent; the station runs on either way.
bool notify(std::string_view state);

// How often to send WATCHDOG=1: half of WATCHDOG_USEC, so that one late turn of the event
// loop is not yet a hang. None when the watchdog is off or meant for another process
// (WATCHDOG_PID).
std::optional<std::chrono::milliseconds> watchdogInterval();

// Syslog priorities, as the journal reads them from a "<N>" before a line.
enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

// "<N>" when standard error is the journal's stream (JOURNAL_STREAM names its device and
// inode), so that the line is filed at that priority; "" on a terminal, a pipe or a file.
const char *priorityPrefix(Priority priority);

} // namespace vantor::service
