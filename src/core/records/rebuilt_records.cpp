/*
 * Finds the first subscriber that is a RecordKeeper and makes it a replay keeper; takeOver hands
 * the replayed rows to that live keeper.
 */
#include "rebuilt_records.h"

namespace vantor {

RebuiltRecords::RebuiltRecords(const std::vector<StationObserver *> &subscribers)
{
    for (StationObserver *s : subscribers)
        if (auto *keeper = dynamic_cast<RecordKeeper *>(s)) {
            m_live = keeper;
            m_replayed = keeper->forReplay();
            return;
        }
}

void RebuiltRecords::takeOver()
{
    if (m_live && m_replayed)
        m_live->takeReplay(*m_replayed);
    // Once dropped, observer() returns null, so a second takeOver passes nothing on.
    m_replayed.reset();
}

} // namespace vantor
