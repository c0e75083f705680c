#pragma once

#include "controls.h"

#include <array>
#include <map>
#include <string>

namespace vantor {

using C = Color;

// What the mimic shows of the plant. The mimic writes it; the plant simulation, the
// sequencer and the oven line read some lamps and element colours as the plant's state.
struct MimicControls
{
    // Input lamps, one per bit of the input word, bit 0 first.
    std::array<LedControl *, 16> inputLeds;
    // Gate command arrows, one per bit of the gate word: close and open the scale gate,
    // close and open the mixer gate.
    std::array<LedControl *, 4> gateArrows;
    // Feed pipes, one per output bit 0 to 5: pre-bunker feeds, then the four bin feeders.
    std::array<PipeControl *, 6> feedPipes;
    PipeControl &iTRN; // conveyor
    MotorControl &iMIX; // fan and blades; its background belongs to the batch display
    Panel &Panel3; // the mixer's frame, red on a motor fault
    LedControl &iLAOK; // air
    SevenSegmentControl &iSSV; // conveyor speed
    SevenSegmentControl &iSST; // oven temperature

    LedControl &iL1DL = *inputLeds[0];
    LedControl &iL1DH = *inputLeds[1];
    LedControl &iL2DL = *inputLeds[2];
    LedControl &iL2DH = *inputLeds[3];
    LedControl &iL1H = *inputLeds[5];
    LedControl &iL2H = *inputLeds[7];
    LedControl &iLWC = *inputLeds[10];
    LedControl &iLWO = *inputLeds[11];
    LedControl &iLMC = *inputLeds[12];
    LedControl &iLMO = *inputLeds[13];
    LedControl &iLLMIX = *inputLeds[14];
    LedControl &iLFE = *inputLeds[15];
    LedControl &iLCLW = *gateArrows[0];
    LedControl &iLOLW = *gateArrows[1];
    LedControl &iLCLM = *gateArrows[2];
    LedControl &iLOLM = *gateArrows[3];
    PipeControl &iP1D = *feedPipes[0];
    PipeControl &iP2D = *feedPipes[1];
    // Bin n's empty lamp (iL1L … iL4L) and feeder pipe (iP1 … iP4), n from 1.
    LedControl &binEmptyLed(int n) const { return *inputLeds[binEmptyBits[n - 1]]; }
    PipeControl &binPipe(int n) const { return *feedPipes[static_cast<std::size_t>(n) + 1]; }

private:
    static constexpr int binEmptyBits[4] = {4, 6, 8, 9};
};

// The run's figures on the mimic, copied from the batch state after every event.
struct BatchDisplayControls
{
    Panel &LWork;
    SevenSegmentControl &LZW;
    SevenSegmentControl &LZM;
    SevenSegmentControl &LZCnt;
    Panel &Panel21;
    Panel &Panel22;
    std::array<SevenSegmentControl *, 4> binWeights; // iSSW1 … iSSW4
    SevenSegmentControl &iSSWG;
    LedBarControl &iWG;
    SevenSegmentControl &iSSM;
    MotorControl &iMIX; // background only: olive while the mixer holds a batch
};

// The five mode switches and the page control they keep in step.
struct ModeSwitchControls
{
    std::array<Switch *, 5> switches; // iSL1 … iSL5
    PageControl &PageControl1;
};

struct RecipeBrowserControls
{
    Rocker3WayControl &iSwitchRocker3Way1;
    ColorButtonControl &dxfColorButton8; // "ВЫБРАТЬ"
    ColorButtonControl &dxfCB9; // "ДОБАВИТЬ"; enabled by the recipe lock
    ColorButtonControl &dxfCB10; // "ИЗМЕНИТЬ"; enabled by the recipe lock
    ColorButtonControl &dxfCB11; // "УДАЛИТЬ"; enabled by the recipe lock
    Grid &DBGrid1;
};

struct CalibrationControls
{
    ColorButtonControl &dxfColorButton5; // zero capture; enabled by the calibration lock
    ColorButtonControl &dxfColorButton6; // reference capture; enabled by the calibration lock
    ColorButtonControl &dxfColorButton7; // reference value; enabled by the calibration lock
    LedControl &iLRWNull;
    LedControl &iLRWEtal;
    SevenSegmentControl &iSSet;
    ColorButtonControl &dxfBNull; // zero on the control page
};

struct OvenLineControls
{
    Switch &iSR1; // "ПОДГОТОВКА"
    std::array<Label *, 7> setPointButtons; // Button2 … Button8
    std::array<SevenSegmentControl *, 7> setPointDisplays; // iTemp0 … iTemp6
};

struct ManualControls
{
    Panel &Panel9;
    Switch &iSRTR;
    Switch &iSRB1D;
    Switch &iSRB2D;
    Switch &iSRMIX;
    std::array<Switch *, 4> binFeeders; // iSRB1 … iSRB4
    Switch &iSRWO;
    Switch &iSRWC;
    Switch &iSRMO;
    Switch &iSRMC;
    SevenSegmentControl &iSGH; // weight
};

struct SequencerControls
{
    std::array<Label *, 4> binEmptyLabels; // "ПУСТ!" under bins 1 to 4
};

// The control model of the main window: every control that the logic reads or writes,
// with its layout name and design state. Members are declared parent before child.
struct MainForm
{
    MainForm();

