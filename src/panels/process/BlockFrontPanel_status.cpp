// The front panel drawn from the model: its block's status lines and the preset lists the table lines offer,
// as the instrument's replies announce them.
#include "panels/process/BlockFrontPanel.h"
#include "core/utils.h"
#include "link/link.h"
#include "panels/process/front_panel_rules.h"
#include "platform/formats.h"
#include "platform/ui.h"

#include <stdexcept>

using namespace frontpanel;

// ---- status lines

void BlockFrontPanel::Show(const InstrumentEvent& e)
{
    if (e.kind == InstrumentEvent::TablePreset)
        return ShowPreset(e.row, e.time);
    if (e.kind == InstrumentEvent::PresetsCleared)
        return ClearLists();
    // Block 1 shows the temperature of the previous reply on every "t = " line, whichever block it is.
    if (e.kind == InstrumentEvent::BlockActualTemp && block_ == 0)
        IdleDisplayRefresh();
    if (e.block != block_ + 1)
        return; // another block's line
    const BlockStatus& s = session_.blockStatus()[size_t(block_)];
    switch (e.kind) {
    case InstrumentEvent::BlockState: showState(s.state); break;
    case InstrumentEvent::BlockError: showError(s.error); break;
    case InstrumentEvent::BlockSetTempCode: showSetTempCode(s.setTempCode); break;
    case InstrumentEvent::BlockSetTimeCode: showSetTimeCode(s.setTimeCode); break;
    case InstrumentEvent::BlockActualTemp: showActualTemp(s); break;
    case InstrumentEvent::BlockClock: showClock(s.clock); break;
    default: break;
    }
}

void BlockFrontPanel::showState(int v)
{
    PreviousBlockState_ = State();
    state().State = v;
    if (v <= 3)
        statusLine_.ShowBlockState(block_, QString::number(v));
    if (block_ == 1)
        IdleDisplayRefresh();
}

void BlockFrontPanel::showError(const QString& n)
{
    if (n == QLatin1String("0")) {
        // The error display stays until the panel replaces it; the keys come back.
        if (keysLockedByError_) {
            keysLockedByError_ = false;
            setKeysEnabled();
        }
        return;
    }
    if (n == QLatin1String("4")) {
        setTempDisplay(Error4);
        setTimeDisplay(Error4Time);
        return;
    }
    setTempDisplay("Er " + n);
    setTimeDisplay(Blank);
    timTempM.setEnabled(true);
    keysLockedByError_ = true;
    setKeysEnabled();
}

bool BlockFrontPanel::SelectByCode(PresetList& list, const QString& code)
{
    const int before = list.selected;
    list.selected = int(list.codes.indexOf(code));
    return list.selected != before;
}

void BlockFrontPanel::showSetTempCode(const QString& code)
{
    reportedTempCode_ = fmt::strToInt(code);
    if (tempDisplay().contains("Er") || !running() || timTemp.Enabled() || TempKeyHeld_)
        return;
    const bool moved = SelectByCode(temps_, code);
    // A code the presets lack: the chart draws no set line and takes the axes of an unknown set temperature.
    state().TempKnown = temps_.hasSelection();
    if (temps_.hasSelection()) {
        setTempDisplay(temps_.selectedText() + Unit);
        state().LastTemp = temps_.selectedText();
    }
    if (moved)
        RestartChartFromInstrument();
}

void BlockFrontPanel::RestartChartFromInstrument()
{
    // Never while the block is off-line, where the chart may hold a curve loaded from a file, nor while the
    // display shows no set temperature ("HigH", blank, an error).
    if (curveState().Offline)
        return;
    const QString d = DisplayText_;
    if (d == TooHot || d.trimmed() == Blank || d.trimmed().left(2) == QLatin1String("Er"))
        return;
    curve_.StartBlockChart();
}

void BlockFrontPanel::showSetTimeCode(const QString& code)
{
    reportedTimeCode_ = fmt::strToInt(code);
    if (running() && !timCzas.Enabled() && !timStop.Enabled()) {
        const bool moved = SelectByCode(times_, code);
        if (times_.hasSelection()) {
            setTimeDisplay(times_.selectedText());
            state().LastTime = times_.selectedText();
        }
        // A changed set time starts a new curve; so does a process that has just started, with the axes of
        // the set time this line has just given.
        if (moved)
            RestartChartFromInstrument();
        if (PreviousBlockState_ == 0 || PreviousBlockState_ == 3)
            RestartChartFromInstrument();
    } else if (State() == 3 && !timTemp.Enabled() && !timCzas.Enabled()) {
        setTimeDisplay(End);
    } else if (PreviousBlockState_ == 3 && State() == 0 && timeDisplay() == End) {
        setTimeDisplay(Blank);
    }
}

void BlockFrontPanel::IdleDisplayRefresh()
{
    if (tempDisplay().contains("Er"))
        return;
    if (!idle() || timTemp.Enabled() || timCzas.Enabled())
        return;
    setTempDisplay(ActualTempDisplay(ActualTemp_));
    if (timeDisplay() != End)
        setTimeDisplay(Blank);
}

void BlockFrontPanel::showActualTemp(const BlockStatus& s)
{
    if (!s.actualTempValue) {
        ActualTemp_ = 0.0; // stops the sampling until a valid temperature comes
        return;
    }
    ActualTemp_ = *s.actualTempValue;
    lab_p_tempAkt->setText(s.actualTemp);
    statusLine_.ShowBlockTemp(block_, s.actualTemp);
}

void BlockFrontPanel::showClock(const QString& clock)
{
    if (!(ActualTemp_ > 0.0))
        return;
    if (clock != QLatin1String("00.00")) {
        curve_.ClockLineSample(true, false, false, ActualTemp_);
        if (State() == 2 && !timStop.Enabled())
            setTimeDisplay(ClockDisplay(clock));
        return;
    }
    const bool ended = PreviousBlockState_ == 2 && (State() == 0 || State() == 3);
    if (ended && timeDisplay() != Blank)
        setTimeDisplay(End);
    curve_.ClockLineSample(false, ended, ended && State() == 3, ActualTemp_);
}

// ---- preset lists

void BlockFrontPanel::ClearLists()
{
    temps_.clear();
    times_.clear();
}

void BlockFrontPanel::AddTemperaturePreset(const QString& item, const QString& code) { temps_.add(item, code, true); }
void BlockFrontPanel::AddTimePreset(const QString& item, const QString& code) { times_.add(item, code, false); }

void BlockFrontPanel::ShowPreset(int row, bool time)
{
    const std::optional<table::TableLine>& line = session_.tableLine(time, row);
    if (!line)
        return;
    const QString code = QString::number(line->row);
    if (time) {
        if (!line->value.isEmpty())
            AddTimePreset(line->value, code);
        ReselectLastTime();
    } else {
        if (!line->value.isEmpty())
            AddTemperaturePreset(line->value, code);
        ReselectLastTemperature();
    }
}

void BlockFrontPanel::ReselectLastTemperature()
{
    const int at = int(temps_.items.indexOf(state().LastTemp));
    // A choice on the displays is left alone: the table line only adds a preset to choose from.
    const bool choosing = timTemp.Enabled() || timCzas.Enabled();
    if (at >= 0 && !choosing && (tempDisplay() == Blank || at != temps_.selected))
        temps_.selected = at;
    if (tempDisplay().trimmed().isEmpty())
        spb_tempClick(Key::Temp);
}

void BlockFrontPanel::ReselectLastTime()
{
    if (!times_.hasSelection())
        times_.select(state().LastTime);
    if (timeDisplay().trimmed().isEmpty())
        spb_czasClick(Key::Time);
}

