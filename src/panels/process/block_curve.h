#pragma once
// What a block's front panel and its status replies ask of that block's process curve. The process chart
// implements it; the front panel gets it at construction, so neither reaches into the other's widgets.

class BlockCurve {
public:
    virtual ~BlockCurve() = default;

    // A new curve for the block, asking nothing (the instrument's start comes inside a reply): an unsaved
    // curve is first written by itself (no service level on). Always true. The chart reads the set
    // temperature and time from the Session's BlockState (LastTemp, LastTime, TempKnown, State); the caller
    // does not call it while its display reads "HigH", "Er n" or is blank.
    virtual bool StartBlockChart() = 0;

    // The save question of the OK key, which must know the answer before it sends the start: false when the
    // user kept the old curve (Cancel, or Yes with a save that did not happen). Nothing is emptied here;
    // after true, StartBlockChart finds nothing unsaved to write.
    virtual bool AskBeforeNewCurve() = 0;

    // A status reply's clock line that acts (a valid actual temperature above 0). A running clock first fixes
    // a pending curve start; the clock "00.00" with processEnded (state moved 2 -> 0 or 3) places the end
    // mark, and endedInState3 marks the curve unsaved at once. Then one sample at actualTemp, or, off-line,
    // only the sample clock's 5 seconds. A sample while the block runs a process (state 1 or 2), or on a
    // curve with a start mark, marks the curve unsaved at once; an idle curve only after five minutes.
    virtual void ClockLineSample(bool running, bool processEnded, bool endedInState3, double actualTemp) = 0;
};