    Control form1{"Form1"};
    Panel Panel19{"Panel19", &form1, C::clMenuHighlight, "ЭМУЛЯТОР"};
    // The trainer's marker in the title band while the station's time stands still. No
    // control of the operator's: outside the window's tree, no touch or script names it.
    Label TrainerPause{"TrainerPause", nullptr, "ПАУЗА ТРЕНАЖЁРА"};
    PageControl PageControl1{"PageControl1", &form1};
    TabSheet TabSheet1{"TabSheet1", &PageControl1, 0, "  ПРОИЗВОДСТВО  "};
    TabSheet TabSheet2{"TabSheet2", &PageControl1, 1, "  БАЗА РЕЦЕПТОВ  "};
    TabSheet TabSheet3{"TabSheet3", &PageControl1, 2, "  КАЛИБРОВКА  "};
    TabSheet TabSheet4{"TabSheet4", &PageControl1, 3, "  РЕЖИМ ПЕЧИ  "};
    TabSheet TabSheet5{"TabSheet5", &PageControl1, 4, "  КОНТРОЛЬ  "};

    // Control panel.
    Panel Panel1{"Panel1", &form1, C::clSilver};
    Panel dxfGroupBox1{"dxfGroupBox1", &Panel1, C::clSilver, "  ПАНЕЛЬ УПРАВЛЕНИЯ  "};
    Label iLabel15{"iLabel15", &dxfGroupBox1, "ПОДГОТОВКА"};
    Switch iSR1{"iSR1", &dxfGroupBox1};
    Panel Panel5{"Panel5", &dxfGroupBox1, C::clSilver};
    Switch iSL1{"iSL1", &Panel5, true, "ПРОИЗВОДСТВО", true};
    Switch iSL2{"iSL2", &Panel5, false, "БАЗА РЕЦЕПТОВ", true};
    Switch iSL3{"iSL3", &Panel5, false, "КАЛИБРОВКА", true};
    Switch iSL4{"iSL4", &Panel5, false, "РЕЖИМ ПЕЧИ", true};
    Switch iSL5{"iSL5", &Panel5, false, "КОНТРОЛЬ", true};
    ColorButtonControl StartB{"StartB", &dxfGroupBox1, C::clGreen, {"СТАРТ"}};
    ColorButtonControl OFFButton{"OFFButton", &dxfGroupBox1, C::clNavy, {"ВЫКЛЮЧИТЬ"}};
    Panel Panel20{"Panel20", &form1, C::clNavy};

