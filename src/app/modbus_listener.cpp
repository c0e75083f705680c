#include "modbus_listener.h"

#include <QSocketNotifier>

namespace vantor {

ModbusListener::ModbusListener(modbus::Endpoint endpoint, modbus::Server::Limits limits,
                               QObject *parent)
    : QObject(parent)
    , m_server(std::move(endpoint), limits)
    , m_limits(this)
{
    m_limits.setSingleShot(true);
    connect(&m_limits, &QTimer::timeout, this, &ModbusListener::rearm);
    m_server.onClose([this](int socket) { forget(socket); });
}

// The server closes its sockets; the notifiers go first.
ModbusListener::~ModbusListener()
{
    for (const auto &entry : m_clients)
        delete entry.second;
    m_clients.clear();
    delete m_listening;
    m_server.onClose({});
}

void ModbusListener::serve(modbus::Server::Access access)
{
    m_server.setAccess(std::move(access));
    m_listening = new QSocketNotifier(m_server.listeningSocket(), QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &ModbusListener::accept);
}

void ModbusListener::accept()
{
    const int socket = m_server.accept();
    if (socket >= 0) {
        auto *notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, socket] {
            m_server.serve(socket);
            rearm();
        });
        m_clients[socket] = notifier;
    }
    rearm();
}

// Drops the clients past their limits and wakes again for the next one's.
void ModbusListener::rearm()
{
    if (const auto next = m_server.expire())
        m_limits.start(*next);
    else
        m_limits.stop();
}

// A client's socket is about to close: its notifier stops watching it now and goes once
// its own signal, which may be running, has returned.
void ModbusListener::forget(int socket)
{
    const auto found = m_clients.find(socket);
    if (found == m_clients.end())
        return;
    found->second->setEnabled(false);
    found->second->deleteLater();
    m_clients.erase(found);
}

} // namespace vantor
