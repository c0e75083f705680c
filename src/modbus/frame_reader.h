#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vantor::modbus {

// Cuts a client's byte stream into Modbus TCP frames (ADUs) by their MBAP header, so that
// the server never waits for the rest of a frame: bytes are taken as they come, and a
// frame is handed on once it is whole. A header that no Modbus TCP client sends (another
// protocol id, a length outside 2 … 254) breaks the stream: nothing after it can be framed.
class FrameReader
{
public:
    static constexpr std::size_t headerLength = 7; // transaction, protocol, length, unit
    static constexpr std::size_t maxFrame = 260;

    void append(std::span<const std::uint8_t> bytes);
    // The next whole frame, header included; empty while none is whole or when broken.
    std::vector<std::uint8_t> next();
    bool broken() const { return m_broken; }
    // Bytes of a frame not yet whole are held.
    bool holdsPart() const { return !m_bytes.empty(); }

private:
    std::vector<std::uint8_t> m_bytes;
    bool m_broken = false;
};

} // namespace vantor::modbus
