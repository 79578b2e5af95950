// The two ends agree: every reply of the simulated instruments, cut into lines and parsed by the program's
// own receive-path rules and parser, gives the reply codes the program expects and ends its reply group at
// its last line.
#include "sim_support.h"

#include "link/linetext.h"
#include "link/parser.h"
#include "link/receive.h"
#include "link/reply_codes.h"

#include <gtest/gtest.h>

namespace {

// One parsed reply line as the link sees it: the code the classifier gave, the value it took out,
// and the group code in force after that line.
struct Step {
    QString code;
    QByteArray value;
    QString groupAfter; // LastRequestCode once the line is parsed
};

// What the link does with one whole reply while `state` describes the outstanding request.
QList<Step> parse(QByteArray reply, ParserState& state)
{
    if (state.typeTh)
        FindReplyEnd(reply, true); // the thermometer's line gets its ETX before the CR
    QList<Step> steps;
    // Only lines closed by a CR are parsed; the trailing ETX, with no CR after it, ends the loop
    // instead of becoming a line.
    while (reply.contains('\r')) {
        // The cut line keeps its ending, as the point-line value in the next test shows; the rest
        // is left-trimmed before the next round.
        const QByteArray line = reply.left(ReplyLineLength(reply));
        reply = linetext::trimmedLeft(reply.mid(line.size()));
        // IsLastLine judges from the line's own bytes whether the group ends there.
        const ParseOutcome o = ClassifyReplyLine(ParserText(line), state, IsLastLine(line));
        // The outcome is applied before the step is recorded, so groupAfter shows the group after
        // this line and the next line is classified with the updated block and list flag.
        if (o.lastRequestCode)
            state.lastRequestCode = *o.lastRequestCode;
        if (o.currentBlock)
            state.currentBlock = *o.currentBlock;
        if (o.clearTestListFlag)
            state.testListFlag = false;
        steps.append({o.code, o.value, state.lastRequestCode});
    }
    return steps;
}

QStringList codes(const QList<Step>& steps)
{
    QStringList out;
    for (const Step& s : steps)
        out << s.code;
    return out;
}

QStringList repeated(const char* code, int n) { return QStringList(n, QString::fromLatin1(code)); }

// The request code each read goes out with.
QString requestCode(const QByteArray& body)
{
    // Request codes for the reads; any other body, such as a write or a thermometer command, gets
    // "99".
    static const QHash<QByteArray, QString> codes{{"i", "01"},  {"os", "02"}, {"oq", "03"}, {"ot", "04"},
                                                  {"on", "05"}, {"oc", "06"}, {"oh", "07"}, {"ok", "08"},
                                                  {"ou", "09"}, {"om", "10"}};
    return codes.value(body, "99");
}

QList<Step> ask(InstrumentModel& m, const QByteArray& body)
{
    // A fresh state per request, set up as if this body were the only one outstanding.
    ParserState s;
    s.lastRequestCode = requestCode(body);
    s.typeRk = m.kind() == InstrumentKind::FirstFamily;
    s.typeR7 = m.kind() == InstrumentKind::SecondFamily;
    // The test-list flag is set only for the "on" read.
    s.testListFlag = body == "on";
    s.identificationOutstanding = body == "i";
    s.writeOutstanding = body.startsWith('z');
    // Every reply here is taken at virtual time 0.
    return parse(m.answer(body, 0), s);
}

} // namespace

TEST(SimParserAgreement, BlockRepliesGiveTheirCodesAndEndTheGroupAtTheLastLine)
{
    // Eight status codes per block, five identifier codes and an eleven-line calibration group
    // (header, four named lines, six points) build the expected sequences.
    const QStringList status{reply::BlockLine, reply::Mode, reply::State, reply::Error, reply::SetTempCode, reply::SetTimeCode, reply::ActualTemp, reply::Clock};
    const QStringList ids{reply::BlockLine, reply::LinearId, reply::PointId, reply::CalibrationId, reply::CheckId};
    const QStringList calibration = QStringList{reply::BlockLine, reply::CalibrationDate, reply::CoefficientA, reply::CoefficientB, reply::PointCalibrationDate} + repeated(reply::CalibrationPoint, 6);
    for (InstrumentKind kind : {InstrumentKind::FirstFamily, InstrumentKind::SecondFamily}) {
        const bool two = kind == InstrumentKind::SecondFamily;
        // Groups sent per block appear twice for the second family, once for the first.
        const auto perBlock = [&](const QStringList& one) { return two ? one + one : one; };
        // The expected code sequence per body; the second family sends the buzzer and mains lines
        // between its two blocks' status lines, matching the 18-line reply in the model test.
        const struct {
            QByteArray body;
            QStringList codes;
        } cases[] = {
            {"i", {reply::Identification}},
            {"os", {reply::Serial, reply::Version, reply::ProductionDate, reply::ServiceDate}},
            {"oq", perBlock(ids)},
            {"ot", repeated(reply::TemperatureTableLine, 16)},
            {"oc", repeated(reply::TimeTableLine, 16)},
            {"oh", two ? status + QStringList{reply::Buzzer, reply::Mains} + status : status + QStringList{reply::Buzzer, reply::Mains}},
            {"on", perBlock(QStringList{reply::BlockLine} + repeated(reply::TestPointLine, 6))},
            {"ou", perBlock(QStringList{reply::BlockLine} + repeated(reply::CalibrationPointLine, 6))},
            {"ok", perBlock(calibration)},
            {"om", {reply::ErrorRegister}},
            {"zo0", {reply::Ok}},
            {"zx", {reply::Refused}},
            {"zm040", {reply::NotDone}},
        };
        for (const auto& c : cases) {
            InstrumentModel m(kind);
            // A dated test point and two registered errors, so those lines take their filled-in
            // forms in every case.
            m.blocks[0].test[1] = {372, QDate(2024, 3, 5)};
            m.setBlockError(1, 10);
            m.setBlockError(1, 5);
            const QList<Step> steps = ask(m, c.body);
            const std::string where = (two ? "r7 " : "rk ") + c.body.toStdString();
            EXPECT_EQ(codes(steps), c.codes) << where;
            ASSERT_FALSE(steps.isEmpty()) << where;
            // The group must end at the last line, with "00", and at no earlier one; an early "00"
            // would cut the group short.
            EXPECT_EQ(steps.last().groupAfter, "00") << where;
            for (qsizetype i = 0; i + 1 < steps.size(); ++i)
                EXPECT_NE(steps[i].groupAfter, "00") << where << " line " << i;
        }
    }
}

