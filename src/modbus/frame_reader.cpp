#include "frame_reader.h"

namespace vantor::modbus {

void FrameReader::append(std::span<const std::uint8_t> bytes)
{
    if (!m_broken)
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> FrameReader::next()
{
    // The length field counts the unit id and the PDU: a function code at least, and at
    // most the 253 bytes of the largest PDU.
    if (m_broken || m_bytes.size() < headerLength)
        return {};
    const unsigned protocol = m_bytes[2] << 8 | m_bytes[3];
    const unsigned length = m_bytes[4] << 8 | m_bytes[5];
    if (protocol != 0 || length < 2 || length > maxFrame - headerLength + 1) {
        m_broken = true;
        m_bytes.clear();
        return {};
    }
    const std::size_t whole = headerLength - 1 + length;
    if (m_bytes.size() < whole)
        return {};
    std::vector<std::uint8_t> frame(m_bytes.begin(), m_bytes.begin() + static_cast<long>(whole));
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<long>(whole));
    return frame;
}

} // namespace vantor::modbus
