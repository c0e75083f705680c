/*
 * Puts the run's figures on the mimic. The constructor pairs each run field that names a display
 * with that control, looked up among a fixed set of controls and the bin weight displays, and
 * throws if the pairing fails. show then fills a fresh record from the live run, writes each
 * paired field as text or as a number, and afterwards sets the counters, the scale total and the
 * mixer colour straight from the batch state.
 */
#include "batch_display.h"

#include "../main_form.h"
#include "batch_state.h"
#include "run_record.h"

#include <map>
#include <stdexcept>

namespace vantor {

BatchDisplay::BatchDisplay(BatchDisplayControls &controls)
    : m_c(controls)
{
    std::map<std::string, Control *> own = {
        {"LWork", &m_c.LWork},     {"LZW", &m_c.LZW},         {"LZM", &m_c.LZM},
        {"Panel21", &m_c.Panel21}, {"Panel22", &m_c.Panel22}, {"iSSM", &m_c.iSSM},
    };
    // Bin weight displays are keyed by their own names; one that shares a name with an earlier
    // entry replaces it.
    for (SevenSegmentControl *d : m_c.binWeights)
        own[d->name()] = d;
    for (const RunField &f : runFields()) {
        if (!f.shownBy)
            continue;
        const auto it = own.find(f.shownBy);
        // The casts decide the kind: a Panel becomes a text target, a SevenSegmentControl a number
        // target, and a name not found gives both null.
        Shown shown{&f, dynamic_cast<SevenSegmentControl *>(it == own.end() ? nullptr : it->second),
                    dynamic_cast<Panel *>(it == own.end() ? nullptr : it->second)};
        // A text field needs a Panel and any other field a seven-segment display; a missing or
        // mismatched control throws while the display is built.
        if (f.kind == RunField::Kind::text ? !shown.text : !shown.number)
            throw std::logic_error(std::string("no display ") + f.shownBy + " for " + f.key);
        m_shown.push_back(shown);
    }
}

void BatchDisplay::show(const LiveRun &live)
{
    // Each call fills a new record, field by field in runFields() order, and reads every value
    // back from it.
    RunRecord now;
    for (const Shown &s : m_shown) {
        s.field->collect(now, live);
        if (s.text)
            s.text->caption = s.field->text(now);
        else
            s.number->value = s.field->number(now);
    }
    const BatchState &b = live.batch;
    m_c.LZCnt.value = b.BatchCount;
    m_c.iSSWG.value = b.ScaleTotal;
    m_c.iWG.position = b.ScaleTotal;
    m_c.iMIX.backGroundColor = b.MixerHoldsBatch ? Color::clOlive : Color::clSilver;
}

} // namespace vantor
