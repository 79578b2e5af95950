#pragma once
// A heating block's copy of the instrument's front panel: a temperature and a time display, the temperature,
// time and OK keys, the hidden preset lists, the choice, stop-confirm and blink timers, and what the block's
// status lines show on it. One class, one instance per block (index 0 is block 1), built into the block's
// process panel as a strip beside its chart; the chart is reached only through BlockCurve.
// BlockFrontPanel.cpp: the form, keys, start and stop, timers; BlockFrontPanel_status.cpp: what the model's
// status lines and table lines draw on it.
#include "core/language.h"
#include "panels/process/block_curve.h"
#include "panels/process/front_panel_rules.h"
#include "panels/shared/curve_displays.h"
#include "panels/shared/session.h"
#include "panels/shared/status_line.h"
#include "platform/controls.h"
#include "platform/timer.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <functional>
#include <optional>

class Link;

// A hidden list box of the panel: the items as shown, with the instrument's code of each beside it.
struct PresetList {
    QStringList items;
    QStringList codes;
    int selected = -1; // none
    bool hasSelection() const { return selected >= 0 && selected < items.size(); }
    QString selectedText() const { return hasSelection() ? items[selected] : QString(); }
    void clear() { items.clear(), codes.clear(), selected = -1; }
    // Selects text when the list holds it; false (selection unchanged) otherwise.
    bool select(const QString& text);
    // Next item; none -> the first, after the last the first again; nothing when empty.
    void advance();
    // Appends an item with its code and sorts (by number or as text), the selection staying on its item.
    void add(const QString& item, const QString& code, bool numeric);
};

class BlockFrontPanel : public BlockOfflineBox {
public:
    // Who pressed a key: the panel's own keys, or the table replies pressing one of them.
    enum class Key { Temp, Time, Ok };

    struct Widgets {
        QWidget* container = nullptr; // the block's process panel
        QGroupBox* frame = nullptr;   // the block's frame with its caption; made here when the form has none
        CheckBox* offline = nullptr;  // the block's Off-Line box
    };
    // The block's state digit and temperature also go to the status line.
    BlockFrontPanel(int block, Widgets widgets, Session& session, Link& link, BlockCurve& curve,
                    const TextSource& texts, StatusLine& statusLine);

    int block() const { return block_; }

    // ---- keys (one handler per key serves both blocks in the program; here each panel has its own)
    void spb_tempClick(Key sender);
    void spb_czasClick(Key sender);
    void spb_okClick();
    void spb_tempMouseDown();
    void spb_tempMouseUp();
    bool IsBlockError4() const;
    void SelectLastTemperature();

    // ---- timers
    void timTempTimer();
    void timCzasTimer();
    void timStopTimer();
    void timTempMTimer();
    void timCzasMTimer();
    // The live blink of a heating-up block: the white phase starts and ends.
    void LiveBlinkWhite();
    void LiveBlinkNormal();

    // ---- the block's Off-Line box: the front panel's part of its handler (the Off-Line switches run it):
    // the displays and keys off while the box is ticked.
    void chb_offClick() override;

    // ---- preset lists, filled from the table lines as the model announces them
    void ClearLists();
    void AddTemperaturePreset(const QString& item, const QString& code);
    void AddTimePreset(const QString& item, const QString& code);
    // After a table line: the last started value selected again, and an empty display recalls it.
    void ReselectLastTemperature();
    void ReselectLastTime();

    // The link is lost: the windows and blinks stop, the displays blank, the lists lose their selection, the
    // last temperature and the reported codes go.
    void BlankDisplays();
    // A new identification: the codes an earlier instrument reported go.
    void ForgetReportedCodes();

    // ---- state as tests and the other areas read it
    const PresetList& temperatures() const { return temps_; }
    const PresetList& times() const { return times_; }
    const QString& DisplayText() const { return DisplayText_; }
    double ActualTemp() const { return ActualTemp_; }
    bool TempKeyHeld() const { return TempKeyHeld_; }
    TColor tempFont() const { return tempFont_; }
    TColor timeFont() const { return timeFont_; }

    // Widgets, named as in the form with the block's number.
    QGroupBox* frame = nullptr;
    QLineEdit *edi_p_temp = nullptr, *edi_p_czas = nullptr;
    QToolButton *spb_temp = nullptr, *spb_czas = nullptr, *spb_ok = nullptr;
    QLabel* lab_p_tempAkt = nullptr;
    CheckBox* chb_off = nullptr;

    Timer timTemp, timCzas, timStop, timTempM, timCzasM;

private:
    BlockState& state() { return session_.blocks[size_t(block_)]; }
    int State() const { return session_.blocks[size_t(block_)].State; }
    bool idle() const { return State() == 0 || State() == 3; }
    bool running() const { return State() == 1 || State() == 2; }
    CurveState& curveState() { return session_.curve(block_ == 0 ? Curve::B1 : Curve::B2); }

    // The block's status lines as the model announces them; block 1 also refreshes its idle display on every
    // "t = " line.
    void Show(const InstrumentEvent& e);
    void showState(int state);
    void showError(const QString& error);
    void showSetTempCode(const QString& code);
    void showSetTimeCode(const QString& code);
    void showActualTemp(const BlockStatus& status);
    void showClock(const QString& clock);
    void IdleDisplayRefresh();

    void build(QWidget* container);
    void layout();
    void setTempDisplay(const QString& text); // the display and DisplayText
    void setTimeDisplay(const QString& text) { edi_p_czas->setText(text); }
    QString tempDisplay() const { return edi_p_temp->text(); }
    QString timeDisplay() const { return edi_p_czas->text(); }
    void setTempFont(TColor c);
    void setTimeFont(TColor c);
    void commonError4Step();
    void restart(Timer& t);
    void setKeysEnabled();
    void start();
    // The instrument started a process or changed its set values: a new curve.
    void RestartChartFromInstrument();
    void stop();
    // Both lists back on the last started values (else the first item; none when empty).
    void ReturnToLastStart();
    // A code of a preset list as the wire takes it (one hex digit); none when it is out of range.
    static std::optional<int> WireCode(const QString& code);
    // A table line's preset goes into the list; the last started value is selected again.
    void ShowPreset(int row, bool time);
    // Selects the item whose code the instrument reported; true when the selection moved.
    static bool SelectByCode(PresetList& list, const QString& code);

    int block_;
    Session& session_;
    Link& link_;
    BlockCurve& curve_;
    const TextSource& texts_;
    StatusLine& statusLine_;

    PresetList temps_, times_;
    QString DisplayText_ = frontpanel::Blank;
    int PreviousBlockState_ = 0;
    double ActualTemp_ = 0.0;
    bool TempKeyHeld_ = false;
    bool keysLockedByError_ = false;
    // The codes the instrument last reported for this block: a stop goes out with them.
    std::optional<int> reportedTempCode_, reportedTimeCode_;
    TColor tempFont_ = clBlack, timeFont_ = clBlack;
};

// Timer1 and Timer2: the temperature display of every block in state 1 goes white for 200 ms in each second,
// both blocks together.
class LiveBlink {
public:
    explicit LiveBlink(std::vector<BlockFrontPanel*> panels);
    void Timer1Timer();
    void Timer2Timer();
    Timer Timer1{"Timer1", 200};
    Timer Timer2{"Timer2", 800};

private:
    std::vector<BlockFrontPanel*> panels_;
};
