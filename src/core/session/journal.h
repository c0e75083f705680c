#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// The session journal: every input of the station as the vantor-sim script line that
// causes it, after the session time in milliseconds ("12500 touch iSL2"). Session time
// counts from the first start and runs on across restarts. Each line goes to the file
// with one write as it happens, so a crash loses at most the line being written.
class Journal
{
public:
    // Appends to the file at `path`, which is opened at the first line.
    explicit Journal(std::string path);
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // A program start, its clock now at `stationMs`: from here on that clock counts on
    // from the session's last line.
    void beginStation(std::int64_t stationMs);
    // Appends `line` at `stationMs` of the running station's clock. Returns the message
    // for the error box when this is the first line that could not be written; once
    // broken, the journal writes nothing more and says so no more.
    std::string record(std::int64_t stationMs, const std::string &line);
    std::int64_t sessionTime(std::int64_t stationMs) const { return m_base + stationMs; }
    // The session time of the last line, or where the session was taken back to.
    std::int64_t lastTime() const { return m_last; }
    // The file has been written anew up to `sessionMs` (the session taken back there),
    // where the running station's clock shows `stationMs`: lines go on from there.
    void continueAt(std::int64_t sessionMs, std::int64_t stationMs);
    const std::string &path() const { return m_path; }
    bool broken() const { return m_broken; }

private:
    std::string fail(const std::string &reason);

    std::string m_path;
    int m_fd = -1;
    std::int64_t m_base = 0;
    std::int64_t m_last = 0;
    bool m_broken = false;
};

// Milliseconds as a script's seconds: 300 as "0.3", 5000 as "5", 1234 as "1.234".
std::string scriptSeconds(long long ms);

} // namespace vantor
