/*
 * Drives one heating block's front-panel strip: it builds the displays and keys, turns key presses
 * into choices from the two preset lists, and starts or stops a process over the link. Key presses
 * cycle or recall presets and open the 5 s choice windows timTemp or timCzas; when a window runs
 * out, its handler puts the displays back to the actual temperature and the lists back on the last
 * started values. Stopping takes two OK presses: the first shows Stop and opens the timStop
 * window, and a second press while it runs writes the stop. The 500 ms timers flip a display's
 * font between black and white, and LiveBlink alternates its two timers so a block in state 1
 * blinks. The block's state digit and last started values live in the shared Session, reached
 * through state().
 */
#include "panels/process/BlockFrontPanel.h"
#include "core/utils.h"
#include "link/link.h"
#include "panels/process/front_panel_rules.h"
#include "platform/formats.h"
#include "platform/ui.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <stdexcept>

using namespace frontpanel;

// ---- preset lists

bool PresetList::select(const QString& text)
{
    // indexOf finds the first equal item, so with duplicate texts the earlier one is selected; a
    // miss leaves selected untouched.
    const int i = int(items.indexOf(text));
    if (i < 0)
        return false;
    selected = i;
    return true;
}

void PresetList::advance()
{
    if (items.isEmpty())
        return;
    // Trace with three items: selected 0 goes to 1, selected 2 wraps to 0, and -1 or any
    // out-of-range index starts again at 0.
    selected = hasSelection() && selected + 1 < items.size() ? selected + 1 : 0;
}

void PresetList::add(const QString& item, const QString& code, bool numeric)
{
    // The selected text is kept before appending because the sort reorders items, and the old
    // index could then point at another item.
    const QString chosen = selectedText();
    const bool had = hasSelection();
    // items and codes grow together so that index i of each describes the same preset; both lists
    // go to the sort.
    items << item;
    codes << code;
    // A text that is no number cannot be sorted by number: it stays where it was appended.
    try {
        SortListBoxes(2, &items, &codes, nullptr, true, numeric);
    } catch (const std::exception&) {
    }
    // With no selection before the add, none is made now: a new preset stays unselected until a
    // key or a reselect picks it.
    if (had)
        select(chosen);
}

namespace {

// Gives each block's timers distinct names: block 0's temperature timer becomes timTemp_b1, block
// 1's timTemp_b2.
QString timerName(const char* name, int block) { return name + QStringLiteral("_b") + QString::number(block + 1); }

// Property under which paintDisplay stores the display's colour as an int on the widget itself.
const char* kFontColor = "fontColor";

// Keeps a widget's children laid out whenever the widget is resized.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget* watched, std::function<void()> onResize)
        : QObject(watched), onResize_(std::move(onResize))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Show is handled too, so the strip is placed once the container has its real width, which
        // layout() reads.
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            onResize_();
        // Returning false lets the event reach the widget as usual; the watcher only observes.
        return false;
    }

private:
    std::function<void()> onResize_;
};

// A display's text colour, the same whether it is enabled or not, so a disabled display still reads clearly.
void paintDisplay(QLineEdit* d, TColor font)
{
    QPalette p = d->palette();
    // All three colour groups get the same Text and Base, so the look does not change when
    // setEnabled toggles the display.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Text, toQColor(font));
        p.setColor(g, QPalette::Base, toQColor(clWindow));
    }
    d->setPalette(p);
    d->setProperty(kFontColor, int(font));
}

QLineEdit* makeDisplay(QWidget* parent, const QString& name)
{
    // Displays are read-only, never take focus and start disabled and blank; setKeysEnabled turns
    // them on.
    auto* d = makeControl<QLineEdit>(parent, name, 0, 0, 10, 10);
    d->setReadOnly(true);
    d->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d->setFocusPolicy(Qt::NoFocus);
    QFont f = d->font();
    f.setPixelSize(16);
    f.setBold(true);
    d->setFont(f);
    d->setText(Blank);
    d->setEnabled(false);
    paintDisplay(d, clBlack);
    return d;
}

