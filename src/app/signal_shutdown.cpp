#include "signal_shutdown.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Written by the handler, read by the event loop; one station per process.
int pipeEnds[2] = {-1, -1};
// A terminal or ssh connection that goes away sends SIGHUP; SIGQUIT is Ctrl-\.
constexpr int stopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// They would end the program without its shutdown, and mean nothing to it.
constexpr int ignoredSignals[] = {SIGUSR1, SIGUSR2};

void setHandler(const int (&numbers)[4], void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : numbers)
        ::sigaction(number, &action, nullptr);
}
} // namespace

SignalShutdown::SignalShutdown(std::function<void()> shutdown, QObject *parent)
    : QObject(parent)
    , m_shutdown(std::move(shutdown))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        // The station still runs; only a stop from outside skips the shutdown.
        std::perror("vantor-station: SIGTERM, SIGINT, SIGHUP and SIGQUIT will not store the run");
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalShutdown::received);

    setHandler(stopSignals, &SignalShutdown::onSignal);
    for (int number : ignoredSignals)
        ::signal(number, SIG_IGN);
}

SignalShutdown::~SignalShutdown()
{
    if (!m_notifier)
        return;
    setHandler(stopSignals, SIG_DFL);
    for (int number : ignoredSignals)
        ::signal(number, SIG_DFL);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void SignalShutdown::onSignal(int)
{
    const char byte = 1;
    // Nothing to do about a full socket: a shutdown is pending already.
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
}

void SignalShutdown::received()
{
    char byte = 0;
    [[maybe_unused]] const auto read = ::read(pipeEnds[1], &byte, 1);
    m_shutdown();
}
