#pragma once

#include "record_keeper.h"

#include <memory>
#include <vector>

namespace vantor {

class StationObserver;

// The records of a station rebuilt by replaying the session's journal (a backtrack, a
// snapshot load): the replay's stations are observed by a keeper of their own, and when the
// session takes the rebuilt station its rows become the live way's. Without records to keep
// (no subscriber of the session keeps them) there is nothing to do.
class RebuiltRecords
{
public:
    RebuiltRecords() = default;
    // `subscribers`: the session's, of which one may be the keeper of its records.
    explicit RebuiltRecords(const std::vector<StationObserver *> &subscribers);

    // For the replay's stations.
    StationObserver *observer() const { return m_replayed.get(); }
    // The session has taken the rebuilt station.
    void takeOver();

private:
    RecordKeeper *m_live = nullptr;
    std::unique_ptr<RecordKeeper> m_replayed;
};

} // namespace vantor
