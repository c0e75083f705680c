#pragma once

namespace vantor {

class ColorButtonControl;

// The start and OFF buttons show the run: green "СТАРТ" with the OFF button usable when
// no run produces, red "СТОП" with the OFF button greyed out while one does.
class RunButtons
{
public:
    RunButtons(ColorButtonControl &StartB, ColorButtonControl &OFFButton)
        : m_start(StartB)
        , m_off(OFFButton)
    {
    }

    void showStartLook();
    void showStopLook();
    // The start button's colour is read back where the behaviour asks what it shows.
    bool showsStart() const;
    bool showsStop() const;

private:
    ColorButtonControl &m_start;
    ColorButtonControl &m_off;
};

} // namespace vantor
