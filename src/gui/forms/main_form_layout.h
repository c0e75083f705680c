#pragma once

class QWidget;

namespace vantor::gui {

// Builds the widgets of the main form inside `window`: every region and control at its
// layout position, named after its control, with its fixed looks (fonts, bevels, indicator
// colours). What the control model owns (captions, colours, states) is left to the
// projection. Returns the form's content widget, "Form1".
QWidget *buildMainForm(QWidget *window);

} // namespace vantor::gui
