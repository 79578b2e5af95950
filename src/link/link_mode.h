#pragma once
// Who has the port: the link's one mode and its transitions, as plain functions.

enum class LinkMode {
    Linked,    // the link owns the port: requests, polls and the watchdog use it
    Detecting, // detection tries the ports: the watchdog and the polls leave the port alone
    Held,      // the port setup dialog has it: nothing reopens it behind the dialog
    Lost,      // the port went away: the watchdog tries it again quietly, received text is dropped
    Closed,    // closed by the user (port button, detection cancelled): opened again only by the user
};

enum class PortEvent {
    DetectionStarted,
    DetectionHit,   // an instrument answered on the port being tried
    DetectionEnded, // cancelled, or given up and not started again
    Lost,           // the port went away, or a request could not be written
    Reopened,       // the quiet retry opened the lost port again
    DialogOpened,
    ClosedByUser,
    Opened, // opened on request (port button, service login, a request, a restarted watchdog)
};

LinkMode NextLinkMode(LinkMode m, PortEvent e);

// The mode the port setup dialog leaves: `before` is the mode it was opened in, `confirmed` whether the user
// chose OK, `opened` whether the port then opened. The port's real state decides: an open port is linked, one
// that would not open is retried quietly as a lost one, except that a Cancel changes nothing the user had
// chosen (a port they closed stays closed, an interrupted detection starts again).
LinkMode ModeAfterDialog(LinkMode before, bool confirmed, bool opened);

// Whether the port the setup dialog opens again goes on as the link held it: only a link that was live (linked,
// its live flags set) before the dialog and whose settings did not change. Every other opening of the port (the
// port button, the service login, a request, a dialog begun from a closed or lost port) may find another
// instrument on the line, so it starts with the identification.
bool DialogKeepsLink(LinkMode before, bool live, bool settingsChanged);

// What each owner may do in a mode.
struct PortRights {
    bool watchdogUsesPort = false; // the watchdog's identification may go out (and open the port for it)
    bool pollsUsePort = false;     // the 5-second polls may go out
    bool requestsOpenPort = false; // a request may open a closed port (with a message when it fails)
    bool quietRetry = false;       // the watchdog's tick reopens the port without a message
    bool linesAccepted = false;    // received text reaches the parser
};
PortRights RightsOf(LinkMode m);

const char* LinkModeName(LinkMode m);
