#pragma once
// Who has the port: the link's one mode and its transitions, as plain functions.

enum class LinkMode {
    Linked,    // the link owns the port: requests, polls and the watchdog use it
    Detecting, // detection tries the ports: the watchdog and the polls leave the port alone
    Held,      // the port setup dialog has it: nothing reopens it behind the dialog
    Lost,      // the port went away: the watchdog tries it again quietly, received text is dropped
    Closed,    // closed by the user (port button, detection cancelled): opened again only on request
};

enum class PortEvent {
    DetectionStarted,
    DetectionHit,   // an instrument answered on the port being tried
    DetectionEnded, // cancelled, or given up and not started again
    Lost,           // the port went away, or a request could not be written
    Reopened,       // the quiet retry opened the lost port again
    DialogOpened,
    DialogClosed,
    ClosedByUser,
    Opened, // opened on request (port button, setup dialog, a request while closed)
};

LinkMode NextLinkMode(LinkMode m, PortEvent e);

// What each owner may do in a mode.
struct PortRights {
    bool watchdogUsesPort = false; // the watchdog's identification may go out
    bool pollsUsePort = false;     // the 5-second polls may go out
    bool requestsOpenPort = false; // a request may open a closed port (with a message when it fails)
    bool quietRetry = false;       // the watchdog's tick reopens the port without a message
    bool linesAccepted = false;    // received text reaches the parser
};
PortRights RightsOf(LinkMode m);

const char* LinkModeName(LinkMode m);