    // Mimic (tab 0).
    Panel Panel2{"Panel2", &TabSheet1, C::clTeal};
    PipeControl iTRN{"iTRN", &Panel2, C::clGray};
    SevenSegmentControl iSSV{"iSSV", &Panel2, 3, false, true};
    LedControl iLAOK{"iLAOK", &Panel2, C::clLime, true};
    SevenSegmentControl iSST{"iSST", &Panel2, 3, false, true};
    LedControl iL1DH{"iL1DH", &Panel2, C::clRed};
    LedControl iL1DL{"iL1DL", &Panel2};
    LedControl iL2DH{"iL2DH", &Panel2, C::clRed};
    LedControl iL2DL{"iL2DL", &Panel2};
    PipeControl iP1D{"iP1D", &Panel2, C::clGreen};
    PipeControl iP2D{"iP2D", &Panel2, C::clGreen};
    LedControl iL1H{"iL1H", &Panel2};
    LedControl iL1L{"iL1L", &Panel2, C::clRed};
    LedControl iL2H{"iL2H", &Panel2};
    LedControl iL2L{"iL2L", &Panel2, C::clRed};
    LedControl iL3L{"iL3L", &Panel2, C::clRed};
    LedControl iL4L{"iL4L", &Panel2, C::clRed};
    PipeControl iP1{"iP1", &Panel2, C::clGreen};
    PipeControl iP2{"iP2", &Panel2, C::clGreen};
    PipeControl iP3{"iP3", &Panel2, C::clGreen};
    PipeControl iP4{"iP4", &Panel2, C::clGreen};
    LedBarControl iWG{"iWG", &Panel2};
    SevenSegmentControl iSSWG{"iSSWG", &Panel2, 4};
    SevenSegmentControl iSSW1{"iSSW1", &Panel2, 3};
    SevenSegmentControl iSSW2{"iSSW2", &Panel2, 3};
    SevenSegmentControl iSSW3{"iSSW3", &Panel2, 3};
    SevenSegmentControl iSSW4{"iSSW4", &Panel2, 3};
    LedControl iLWC{"iLWC", &Panel2, C::clLime, true};
    LedControl iLWO{"iLWO", &Panel2, C::clRed};
    LedControl iLCLW{"iLCLW", &Panel2};
    LedControl iLOLW{"iLOLW", &Panel2, C::clRed};
    Panel Panel3{"Panel3", &Panel2, C::clNavy};
    MotorControl iMIX{"iMIX", &Panel3};
    SevenSegmentControl iSSM{"iSSM", &Panel2, 3};
    LedControl iLLMIX{"iLLMIX", &Panel2};
    Label Button1{"Button1", &Panel2, "Открыть"};
    Label Button9{"Button9", &Panel2, "Закрыть"};
    LedControl iLMC{"iLMC", &Panel2, C::clLime, true};
    LedControl iLMO{"iLMO", &Panel2, C::clRed};
    LedControl iLCLM{"iLCLM", &Panel2};
    LedControl iLOLM{"iLOLM", &Panel2, C::clRed};
    LedControl iLFE{"iLFE", &Panel2, C::clRed};
    Label iLabel1b{"iLabel1b", &Panel2};
    Label iLabel2b{"iLabel2b", &Panel2};
    Label iLabel3b{"iLabel3b", &Panel2};
    Label iLabel4b{"iLabel4b", &Panel2};
    Panel Panel4{"Panel4", &Panel2, C::clSilver};
    Panel LWork{"LWork", &Panel4, C::clBlack};
    SevenSegmentControl LZW{"LZW", &Panel4, 2};
    Panel Panel21{"Panel21", &Panel4, C::clBlack};
    SevenSegmentControl LZM{"LZM", &Panel4, 2};
    Panel Panel22{"Panel22", &Panel4, C::clBlack};
    SevenSegmentControl LZCnt{"LZCnt", &Panel4, 2};

    // Recipe browser (tab 1).
    Panel Panel6{"Panel6", &TabSheet2, C::clSilver};
    Grid DBGrid1{"DBGrid1", &Panel6};
    Rocker3WayControl iSwitchRocker3Way1{"iSwitchRocker3Way1", &Panel6};
    ColorButtonControl dxfCB12{"dxfCB12", &Panel6, C::clRed, {"ДОСТУП"}};
    ColorButtonControl dxfColorButton8{"dxfColorButton8", &Panel6, C::clTeal, {"ВЫБРАТЬ"}};
    ColorButtonControl dxfCB11{"dxfCB11", &Panel6, C::clGray, {"УДАЛИТЬ"}};
    ColorButtonControl dxfCB10{"dxfCB10", &Panel6, C::clGray, {"ИЗМЕНИТЬ"}};
    ColorButtonControl dxfCB9{"dxfCB9", &Panel6, C::clGray, {"ДОБАВИТЬ"}};

    // Calibration (tab 2).
    Panel Panel7{"Panel7", &TabSheet3, C::clSilver};
    Panel dxfGroupBox4{"dxfGroupBox4", &Panel7, C::clSilver, "  НУЛЕВОЙ ВЕС  "};
    ColorButtonControl dxfColorButton5{"dxfColorButton5", &dxfGroupBox4, C::clTeal, {">0<"}};
    LedControl iLRWNull{"iLRWNull", &dxfGroupBox4};
    Panel dxfGroupBox5{"dxfGroupBox5", &Panel7, C::clSilver, "  ЭТАЛОННЫЙ ВЕС  "};
    ColorButtonControl dxfColorButton6{"dxfColorButton6", &dxfGroupBox5, C::clTeal, {"<+>"}};
    LedControl iLRWEtal{"iLRWEtal", &dxfGroupBox5};
    Panel dxfGroupBox6{"dxfGroupBox6", &Panel7, C::clSilver, "  ЭТАЛОННЫЙ ВЕС "};
    SevenSegmentControl iSSet{"iSSet", &dxfGroupBox6, 4};
    ColorButtonControl dxfColorButton7{"dxfColorButton7", &dxfGroupBox6, C::clTeal, {"ИЗМЕНИТЬ"}};
    ColorButtonControl dxfColorButton1{"dxfColorButton1", &Panel7, C::clRed, {"ДОСТУП"}};

