#pragma once

class QWidget;

namespace vantor::gui {

// The frames that appear over the main form, each built inside `window` as a hidden
// widget named after its window ("Form2" …), with every control at its layout place in the
// frame's client coordinates. Where the frame stands and whether it shows is the
// projection's business.
QWidget *buildKeyboard(QWidget *window);
QWidget *buildRecipeEditor(QWidget *window);
QWidget *buildRecipeWarning(QWidget *window);
QWidget *buildResumeOffer(QWidget *window);

} // namespace vantor::gui
