#include "run_buttons.h"

#include "../main_form.h"

namespace vantor {

void showStartLook(MainForm &form)
{
    form.OFFButton.enabled = true;
    form.OFFButton.color = Color::clNavy;
    form.StartB.color = Color::clGreen;
    form.StartB.setCaption("СТАРТ");
}

void showStopLook(MainForm &form)
{
    form.OFFButton.enabled = false;
    form.OFFButton.color = Color::clGray;
    form.StartB.color = Color::clRed;
    form.StartB.setCaption("СТОП");
}

} // namespace vantor
