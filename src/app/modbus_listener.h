#pragma once

#include <QObject>
#include <QTimer>

#include <map>
#include <string>

#include "server.h"

class QSocketNotifier;

namespace vantor {

// The Modbus TCP server in the panel's event loop: its listening socket and each client's
// are watched by socket notifiers, and a single-shot timer runs only while a client is
// connected, for the one whose limit comes first. Nothing of it runs on another thread.
class ModbusListener : public QObject
{
    Q_OBJECT

public:
    explicit ModbusListener(modbus::Endpoint endpoint, modbus::Server::Limits limits = {},
                            QObject *parent = nullptr);
    ~ModbusListener() override;

    // Listens at once, so that a port that cannot be had is known before the panel starts;
    // false with the reason in `error`.
    bool listen(std::string &error) { return m_server.listen(error); }
    std::string address() const { return m_server.address(); }
    // Begins to accept and answer clients.
    void serve(modbus::Server::Access access);

private:
    void accept();
    void rearm();
    void forget(int socket);

    modbus::Server m_server;
    QSocketNotifier *m_listening = nullptr;
    std::map<int, QSocketNotifier *> m_clients;
    QTimer m_limits;
};

} // namespace vantor
