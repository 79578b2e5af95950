#pragma once
// How the main window shows what the link tells: its state and the blocks' readings on the status bar, the
// port's state as the service panel's picture, and the progress of its requests in the progress window.
#include "link/status_sink.h"
#include <functional>

class QLabel;
class StatusBar;
class TfrmPasek;

class StatusBarView : public StatusSink {
public:
    struct Widgets {
        StatusBar* bar;
        QLabel* picture;                   // the port picture shown
        const QLabel *open, *closed;       // its two pictures
    };
    explicit StatusBarView(Widgets w) : w_(w) {}

    void ShowLinkState(LinkState state) override;
    void ShowPortState(bool open) override;
    void ClearBlockReadings() override;

private:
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
