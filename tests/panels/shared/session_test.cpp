// The Session's announcements: what a reply changed is drawn by every area that shows it, before the reply goes on.
#include "support/instrument_probe.h"
#include "link/link.h"
#include "panels/shared/session.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(SessionEvents, EveryListenerDrawsBeforeTheAnnouncementReturnsInTheOrderTheySubscribed)
{
    Link link;
    Session session{link};
    std::vector<int> drawn;
    for (int area : {1, 2, 3})
        session.subscribe([&drawn, area](const InstrumentEvent& e) { drawn.push_back(area * 10 + e.block); });
    probe(session).announce({.kind = InstrumentEvent::CoefficientA, .block = 1});
    EXPECT_EQ(drawn, (std::vector<int>{11, 21, 31}));
    probe(session).announce({.kind = InstrumentEvent::CoefficientA, .block = 2});
    EXPECT_EQ(drawn, (std::vector<int>{11, 21, 31, 12, 22, 32}));
}

} // namespace
