#include "link/detection.h"
#include "core/appdir.h"
#include "core/startup.h"
#include "core/utils.h"
#include "link/linetext.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/ui.h"

#include <QFileInfo>

namespace detection {

int ProgressMaximum(int portCount) { return portCount * StepsPerPort; }

int NextPort(int selected, int count) { return selected + 1 < count ? selected + 1 : -1; }

QByteArray IdentificationFrame() { return QByteArray(1, linetext::STX) + 'i' + linetext::CR; }

QString LogFileName(const QString& appDir, const QDateTime& now)
{
    // The traffic log's name with an "a" in front.
    return LogDir(appDir) + "a" + QFileInfo(TrafficLogName(appDir, now)).fileName();
}

QString LogEntry(const QTime& t)
{
    return "\r\nTime Out: {" + fmt::clockStamp(t) + "}" + QString::fromLatin1(IdentificationFrame());
}

QPoint CentredOver(const QRect& outer, const QSize& size)
{
    return {int(fmt::roundHalfEven(outer.left() + (outer.width() - size.width()) / 2.0)),
            int(fmt::roundHalfEven(outer.top() + (outer.height() - size.height()) / 2.0))};
}

QString GiveUpNotice(const QString& kom25, const QString& kom26, const QString& noPermission,
                     const QStringList& deniedPorts)
{
    QString text = kom25 + "\r\n" + kom26;
    if (!deniedPorts.isEmpty())
        text += "\r\n" + noPermission + " " + deniedPorts.join(", ");
    return text;
}

} // namespace detection

Detection::Detection()
{
    tmrPostep.OnTimer = [this] { tmrPostepTimer(); };
    tmrSzukaj.OnTimer = [this] { tmrSzukajTimer(); };
    tim_pyt.OnTimer = [this] { tim_pytTimer(); };
    timFormShow.OnTimer = [this] { timFormShowTimer(); };
}

Detection::~Detection()
{
    if (link_)
        link_->detachDetection(this); // the port goes with this object
    if (port) {
        port->AfterOpen = nullptr;
        port->AfterClose = nullptr;
    }
}

void Detection::attach(Link& link)
{
    link_ = &link;
    link.attachDetection(this);
    link.attachPort(port.get());
    if (port) {
        port->AfterOpen = [this] { portAfterOpen(); };
        port->AfterClose = [this] { portAfterClose(); };
    }
}

QString Detection::Text(const TextKey& key) const { return link_ ? link_->Text(key) : key.key; }

void Detection::BeginSearch()
{
    Searching = true;
    tim_pyt.setEnabled(true);
}

void Detection::StopSearch()
{
    for (Timer* t : {&tmrPostep, &tmrSzukaj, &tim_pyt, &timFormShow})
        t->setEnabled(false);
    Searching = false;
    CloseWindow();
}

void Detection::timFormShowTimer()
{
    timFormShow.setEnabled(false);
    if (link_)
        link_->DropPartialReply();
    TranslateWindow();
    if (!Searching)
        return;
    // The list is taken afresh for each pass.
    ports = port ? port->portList() : QStringList{};
    position = 0;
    maximum = detection::ProgressMaximum(int(ports.size()));
    ShowProgress();
    selected = -1;
    deniedPorts.clear();
    if (!ports.isEmpty())
        tryPort(0);
    tmrPostep.setEnabled(true);
    tmrSzukaj.setEnabled(true);
}

void Detection::tryPort(int index)
{
    selected = index;
    if (!port)
        return;
    port->close();
    port->settings.Port = ports[index];
    ShowTriedPort("??:" + ports[index]);
    // A port that cannot be opened is passed over: its 2 seconds run out without a reply. One the user
    // may not open is named when the pass gives up.
    if (!port->open() && port->openError() == OpenError::PermissionDenied && !deniedPorts.contains(ports[index]))
        deniedPorts << ports[index];
}

void Detection::tim_pytTimer()
{
    if (!port || !port->isOpen() || !Searching)
        return;
    if (link_ && link_->serviceLogging()) {
        const QDateTime now = Scheduler::current().wallNow();
        AppendToFile(detection::LogFileName(link_->appDir(), now), detection::LogEntry(now.time()));
    }
    // A failed write is treated like a port that does not answer.
    port->write(detection::IdentificationFrame());
}

void Detection::tmrSzukajTimer()
{
    const int next = detection::NextPort(selected, int(ports.size()));
    if (next < 0) {
        tmrSzukaj.setEnabled(false); // the last port stays open until the progress ends
        return;
    }
    tryPort(next);
}

void Detection::tmrPostepTimer()
{
    if (position < maximum) {
        ++position;
        ShowProgress();
        return;
    }
    tmrPostep.setEnabled(false);
    tmrSzukaj.setEnabled(false);
    // The window goes before the notice and the question, so neither opens behind it.
    CloseWindow();
    // The notice and its question are one turn of the notice queue: the answer follows the notice's box.
    UiServices::current().notify(
        detection::GiveUpNotice(Text(keys::kom25), Text(keys::kom26), Text(keys::NoPermission), deniedPorts),
        [this] {
            // The last port is still polled while the boxes wait and are open; a hit found meanwhile, or a
            // search started again, stands.
            const auto passOver = [this] { return Searching && !tmrPostep.Enabled(); };
            if (!passOver())
                return;
            const int answer = UiServices::current().messageBox(Text(keys::kom01), Text(keys::kom02),
                                                                Buttons::YesNo, MsgIcon::Question);
            if (!passOver())
                return;
            if (answer == mrYes)
                StartPass();
            else
                Cancel();
        });
}

void Detection::DetectionHit()
{
    tmrPostep.setEnabled(false);
    tmrSzukaj.setEnabled(false);
    tim_pyt.setEnabled(false);
    position = maximum;
    ShowProgress();
    FoundPort = port ? port->name() : QString();
    Searching = false;
    // The port is handed over open: the picture shows it now, not only after the next open or close.
    setPicture(port && port->isOpen());
    CloseWindow();
}

void Detection::Cancel()
{
    tmrPostep.setEnabled(false);
    tmrSzukaj.setEnabled(false);
    if (port)
        port->close(); // still searching: the port picture stays as it is
    FoundPort = "COM?";
    Searching = false;
    if (link_)
        link_->DetectionEnded();
    EndStayOnTop();
    CloseWindow();
}

void Detection::setPicture(bool open)
{
    if (!Searching && link_)
        link_->ShowPortState(open);
}

void Detection::portAfterOpen() { setPicture(true); }
void Detection::portAfterClose() { setPicture(false); }
