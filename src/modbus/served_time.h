#pragma once

namespace vantor {
class Station;
}

namespace vantor::modbus {

class Server;

// vantor-sim's `wait` while it serves Modbus TCP: the station's time passes in real time,
// `speed` times faster, and the server answers its clients meanwhile, so that they see the
// plant move as they would on the panel. Each timer of the station fires at its real moment.
class ServedTime
{
public:
    explicit ServedTime(Server &server)
        : m_server(server)
    {
    }

    void setSpeed(int factor) { m_speed = factor; }
    void pass(Station &station, long long ms);

private:
    Server &m_server;
    int m_speed = 1;
};

} // namespace vantor::modbus
