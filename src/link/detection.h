#pragma once
// Automatic port detection: tries the ports one after another, sends the identification twice a second
// and stops at the first port whose reply holds an identification word; the watchdog then takes over on
// that port. No widgets here: the detection window derives from Detection and shows what it is told.
#include "link/link.h"
#include "platform/serial.h"
#include "platform/timer.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <memory>

namespace detection {

inline constexpr int StepsPerPort = 20; // progress steps of 100 ms: 2 seconds a port

int ProgressMaximum(int portCount);
// The port tried after `selected`; -1 when `selected` is the last of `count`.
int NextPort(int selected, int count);
// The identification request, written straight to the port being tried.
QByteArray IdentificationFrame();
// The detection log of the current minute, and one poll's entry in it.
QString LogFileName(const QString& appDir, const QDateTime& now);
QString LogEntry(const QTime& t);
// Top-left corner that centres a window of `size` over `outer` (halves rounded to even).
QPoint CentredOver(const QRect& outer, const QSize& size);
// The give-up notice: kom25 and kom26, and when ports could not be opened for lack of permission a line
// that names them and says what to do (`noPermission` is that line's text).
QString GiveUpNotice(const QString& kom25, const QString& kom26, const QString& noPermission,
                     const QStringList& deniedPorts);

} // namespace detection

class Detection : public LinkDetection {
public:
    Detection();
    ~Detection() override;

    bool Searching = false;
    QString FoundPort; // "COM?" after a cancelled or given-up detection
    // The one serial port of the program; every request goes out through it.
    std::unique_ptr<SerialPort> port;
    // The hidden port list ccbPort: the ports of this pass and the one being tried.
    QStringList ports;
    int selected = -1;
    // Ports of this pass that could not be opened for lack of permission.
    QStringList deniedPorts;
    // The progress bar prbPostep.
    int position = 0, maximum = 0;

    Timer tmrPostep{"tmrPostep", 100};
    Timer tmrSzukaj{"tmrSzukaj", 2000};
    Timer tim_pyt{"tim_pyt", 500};
    Timer timFormShow{"timFormShow", 100};

    // Takes the link's requests and receive events on `port`, and the link's view of the detection.
    void attach(Link& link);

    void timFormShowTimer();
    void tim_pytTimer();
    void tmrSzukajTimer();
    void tmrPostepTimer();
    // The cancel button and the Escape key.
    void Cancel();
    void portAfterOpen();
    void portAfterClose();

    void BeginSearch() override;
    void DetectionHit() override;
    void StopSearch() override;
    void PortFound(const QString& name) override { FoundPort = name; }

protected:
    // ---- what the detection window does
    // Places the window and starts a pass (timFormShow).
    virtual void StartPass() = 0;
    virtual void ShowProgress() = 0;
    virtual void ShowTriedPort(const QString& text) = 0;
    virtual void CloseWindow() = 0;
    virtual void EndStayOnTop() = 0;
    virtual void TranslateWindow() = 0;

    QString Text(const TextKey& key) const;
    Link* link_ = nullptr;

private:
    void tryPort(int index);
    void setPicture(bool open);
};
