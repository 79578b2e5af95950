#include "link/link_mode.h"

LinkMode NextLinkMode(LinkMode m, PortEvent e)
{
    switch (e) {
    case PortEvent::DetectionStarted:
        // The setup dialog is modal: nothing starts a detection under it.
        return m == LinkMode::Held ? m : LinkMode::Detecting;
    case PortEvent::DetectionHit:
        return m == LinkMode::Detecting ? LinkMode::Linked : m;
    case PortEvent::DetectionEnded:
        return m == LinkMode::Detecting ? LinkMode::Closed : m;
    case PortEvent::Lost:
        // Detection passes over a port that fails; the dialog and the user have closed it already.
        return m == LinkMode::Linked ? LinkMode::Lost : m;
    case PortEvent::Reopened:
        return m == LinkMode::Lost ? LinkMode::Linked : m;
    case PortEvent::DialogOpened:
        return LinkMode::Held;
    case PortEvent::ClosedByUser:
        return m == LinkMode::Linked || m == LinkMode::Lost ? LinkMode::Closed : m;
    case PortEvent::Opened:
        return m == LinkMode::Closed || m == LinkMode::Lost ? LinkMode::Linked : m;
    }
    return m;
}

LinkMode ModeAfterDialog(LinkMode before, bool confirmed, bool opened)
{
    if (!confirmed && before == LinkMode::Detecting)
        return LinkMode::Detecting;
    if (opened)
        return LinkMode::Linked;
    if (!confirmed && before == LinkMode::Closed)
        return LinkMode::Closed;
    // A live link whose port will not open has lost it, and so has an outage; a port the user chose is
    // waited for.
    return LinkMode::Lost;
}

bool DialogKeepsLink(LinkMode before, bool live, bool settingsChanged)
{
    return before == LinkMode::Linked && live && !settingsChanged;
}

PortRights RightsOf(LinkMode m)
{
    switch (m) {
    case LinkMode::Linked: return {true, true, true, false, true};
    case LinkMode::Detecting: return {false, false, false, false, false};
    case LinkMode::Held: return {false, false, false, false, true};
    case LinkMode::Lost: return {true, false, false, true, false};
    // Only the user opens it again: the port button, the setup dialog, or a restart that starts the watchdog.
    case LinkMode::Closed: return {true, false, false, false, true};
    }
    return {};
}

const char* LinkModeName(LinkMode m)
{
    switch (m) {
    case LinkMode::Linked: return "linked";
    case LinkMode::Detecting: return "detecting";
    case LinkMode::Held: return "held";
    case LinkMode::Lost: return "lost";
    case LinkMode::Closed: return "closed";
    }
    return "?";
}
