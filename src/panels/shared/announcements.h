#pragma once
// What the shell tells every area. Each area acts on its own widgets only; a call an area has nothing to do for
// stays empty.
#include "panels/shared/session.h"

class Announced {
public:
    virtual ~Announced() = default;
    // The first reply after the link was down was recognised.
    virtual void LinkUp() {}
    // The link is down: lost, or not up yet at start-up.
    virtual void LinkDown() {}
    // A lost link's queues are emptied and its Off-Line boxes ticked; twoBlocks: the lost instrument had two.
    virtual void LinkDownOffline(bool twoBlocks) { (void)twoBlocks; }
    // A family was chosen by hand (identified false) or by the instrument's identification.
    virtual void FamilyChosen(Family f, bool identified)
    {
        (void)f;
        (void)identified;
    }
    // The window's texts were set from the language file: texts built from values are written again.
    virtual void LanguageChanged() {}
    // The service level ended, by whichever way.
    virtual void ServiceLevelEnded() {}
};