TEST(SimParserAgreement, ValuesArriveAsTheProgramReadsThem)
{
    InstrumentModel m(InstrumentKind::SecondFamily);
    m.blocks[1].test[4] = {1000, QDate(2023, 12, 31)};
    m.setBlockError(2, 10);
    m.setBlockError(2, 5);
    EXPECT_EQ(ask(m, "os")[1].value, "2181");
    EXPECT_EQ(ask(m, "os")[3].value, "01.03.24");
    // Five lines per block, so block 2's header is index 5 and index 7 is its second identifier.
    EXPECT_EQ(ask(m, "oq")[7].value, "WZ0002"); // block 2's factory standard
    EXPECT_EQ(ask(m, "ot")[5].value, "05:120 u m");
    EXPECT_EQ(ask(m, "oc")[4].value, "04:99.60 u m");
    const QList<Step> points = ask(m, "on");
    // Seven lines per block, so block 2's header is index 7 and its row 04 is index 12; the value
    // keeps its CR LF.
    EXPECT_EQ(points[12].value, "04: 1000 31.12.23\r\n");
    EXPECT_EQ(ask(m, "ok")[3].value, "0.00");
    // Newest first: 10 was raised before 5, so "05 10".
    EXPECT_EQ(ask(m, "om")[0].value, "05 10"); // not the empty register
    m.errorRegister.clear();
    EXPECT_EQ(ask(m, "om")[0].value, "00 00");

    m.tableForm = InstrumentModel::TableForm::Short; // rows in use only
    // Six temperature rows and five time rows are in use in the default tables.
    const QList<Step> temps = ask(m, "ot");
    EXPECT_EQ(codes(temps), repeated(reply::TemperatureTableLine, 6));
    EXPECT_EQ(temps.last().value, "05:120 m");
    EXPECT_EQ(temps.last().groupAfter, "00");
    EXPECT_EQ(codes(ask(m, "oc")), repeated(reply::TimeTableLine, 5));
}

TEST(SimParserAgreement, ThermometerLinesGiveTheirCodes)
{
    InstrumentModel m(InstrumentKind::Thermometer);
    // The long calibration form with A "7F200000", B "7E800000", date 050324 and serial Q99999;
    // the model test shows the A and B texts for 1.25 and -0.5.
    const QByteArray calibration = "c7F2000007E800000050324Q99999";
    const struct {
        QByteArray body;
        const char* code;
        QByteArray value;
    } cases[] = {
        {"i", reply::Identification, "th"},
        {"3", reply::ThPrecision, ""},
        {"r", reply::ThReading, "23.450"},
        {"d", reply::ThCalibrationDate, "24-01-15"},
        {"#", reply::ThSerial, "Q00123d"},
        {"t", reply::ThUserMode, ""}, // no access code yet
        {"6152", reply::ThServiceMode, "Service mode."},
        {"t", reply::ThCoefficients, "A=7F000000 B=00000000"},
        {calibration, reply::ThCalibrationDone, ""},
        {"d", reply::ThCalibrationDate, "24-03-05"},
        {"f", reply::ThFactoryRestored, ""},
        {"1234", reply::ThUserMode, ""},
        {"zz", reply::ThDot, "."},
    };
    // One model serves all cases, so order matters: "t" answers user mode before "6152" and the
    // coefficients after it, and the second "d" shows the date the calibration set.
    for (const auto& c : cases) {
        ParserState s;
        s.typeTh = true;
        s.lastRequestCode = "00";
        s.identificationOutstanding = c.body == "i";
        // Each thermometer reply must yield exactly one line once FindReplyEnd has placed its end.
        const QList<Step> steps = parse(m.answer(c.body, 0), s);
        ASSERT_EQ(steps.size(), 1) << c.body.constData();
        EXPECT_EQ(steps[0].code, c.code) << c.body.constData();
        EXPECT_EQ(steps[0].value, c.value) << c.body.constData();
    }
}
