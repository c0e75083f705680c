#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT, SIGHUP and SIGQUIT (a service manager stopping the station, Ctrl-C in
// run.sh, the ssh connection dropped) end the station the way its OFF button does, so that
// the run and the settings are stored; SIGUSR1 and SIGUSR2 are ignored. The signal handler
// only writes a byte to a socket pair; the event loop does the shutdown.
class SignalShutdown : public QObject
{
    Q_OBJECT
public:
    explicit SignalShutdown(std::function<void()> shutdown, QObject *parent = nullptr);
    ~SignalShutdown() override;

private:
    static void onSignal(int signal);
    void received();

    std::function<void()> m_shutdown;
    QSocketNotifier *m_notifier = nullptr;
};
