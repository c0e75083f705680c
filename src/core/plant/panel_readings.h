#pragma once

#include "../main_form.h"

namespace vantor {

// What the panel shows of the plant where it differs from the plant's own words, for those
// who serve the plant to others (the console, Modbus): they agree with the trainee's panel.

// The air lamp. A fresh plant's fault word is all clear, its air bit reading "lost", while
// the lamp starts green and follows the word only once the word changes.
inline bool airLampShowsAir(const MainForm &form)
{
    return form.iLAOK.activeColor != Color::clRed;
}

// The scale's weight as a person reads it: the panel's "ВЕС" display, the batch weighed
// so far. Wherever a page, a chart or a client says "scale weight", it is this.
inline int scaleWeightShown(const MainForm &form)
{
    return form.iSSWG.value;
}

// The conveyor speed display "V %": its percent while lit, 0 while dark.
inline int speedDisplayed(const MainForm &form)
{
    return form.iSSV.powerOff ? 0 : form.iSSV.value;
}

} // namespace vantor
