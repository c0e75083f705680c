#pragma once

class QWidget;

namespace vantor::gui {

// The contents of the five pages of the work area, each built into its page's panel
// (`Panel2`, `Panel6` … `Panel9`) in that panel's coordinates.
void buildMimic(QWidget *panel2);
void buildRecipePage(QWidget *panel6);
void buildCalibrationPage(QWidget *panel7);
void buildOvenPage(QWidget *panel8);
void buildManualPage(QWidget *panel9);

} // namespace vantor::gui
