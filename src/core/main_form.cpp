/*
 * Builds the name-to-control index used to find controls by layout name, and sets the parts of the
 * main window's design state that the member initializers leave out.
 */
#include "main_form.h"

namespace vantor {

void indexControls(Control &root, const std::string &prefix, std::map<std::string, Control *> &out)
{
    // A duplicate name overwrites the earlier entry, and the prefix stays the same at every depth.
    out[prefix + root.name()] = &root;
    for (Control *child : root.children())
        indexControls(*child, prefix, out);
}

void indexWindow(Control &window, std::map<std::string, Control *> &out)
{
    out[window.name()] = &window;
    for (Control *child : window.children())
        indexControls(*child, window.name() + ".", out);
}

MainForm::MainForm()
{
    iSL1.enabled = false;
    TrainerPause.visible = false;
    for (ColorButtonControl *b : {&dxfCB11, &dxfCB10, &dxfCB9})
        b->enabled = false;
    // Seven steps, each five degrees apart.
    const int designSetPoints[7] = {65, 70, 75, 80, 85, 90, 95};
    for (std::size_t i = 0; i < 7; ++i)
        ovenLine.setPointDisplays[i]->value = designSetPoints[i];
}

} // namespace vantor