enum class Glyph { Temp, Time };

QIcon glyph(Glyph g)
{
    // Icons are drawn at run time on a transparent 20 by 20 pixmap.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    if (g == Glyph::Temp) {
        // A thermometer: the stem and its bulb.
        p.drawRoundedRect(QRectF(8, 2, 4, 12), 2, 2);
        p.setBrush(QColor(200, 0, 0));
        p.drawEllipse(QRectF(6, 12, 8, 7));
    } else {
        // A clock face with two hands.
        p.drawEllipse(QRectF(2, 2, 16, 16));
        p.drawLine(QPointF(10, 10), QPointF(10, 5));
        p.drawLine(QPointF(10, 10), QPointF(14, 10));
    }
    return QIcon(pm);
}

QToolButton* makeKey(QWidget* parent, const QString& name)
{
    auto* b = makeControl<QToolButton>(parent, name, 0, 0, 10, 10);
    // A speed button, raised rather than flat so that it reads as a key.
    b->setEnabled(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

bool readsBlankOrEnd(const QString& display)
{
    // Trimmed before comparing, so padding around the Blank or End text still matches.
    const QString t = display.trimmed();
    return t == Blank || t == End;
}

} // namespace

// ---- the panel

BlockFrontPanel::BlockFrontPanel(int block, Widgets widgets, Session& session, Link& link, BlockCurve& curve,
                                 const TextSource& texts, StatusLine& statusLine)
    : frame(widgets.frame), chb_off(widgets.offline), timTemp(timerName("timTemp", block), 5000),
      timCzas(timerName("timCzas", block), 5000), timStop(timerName("timStop", block), 5000),
      timTempM(timerName("timTempM", block), 500), timCzasM(timerName("timCzasM", block), 500), block_(block),
      session_(session), link_(link), curve_(curve), texts_(texts), statusLine_(statusLine)
{
    // build runs before the subscription and timer hooks, since the events and timers write to the
    // widgets it makes.
    build(widgets.container);
    session_.subscribe([this](const InstrumentEvent& e) { Show(e); });
    timTemp.OnTimer = [this] { timTempTimer(); };
    timCzas.OnTimer = [this] { timCzasTimer(); };
    timStop.OnTimer = [this] { timStopTimer(); };
    timTempM.OnTimer = [this] { timTempMTimer(); };
    timCzasM.OnTimer = [this] { timCzasMTimer(); };
}

void BlockFrontPanel::build(QWidget* container)
{
    // The suffix is one-based: block index 0 names its widgets with _b1.
    const QString b = "_b" + QString::number(block_ + 1);
    // A frame from the form is reused; otherwise one is made, and either way it ends up on the
    // container.
    if (!frame)
        frame = makeControl<QGroupBox>(container, "grb_v" + b, 0, 0, 10, 10);
    if (frame->parentWidget() != container)
        frame->setParent(container);
    edi_p_temp = makeDisplay(frame, "edi_p" + b + "_temp");
    edi_p_czas = makeDisplay(frame, "edi_p" + b + "_czas");
    spb_temp = makeKey(frame, "spb" + b + "_temp");
    spb_temp->setIcon(glyph(Glyph::Temp));
    spb_czas = makeKey(frame, "spb" + b + "_czas");
    spb_czas->setIcon(glyph(Glyph::Time));
    spb_ok = makeKey(frame, "spb" + b + "_ok");
    spb_ok->setText("OK");
    lab_p_tempAkt = makeControl<QLabel>(frame, "lab" + b + "_p_tempAkt", 0, 0, 10, 10);
    lab_p_tempAkt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (chb_off) {
        // setParent hides a widget, so its visibility is read before the move and restored after
        // it.
        const bool shown = !chb_off->isHidden();
        chb_off->setParent(frame); // the box sits on the block's panel strip
        chb_off->setVisible(shown);
    }

    // pressed and released drive the hold-to-show-actual-temperature behaviour, while clicked
    // makes the choice.
    QObject::connect(spb_temp, &QToolButton::clicked, frame, [this] { spb_tempClick(Key::Temp); });
    QObject::connect(spb_temp, &QToolButton::pressed, frame, [this] { spb_tempMouseDown(); });
    QObject::connect(spb_temp, &QToolButton::released, frame, [this] { spb_tempMouseUp(); });
    QObject::connect(spb_czas, &QToolButton::clicked, frame, [this] { spb_czasClick(Key::Time); });
    QObject::connect(spb_ok, &QToolButton::clicked, frame, [this] { spb_okClick(); });

    // The watcher keeps the strip pinned to the container's right edge on every resize; layout()
    // also runs once now.
    new ResizeWatcher(container, [this] { layout(); });
    layout();
    frame->show();
}

void BlockFrontPanel::layout()
{
    // A strip of 200 px on the right of the block's panel, below the panel's report and file buttons.
    QWidget* c = frame->parentWidget();
    // Trace: a 900 px wide container puts the frame at x = 700, 192 px wide, leaving 8 px to the
    // right edge.
    frame->setGeometry(c->width() - 200, 104, 192, 200);
    if (chb_off)
        chb_off->setGeometry(12, 20, 120, 18);
    edi_p_temp->setGeometry(12, 44, 120, 32);
    spb_temp->setGeometry(140, 44, 36, 32);
    edi_p_czas->setGeometry(12, 84, 120, 32);
    spb_czas->setGeometry(140, 84, 36, 32);
    spb_ok->setGeometry(12, 124, 164, 30);
    lab_p_tempAkt->setGeometry(12, 162, 120, 20);
}

void BlockFrontPanel::setTempDisplay(const QString& text)
{
    edi_p_temp->setText(text);
    DisplayText_ = text;
}

void BlockFrontPanel::setTempFont(TColor c)
{
    tempFont_ = c;
    paintDisplay(edi_p_temp, c);
}

void BlockFrontPanel::setTimeFont(TColor c)
{
    timeFont_ = c;
    paintDisplay(edi_p_czas, c);
}

void BlockFrontPanel::restart(Timer& t)
{
    t.setEnabled(false);
    t.setEnabled(true);
}

// Error 4 is recognised only by the exact text showError writes on the temperature display.
bool BlockFrontPanel::IsBlockError4() const { return tempDisplay() == Error4; }

void BlockFrontPanel::commonError4Step()
{
    if (!IsBlockError4())
        return;
    // With error 4 shown, any key first sets the state digit to 0, which idle() accepts, and drops
    // both selections, so the press that follows starts from an empty choice.
    state().State = 0;
    temps_.selected = -1;
    times_.selected = -1;
}

void BlockFrontPanel::SelectLastTemperature()
{
    // Order of preference: the last started temperature, else the first preset, else no selection;
    // with no presets the display is left as it was.
    if (temps_.select(state().LastTemp)) {
        setTempDisplay(temps_.selectedText() + Unit);
    } else if (!temps_.items.isEmpty()) {
        temps_.selected = 0;
        setTempDisplay(temps_.selectedText() + Unit);
    } else {
        temps_.selected = -1;
    }
}

void BlockFrontPanel::spb_tempClick(Key sender)
{
    // Opening the temperature window closes the time window, so one choice window runs at a time.
    timCzas.setEnabled(false);
    restart(timTemp);
    commonError4Step();
    switch (ClassifyTempDisplay(idle(), tempDisplay(), timeDisplay(), temps_.items, temps_.selected)) {
    case TempDisplayClass::Blank:
    case TempDisplayClass::Recall:
        SelectLastTemperature();
        // A temperature-key recall also recalls the time when the time display is empty; passing
        // Key::Temp keeps spb_czasClick from calling back here.
        if (sender == Key::Temp && times_.hasSelection() && readsBlankOrEnd(timeDisplay()))
            spb_czasClick(Key::Temp);
        break;
    case TempDisplayClass::Cycle:
        temps_.advance();
        break;
    case TempDisplayClass::Running:
    case TempDisplayClass::Nothing:
        break;
    }
    // Written after every case, so Cycle's advance shows its new item and a running block keeps
    // its selected preset on the display.
    if (temps_.hasSelection())
        setTempDisplay(temps_.selectedText() + Unit);
}

void BlockFrontPanel::spb_czasClick(Key sender)
{
    timTemp.setEnabled(false);
    restart(timCzas);
    commonError4Step();
    // Time is chosen only on an idle block; the window reset and the error-4 step above still
    // happen.
    if (!idle())
        return;
    // A blank or End display recalls the last started time, or the first item if it is no longer
    // listed; otherwise each press moves to the next item.
    if (readsBlankOrEnd(timeDisplay()) && times_.hasSelection()) {
        if (!times_.select(state().LastTime))
            times_.selected = 0;
        setTimeDisplay(times_.selectedText());
        // Passing Key::Time keeps spb_tempClick from calling back into this handler.
        if (sender == Key::Time && temps_.hasSelection())
            spb_tempClick(Key::Time);
    } else if (!times_.items.isEmpty()) {
        times_.advance();
        setTimeDisplay(times_.selectedText());
    }
}

void BlockFrontPanel::spb_okClick()
{
    commonError4Step();
    if (idle()) {
        // An idle panel that shows no choice only recalls the last one; nothing is sent.
        if (tempDisplay().trimmed() == Blank || readsBlankOrEnd(timeDisplay())) {
            // The recall fills both displays only when both lists have a selection and the time
            // shows nothing, through the temperature key's chained recall.
            if (temps_.hasSelection() && times_.hasSelection() && readsBlankOrEnd(timeDisplay()))
                spb_tempClick(Key::Temp);
            return;
        }
        start();
    } else if (running()) {
        // Whatever the displays show, a running process can always be stopped.
        stop();
    }
}

std::optional<int> BlockFrontPanel::WireCode(const QString& code)
{
    // A code of 12 passes; 16, a negative number, or text strToInt cannot read gives none.
    const std::optional<int> c = fmt::strToInt(code.trimmed());
    if (!c || *c < 0 || *c > 15)
        return std::nullopt; // one hex digit on the wire
    return c;
}

void BlockFrontPanel::start()
{
    // Everything is checked before anything is asked, sent or emptied.
    if (!temps_.hasSelection() || !times_.hasSelection())
        return;
    // The temperature text must parse as a number, since it is compared with the actual
    // temperature below.
    const std::optional<double> T = fmt::strToFloat(temps_.selectedText());
    if (!T)
        return;
    // codes.value() gives an empty string, not a failure, if codes is shorter than the selected
    // index.
    const std::optional<int> tempCode = WireCode(temps_.codes.value(temps_.selected));
    const std::optional<int> timeCode = WireCode(times_.codes.value(times_.selected));
    if (!tempCode || !timeCode) {
        UiServices::current().showMessage(GetText(texts_, keys::PresetCodeOutOfRange));
        return;
    }
    // Trace: a preset of 37.0 with the block at 40.0 gives 39.5 < 40.0, so TooHot is shown; a
    // block at 39.0 may start, as 39.5 is not below it.
    if (*T + 2.5 < ActualTemp_) {
        // Too hot to start: shown for the temperature window, nothing sent, the curve and the state stay.
        setTempDisplay(TooHot);
        timCzas.setEnabled(false); // the temperature window takes over, as at a temperature-key press
        restart(timTemp);
        timTempM.setEnabled(true);
        return;
    }
    // When the curve declines, nothing has been sent and no state has changed.
    if (!curve_.AskBeforeNewCurve())
        return;
    if (!link_.WriteStartStop(block_ + 1, *tempCode, *timeCode, true))
        return; // the link has said why; the old curve stays
    // Fonts, timers and the remembered start change only after a successful write; State 1 makes
    // running() true, so the next OK press goes to stop().
    setTempFont(clBlack);
    setTimeFont(clBlack);
    for (Timer* t : {&timTemp, &timCzas, &timTempM, &timCzasM})
        t->setEnabled(false);
    // LastTemp and LastTime are what ReturnToLastStart and the reselects go back to.
    state().LastTemp = temps_.selectedText();
    state().LastTime = times_.selectedText();
    state().State = 1;
    state().TempKnown = true;
    curve_.StartBlockChart();
}

void BlockFrontPanel::stop()
{
    // First press: Stop is shown and blinks, and the confirm window opens; only a second press
    // while timStop still runs writes the stop, and timStopTimer otherwise puts the time back.
    if (!timStop.Enabled()) {
        setTimeDisplay(Stop);
        timCzasM.setEnabled(true);
        timStop.setEnabled(true);
        return;
    }
    timStop.setEnabled(false);
    timCzasM.setEnabled(false);
    setTimeFont(clBlack);
    // The codes the instrument last reported: the lists' selection may have been cleared or moved since.
    auto code = [](const std::optional<int>& reported, const PresetList& list) -> std::optional<int> {
        // The reported code wins; the list's selected code is used only when none was reported or
        // it falls outside 0 to 15.
        if (reported && *reported >= 0 && *reported <= 15)
            return *reported;
        if (list.hasSelection())
            return WireCode(list.codes.value(list.selected));
        return std::nullopt;
    };
    const std::optional<int> tempCode = code(reportedTempCode_, temps_), timeCode = code(reportedTimeCode_, times_);
    if (!tempCode || !timeCode) {
        // A stop names the process it stops; a made-up code 0 could name another.
        UiServices::current().showMessage(GetText(texts_, keys::StopWithoutCodes));
        return;
    }
    link_.WriteStartStop(block_ + 1, *tempCode, *timeCode, false);
    // The displays reset only when no temperature window is open, so a choice in progress stays
    // visible.
    if (!timTemp.Enabled()) {
        setTempDisplay(ActualTempDisplay(ActualTemp_));
        setTimeDisplay(Blank);
    }
}

void BlockFrontPanel::spb_tempMouseDown()
{
    // While the key is held on a running block, the display shows the actual temperature unless it
    // shows an error.
    if (running() && !tempDisplay().contains("Er"))
        setTempDisplay(ActualTempDisplay(ActualTemp_, true));
    // TempKeyHeld_ keeps showSetTempCode from overwriting the display while the key is down.
    TempKeyHeld_ = true;
}

void BlockFrontPanel::spb_tempMouseUp()
{
    if (running() && !tempDisplay().contains("Er"))
        setTempDisplay(temps_.hasSelection() ? temps_.selectedText() + Unit : Blank);
    TempKeyHeld_ = false;
}

// ---- timers

void BlockFrontPanel::timTempTimer()
{
    setTempFont(clBlack);
    setTimeFont(clBlack);
    timTemp.setEnabled(false);
    timTempM.setEnabled(false);
    const QString d = tempDisplay();
    // A real choice is anything other than TooHot, blank or a text starting with Er.
    const bool value = d != TooHot && d.trimmed() != Blank && d.left(2).trimmed() != QLatin1String("Er");
    if (value) {
        if (temps_.hasSelection())
            setTempDisplay(temps_.selectedText() + Unit);
        // Enabling timCzas chains the windows: the time choice stays open for another 5 s after
        // the temperature one closes.
        timCzas.setEnabled(true);
    } else {
        setTempDisplay(ActualTempDisplay(ActualTemp_));
        setTimeDisplay(Blank);
        timCzas.setEnabled(false);
    }
    timCzasM.setEnabled(false);
    // A choice still on the displays stays chosen: OK starts what they show. It returns to the last start
    // only when the displays stop showing it.
    if (!value)
        ReturnToLastStart();
}

void BlockFrontPanel::timCzasTimer()
{
    timCzas.setEnabled(false);
    timCzasM.setEnabled(false);
    setTempFont(clBlack);
    setTimeFont(clBlack);
    // Both displays leave the choice only when no temperature window is open.
    if (!timTemp.Enabled()) {
        edi_p_temp->setText(ActualTempDisplay(ActualTemp_)); // DisplayText keeps the choice
        setTimeDisplay(Blank);
    }
    // The lists go back to the last start whether or not the displays changed.
    ReturnToLastStart();
    timTemp.setEnabled(false);
    timTempM.setEnabled(false);
}

void BlockFrontPanel::ReturnToLastStart()
{
    // Trace: a LastTemp no longer among the presets selects the first item; an empty list selects
    // none.
    if (!temps_.select(state().LastTemp))
        temps_.selected = temps_.items.isEmpty() ? -1 : 0;
    if (!times_.select(state().LastTime))
        times_.selected = times_.items.isEmpty() ? -1 : 0;
}

void BlockFrontPanel::timStopTimer()
{
    timStop.setEnabled(false);
    timCzasM.setEnabled(false);
    setTimeFont(clBlack);
    // The Stop text was not confirmed in time: the time display goes back to the selected preset.
    if (times_.hasSelection())
        setTimeDisplay(times_.selectedText());
}

// Each 500 ms tick swaps the font between black and white, so the display changes twice a second.
void BlockFrontPanel::timTempMTimer() { setTempFont(tempFont_ == clWhite ? clBlack : clWhite); }
void BlockFrontPanel::timCzasMTimer() { setTimeFont(timeFont_ == clWhite ? clBlack : clWhite); }

void BlockFrontPanel::LiveBlinkNormal() { setTempFont(clBlack); }

void BlockFrontPanel::LiveBlinkWhite()
{
    // Only blocks in state 1 go white; LiveBlinkNormal resets every block, so a block leaving
    // state 1 ends on black.
    if (State() == 1)
        setTempFont(clWhite);
}

LiveBlink::LiveBlink(std::vector<BlockFrontPanel*> panels) : panels_(std::move(panels))
{
    // Each handler disables itself and enables the other, so Timer1 ends a white phase after 200
    // ms and Timer2 starts the next after 800 ms: 200 ms of white in each second.
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };
    Timer1.setEnabled(true);
    Timer2.setEnabled(true);
}

