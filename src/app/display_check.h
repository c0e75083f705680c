#pragma once

#include <QApplication>

// Qt aborts when it finds no screen to open. A person who starts the panel by hand is told
// in one line what to do instead, and the program ends with status 2: when the panel would
// go to X11 and DISPLAY is not set, or when the display named cannot be opened. Asked only
// for its help, the program gets it without a display. Qt's messages while the display is
// opened are held, and passed on once it stands.
QApplication openPanelApplication(int &argc, char **argv);
