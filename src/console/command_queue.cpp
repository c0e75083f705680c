#include "command_queue.h"

namespace vantor::console {

bool CommandQueue::push(Command command)
{
    if (m_commands.size() >= m_capacity)
        return false;
    m_commands.push_back(std::move(command));
    return true;
}

std::size_t CommandQueue::runSome(std::size_t count,
                                  const std::function<std::string(const std::string &)> &run)
{
    std::size_t ran = 0;
    while (ran < count && !m_commands.empty()) {
        // Taken off first: the reply may send, and a send may push again.
        Command command = std::move(m_commands.front());
        m_commands.pop_front();
        const std::string answer = run(command.line);
        if (command.reply)
            command.reply(answer);
        ++ran;
    }
    return ran;
}

} // namespace vantor::console
