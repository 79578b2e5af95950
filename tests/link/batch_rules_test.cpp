// The batch's outcome rules and the link mode's transitions, as tables.
#include "link/batch.h"
#include "link/link_mode.h"

#include <gtest/gtest.h>

namespace {

using O = BatchOutcome;

// Each row gives a link event, whether it answered a request of the running batch, the failure
// BatchEffectOf must report and whether the batch must end at once. For example, AnsweredUserMode
// of the batch refuses it but lets it run on, while AnsweredError of the batch refuses it and ends
// it at once.
TEST(BatchRules, WhichEventFailsTheBatchAndWhetherItEndsAtOnce)
{
    // One case of BatchEffectOf: its two inputs, e and ofBatch, then the failure and endsAtOnce it
    // must return.
    struct Row {
        LinkEvent e;
        bool ofBatch;
        O failure;
        bool atOnce;
    };
    const Row rows[] = {
        // The instrument's refusals count only for a request of the batch; a poll's leaves it alone.
        {LinkEvent::AnsweredNotDone, true, O::Refused, true},
        {LinkEvent::AnsweredNotDone, false, O::None, false},
        {LinkEvent::AnsweredError, true, O::Refused, true}, // nothing after a refused value goes
        {LinkEvent::AnsweredError, false, O::None, false},
        {LinkEvent::AnsweredUserMode, true, O::Refused, false},
        {LinkEvent::AnsweredUserMode, false, O::None, false},
        // A request that could not go fails its own batch only.
        {LinkEvent::NotOpened, true, O::NotSent, true},
        {LinkEvent::NotOpened, false, O::None, false},
        {LinkEvent::WriteFailed, true, O::NotSent, true},
        {LinkEvent::WriteFailed, false, O::None, false},
        // The link went down: whoever's answer it was, the batch is cut.
        {LinkEvent::WatchdogCut, true, O::CutShort, true},
        {LinkEvent::WatchdogCut, false, O::CutShort, true},
        {LinkEvent::PortLost, false, O::CutShort, true},
        {LinkEvent::GarbledLine, false, O::CutShort, true},
        {LinkEvent::DetectionStarted, false, O::CutShort, true},
    };
    // The event is printed as its int, with ofBatch, so a failing row can be told apart from its
    // twin that has the other ofBatch.
    for (const Row& r : rows) {
        const BatchEffect got = BatchEffectOf(r.e, r.ofBatch);
        EXPECT_EQ(got.failure, r.failure) << int(r.e) << " of batch " << r.ofBatch;
        EXPECT_EQ(got.endsAtOnce, r.atOnce) << int(r.e) << " of batch " << r.ofBatch;
    }
}

// OutcomeAfter keeps the first failure: Refused followed by CutShort stays Refused. Running and
// None give way to any failure, and a None failure leaves Running as it was. FinalOutcome turns
// Running or None into Done and leaves a failure as it stands.
TEST(BatchRules, TheFirstFailureStandsAndOnlyAnUntouchedBatchEndsDone)
{
    EXPECT_EQ(OutcomeAfter(O::Running, O::Refused), O::Refused);
    EXPECT_EQ(OutcomeAfter(O::None, O::CutShort), O::CutShort);
    EXPECT_EQ(OutcomeAfter(O::Refused, O::CutShort), O::Refused);
    EXPECT_EQ(OutcomeAfter(O::NotSent, O::Refused), O::NotSent);
    EXPECT_EQ(OutcomeAfter(O::Running, O::None), O::Running);
    EXPECT_EQ(FinalOutcome(O::Running), O::Done);
    EXPECT_EQ(FinalOutcome(O::None), O::Done);
    // Each of the three failures passes through FinalOutcome unchanged and counts as failed. None,
    // Running and Done never count as failed.
    for (O o : {O::Refused, O::CutShort, O::NotSent}) {
        EXPECT_EQ(FinalOutcome(o), o);
        EXPECT_TRUE(BatchFailed(o));
    }
    for (O o : {O::None, O::Running, O::Done})
        EXPECT_FALSE(BatchFailed(o));
}

// BatchEnds is true only when the owner is done, nothing is queued and no answer is awaited, or
// when the owner is done and the batch failed at once. The last row ends with 3 queued and one
// awaited. The second row shows that a failure at once does not end the batch while the owner is
// still issuing.
TEST(BatchRules, ABatchEndsOnlyOnceItsOwnerIsDoneAndNothingOfItWaits)
{
    // The four inputs of BatchEnds in the order it takes them, then the expected result.
    struct Row {
        bool ownerDone;
        int queued;
        bool awaited;
        bool failedAtOnce;
        bool ends;
    };
    const Row rows[] = {
        {false, 0, false, false, false}, // still issuing
        {false, 0, false, true, false},  // failed while issuing: ends when the owner is done
        {true, 0, false, false, true},
        {true, 1, false, false, false},
        {true, 0, true, false, false},
        {true, 3, true, true, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BatchEnds(r.ownerDone, r.queued, r.awaited, r.failedAtOnce), r.ends)
            << r.ownerDone << r.queued << r.awaited << r.failedAtOnce;
}

// A table of NextLinkMode. In the rows shown, Held stays Held on every event. Detecting leaves
// only on DetectionHit (to Linked), DetectionEnded (to Closed) and DialogOpened (to Held). It
// ignores Lost, ClosedByUser and Opened.
TEST(LinkModeRules, Transitions)
{
    using M = LinkMode;
    using E = PortEvent;
    struct Row {
        M from;
        E e;
        M to;
    };
    const Row rows[] = {
        {M::Linked, E::DetectionStarted, M::Detecting},
        {M::Lost, E::DetectionStarted, M::Detecting},
        {M::Closed, E::DetectionStarted, M::Detecting},
        {M::Held, E::DetectionStarted, M::Held}, // the setup dialog is modal
        {M::Detecting, E::DetectionHit, M::Linked},
        {M::Linked, E::DetectionHit, M::Linked},
        {M::Detecting, E::DetectionEnded, M::Closed},
        {M::Linked, E::DetectionEnded, M::Linked},
        {M::Linked, E::Lost, M::Lost},
        {M::Detecting, E::Lost, M::Detecting}, // detection passes over a port that fails
        {M::Held, E::Lost, M::Held},
        {M::Closed, E::Lost, M::Closed},
        {M::Lost, E::Reopened, M::Linked},
        {M::Linked, E::Reopened, M::Linked},
        {M::Linked, E::DialogOpened, M::Held},
        {M::Lost, E::DialogOpened, M::Held},
        {M::Detecting, E::DialogOpened, M::Held},
        {M::Linked, E::ClosedByUser, M::Closed},
        {M::Lost, E::ClosedByUser, M::Closed},
        {M::Detecting, E::ClosedByUser, M::Detecting},
        {M::Closed, E::Opened, M::Linked},
        {M::Lost, E::Opened, M::Linked},
        {M::Detecting, E::Opened, M::Detecting},
        {M::Held, E::Opened, M::Held},
    };
    // The failure message names the starting mode by LinkModeName and the event by its int.
    for (const Row& r : rows)
        EXPECT_EQ(NextLinkMode(r.from, r.e), r.to) << LinkModeName(r.from) << " + " << int(r.e);
}

// DialogKeepsLink is true only for a Linked link that was live and had no setting changed. A
// changed setting, a dead link, or any mode other than Linked gives false.
TEST(LinkModeRules, TheDialogKeepsTheLinkOnlyWhenItWasLiveAndNoSettingChanged)
{
    using M = LinkMode;
    struct Row {
        M before;
        bool live, changed, keeps;
    };
    const Row rows[] = {
        {M::Linked, true, false, true},   {M::Linked, true, true, false}, {M::Linked, false, false, false},
        {M::Closed, true, false, false},  {M::Lost, true, false, false},  {M::Detecting, false, false, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DialogKeepsLink(r.before, r.live, r.changed), r.keeps)
            << LinkModeName(r.before) << " live " << r.live << " changed " << r.changed;
}

} // namespace
