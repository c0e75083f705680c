#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace vantor::console {

// The commands that the console's clients have sent and the panel has not yet run. Bounded:
// a client that floods is refused, never queued without end, and the panel runs a few
// commands per turn of its event loop so that its own timers keep their pace.
class CommandQueue
{
public:
    struct Command
    {
        std::string line;
        // Called with the answer once the command has run.
        std::function<void(const std::string &answer)> reply;
    };

    explicit CommandQueue(std::size_t capacity)
        : m_capacity(capacity)
    {
    }

    // False, taking nothing, when the queue is full.
    bool push(Command command);
    // Runs at most `count` commands, oldest first, each through `run`; returns how many ran.
    std::size_t runSome(std::size_t count,
                        const std::function<std::string(const std::string &)> &run);
    bool empty() const { return m_commands.empty(); }
    std::size_t size() const { return m_commands.size(); }
    std::size_t capacity() const { return m_capacity; }

private:
    std::size_t m_capacity;
    std::deque<Command> m_commands;
};

} // namespace vantor::console
