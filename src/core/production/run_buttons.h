#pragma once

namespace vantor {

struct MainForm;

// The start and OFF buttons show the run: green "СТАРТ" with the OFF button usable when
// no run produces, red "СТОП" with the OFF button greyed out while one does.
void showStartLook(MainForm &form);
void showStopLook(MainForm &form);

} // namespace vantor
