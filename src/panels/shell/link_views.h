#pragma once
// How the main window shows what the link and the areas tell: the status bar (the link's state, the blocks'
// readings, the loaded curve files: the one place that knows its panels), the port's state as the service
// panel's picture, and the progress of the link's requests in the progress window.
#include "link/status_sink.h"
#include "panels/shared/status_line.h"
#include <functional>

class QLabel;
class StatusBar;
class TfrmPasek;

class StatusBarView : public StatusSink, public StatusLine {
public:
    struct Widgets {
        StatusBar* bar;
        QLabel* picture;                   // the port picture shown
        const QLabel *open, *closed;       // its two pictures
    };
    StatusBarView(Widgets w, Session& session) : StatusLine(session), w_(w) {}

    void ShowLinkState(LinkState state) override;
    void ShowPortState(bool open) override;
    void ClearBlockReadings() override;

    void ShowBlockState(int block, const QString& digit) override;
    void ShowBlockTemp(int block, const QString& text) override;
    // The thermometer's identification: block 1's readings and block 2's state go, block 2's temperature stays.
    void ClearReadingsForThermometer();

private:
    void showCurveFile(Curve c, const QString& path) override;

    Widgets w_;
};

// The modal result the progress window closes with for an outcome: mrOk only for Done (mrCancel for
// Refused, mrAbort for CutShort and NotSent), so what was to follow a failed batch does not run.
int ProgressResultOf(BatchOutcome outcome);

class ProgressView : public BatchObserver {
public:
    // The progress window, once the program has made it.
    explicit ProgressView(std::function<TfrmPasek*()> window) : window_(std::move(window)) {}

    Watch Watching() override;
    void Started(const QString& label, int count) override;
    void Stepped() override;
    void CountOver() override;
    void Ended(BatchOutcome outcome) override;

private:
    std::function<TfrmPasek*()> window_;
};