    // Oven set points (tab 3).
    Panel Panel8{"Panel8", &TabSheet4, C::clSilver};
    SevenSegmentControl iTemp0{"iTemp0", &Panel8, 3};
    SevenSegmentControl iTemp1{"iTemp1", &Panel8, 3};
    SevenSegmentControl iTemp2{"iTemp2", &Panel8, 3};
    SevenSegmentControl iTemp3{"iTemp3", &Panel8, 3};
    SevenSegmentControl iTemp4{"iTemp4", &Panel8, 3};
    SevenSegmentControl iTemp5{"iTemp5", &Panel8, 3};
    SevenSegmentControl iTemp6{"iTemp6", &Panel8, 3};
    Label Button2{"Button2", &Panel8, "ИЗМЕНИТЬ"};
    Label Button3{"Button3", &Panel8, "ИЗМЕНИТЬ"};
    Label Button4{"Button4", &Panel8, "ИЗМЕНИТЬ"};
    Label Button5{"Button5", &Panel8, "ИЗМЕНИТЬ"};
    Label Button6{"Button6", &Panel8, "ИЗМЕНИТЬ"};
    Label Button7{"Button7", &Panel8, "ИЗМЕНИТЬ"};
    Label Button8{"Button8", &Panel8, "ИЗМЕНИТЬ"};

    // Manual control (tab 4).
    Panel Panel9{"Panel9", &TabSheet5, C::clSilver};
    SevenSegmentControl iSGH{"iSGH", &Panel9, 4, true};
    ColorButtonControl dxfBNull{"dxfBNull", &Panel9, C::clWhite, {">0<"}};
    Switch iSRTR{"iSRTR", &Panel9};
    Switch iSRB1D{"iSRB1D", &Panel9};
    Switch iSRB2D{"iSRB2D", &Panel9};
    Switch iSRMIX{"iSRMIX", &Panel9};
    Switch iSRB1{"iSRB1", &Panel9};
    Switch iSRB2{"iSRB2", &Panel9};
    Switch iSRB3{"iSRB3", &Panel9};
    Switch iSRB4{"iSRB4", &Panel9};
    Switch iSRWO{"iSRWO", &Panel9};
    Switch iSRWC{"iSRWC", &Panel9};
    Switch iSRMO{"iSRMO", &Panel9};
    Switch iSRMC{"iSRMC", &Panel9};

    // The controls each subsystem writes, grouped by owner (docs/controls.md has the whole
    // glossary). A subsystem gets its own group and read-only views of what it reads.
    MimicControls mimic{
        {&iL1DL, &iL1DH, &iL2DL, &iL2DH, &iL1L, &iL1H, &iL2L, &iL2H, &iL3L, &iL4L, &iLWC, &iLWO,
         &iLMC, &iLMO, &iLLMIX, &iLFE},
        {&iLCLW, &iLOLW, &iLCLM, &iLOLM},
        {&iP1D, &iP2D, &iP1, &iP2, &iP3, &iP4},
        iTRN,
        iMIX,
        Panel3,
        iLAOK,
        iSSV,
        iSST,
    };
    BatchDisplayControls batchDisplay{
        LWork, LZW, LZM,  LZCnt, Panel21, Panel22, {&iSSW1, &iSSW2, &iSSW3, &iSSW4},
        iSSWG, iWG, iSSM, iMIX,
    };
    ModeSwitchControls modeSwitches{{&iSL1, &iSL2, &iSL3, &iSL4, &iSL5}, PageControl1};
    RecipeBrowserControls recipeBrowser{
        iSwitchRocker3Way1, dxfColorButton8, dxfCB9, dxfCB10, dxfCB11, DBGrid1};
    CalibrationControls calibration{dxfColorButton5, dxfColorButton6, dxfColorButton7, iLRWNull,
                                    iLRWEtal,        iSSet,           dxfBNull};
    OvenLineControls ovenLine{
        iSR1,
        {&Button2, &Button3, &Button4, &Button5, &Button6, &Button7, &Button8},
        {&iTemp0, &iTemp1, &iTemp2, &iTemp3, &iTemp4, &iTemp5, &iTemp6},
    };
    ManualControls manual{Panel9, iSRTR, iSRB1D, iSRB2D, iSRMIX, {&iSRB1, &iSRB2, &iSRB3, &iSRB4},
                          iSRWO,  iSRWC, iSRMO,  iSRMC,  iSGH};
    SequencerControls sequencer{{&iLabel1b, &iLabel2b, &iLabel3b, &iLabel4b}};
};

// Every control below `root`, keyed by name. The controls of a window other than the
// main window carry the window's name in front ("Form2.Button51").
void indexControls(Control &root, const std::string &prefix, std::map<std::string, Control *> &out);
void indexWindow(Control &window, std::map<std::string, Control *> &out);

} // namespace vantor