void LiveBlink::Timer1Timer()
{
    Timer1.setEnabled(false);
    for (BlockFrontPanel* p : panels_)
        p->LiveBlinkNormal();
    Timer2.setEnabled(true);
}

void LiveBlink::Timer2Timer()
{
    Timer2.setEnabled(false);
    for (BlockFrontPanel* p : panels_)
        p->LiveBlinkWhite();
    Timer1.setEnabled(true);
}

// ---- Off-Line box

void BlockFrontPanel::setKeysEnabled()
{
    // The displays follow only the Off-Line box; the keys are also held off while showError has
    // locked them for an error other than 0 or 4.
    const bool on = !(chb_off && chb_off->isChecked());
    edi_p_temp->setEnabled(on);
    edi_p_czas->setEnabled(on);
    for (QToolButton* k : {spb_temp, spb_czas, spb_ok})
        k->setEnabled(on && !keysLockedByError_);
}

void BlockFrontPanel::chb_offClick() { setKeysEnabled(); }

void BlockFrontPanel::BlankDisplays()
{
    // Nothing may write a stale value into the blanked displays: the windows and blinks stop, the last
    // temperature and the codes the instrument reported go.
    for (Timer* t : {&timTemp, &timCzas, &timStop, &timTempM, &timCzasM})
        t->setEnabled(false);
    setTempFont(clBlack);
    setTimeFont(clBlack);
    // ActualTemp_ at 0 also makes showClock ignore clock lines until a valid temperature arrives.
    ActualTemp_ = 0.0;
    ForgetReportedCodes();
    setTempDisplay(frontpanel::Blank);
    setTimeDisplay(frontpanel::Blank);
    // The selections go but the lists keep their items, so the next table lines or key presses can
    // select again.
    temps_.selected = -1;
    times_.selected = -1;
}

void BlockFrontPanel::ForgetReportedCodes()
{
    reportedTempCode_.reset();
    reportedTimeCode_.reset();
}
