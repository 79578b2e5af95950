// A reply that comes after the watchdog gave up on it, in front of the identification's answer: its data lines
// never answer the identification, and they do not start the identification again.
#include "link_fixture.h"
#include "support/link_probe.h"

namespace {

struct LateCase {
    const char* serial;
    InstrumentKind kind;
    const char* word;
};

class LateReply : public LinkTest, public ::testing::WithParamInterface<LateCase> {};

int countOf(const QList<QByteArray>& requests, const QByteArray& body)
{
    return int(std::count(requests.begin(), requests.end(), body));
}

TEST_P(LateReply, StaleServiceDataInFrontOfTheAnswerKeepsTheFamilyAndSendsOneIdentification)
{
    const LateCase c = GetParam();
    const bool r7 = c.kind == InstrumentKind::SecondFamily;
    identified(false, r7);
    InstrumentSim& s = attachSim(c.kind);
    s.model().serial = c.serial;
    readOnIdentification([](Link& l) { l.RequestServiceData(); });

    s.injectFault(SimFault::silence("os"));
    s.injectFault(SimFault::silence("i"));
    link.RequestServiceData();
    sched.advance(r7 ? 10000 : 5000); // the watchdog gives up and asks for the identification
    sched.advance(100);
    ASSERT_EQ(s.requests(), (QList<QByteArray>{"os", "i"}));

    // The late service data and the identification's answer arrive together.
    const QByteArray stale = s.model().answer("os", sched.monoNow());
    receive(stale + s.model().answer("i", sched.monoNow()));
    sched.advance(3000);

    EXPECT_EQ(link.family(), r7 ? Family::R7 : Family::Rk);
    EXPECT_EQ(countOf(s.requests(), "i"), 1);
    EXPECT_EQ(countOf(s.requests(), "os"), 2); // the stalled one, and the identification's read
    EXPECT_EQ(win.status[0], "ON");
    const QString log = logFile("!pyt!.txt");
    const QStringList entries = log.split("\r\ntekst: ", Qt::SkipEmptyParts);
    EXPECT_EQ(entries.size(), stale.count('\r')) << log.toStdString();
    for (const QString& e : entries) {
        EXPECT_TRUE(e.endsWith("\r\nnr_pytania: 01")) << e.toStdString();
        EXPECT_TRUE(e.contains(':')) << "an answer to the identification was logged: " << e.toStdString();
    }
    EXPECT_LE(ui.messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(SerialsAndFamilies, LateReply,
                         ::testing::Values(LateCase{"trk0001", InstrumentKind::SecondFamily, "r7"},
                                           LateCase{"trk0001", InstrumentKind::FirstFamily, "rk"},
                                           LateCase{"0001234", InstrumentKind::SecondFamily, "r7"},
                                           LateCase{"0001234", InstrumentKind::FirstFamily, "rk"}),
                         [](const ::testing::TestParamInfo<LateCase>& i) {
                             return std::string(i.param.word) + "_" + i.param.serial;
                         });

} // namespace
