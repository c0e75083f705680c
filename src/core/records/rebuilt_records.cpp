#include "rebuilt_records.h"

namespace vantor {

RebuiltRecords::RebuiltRecords(StationObserver *sessionObserver)
    : m_live(dynamic_cast<RecordKeeper *>(sessionObserver))
    , m_replayed(m_live ? m_live->forReplay() : nullptr)
{
}

void RebuiltRecords::takeOver()
{
    if (m_live && m_replayed)
        m_live->takeReplay(*m_replayed);
    m_replayed.reset();
}

} // namespace vantor
