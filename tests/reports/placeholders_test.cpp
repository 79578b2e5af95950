// Filling the certificates: the one replacement and the two fillers, on small documents of our own and on
// the templates in data/.
#include "platform/rtf_document.h"
#include "reports/placeholders.h"
#include "reports/report_fixture.h"
#include "support/qt_print.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Wraps a body in a minimal RTF header with code page 1250 and a single Arial font, so that values
// such as the Ż in the expected user name can be written into it. A failed load is recorded as a
// test failure, but the document is still returned.
RtfDocument docOf(const QByteArray& body)
{
    RtfDocument d;
    EXPECT_TRUE(d.loadData("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 " + body + "}"));
    return d;
}

// One numbered line per name, so the value each name received can be read back: "i:NAME|".
RtfDocument lineDoc(const QStringList& names)
{
    // Each name gets its own line, "index:name|" followed by \par. The index, not the name,
    // identifies the line when it is read back, because the name itself is replaced by its value.
    // For example, {"A","B"} gives "0:A|\par 1:B|\par ".
    QByteArray body;
    for (qsizetype i = 0; i < names.size(); ++i)
        body += QByteArray::number(i) + ":" + names[i].toLatin1() + "|\\par ";
    return docOf(body);
}
QMap<QString, QString> valuesOf(const RtfDocument& d, const QStringList& names)
{
    QMap<QString, QString> out;
    // Splitting on "|\n" rather than on "\n" keeps a value that has its own line breaks, such as
    // the two-line V$_USER, in one chunk.
    const QStringList chunks = d.plainText().split("|\n");
    for (const QString& c : chunks) {
        const qsizetype colon = c.indexOf(':');
        // A colon at position 0 or no colon at all skips the chunk, which covers the trailing text
        // after the last separator. Only the first colon splits, so a value like "012:30" stays
        // whole. An index outside names maps to an empty key.
        if (colon > 0)
            out[names.value(c.left(colon).toInt())] = c.mid(colon + 1);
    }
    return out;
}

TEST(ReplacePlaceholderTest, FirstOccurrenceOfTheTemplatesOwnTextCaseAndWordsIgnored)
{
    const struct {
        const char* body;
        const char* placeholder;
        const char* value;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"a V1_SLOPE b", "V1_SLOPE", "1.5", "", "a 1.5 b"},
        {"a v1_slope b", "V1_SLOPE", "1.5", "", "a 1.5 b"},                   // lower case in the template
        {"xV1_SLOPEy", "V1_SLOPE", "1.5", "", "x1.5y"},                       // inside a longer word
        {"V1_SLOPE and V1_SLOPE", "V1_SLOPE", "1.5", "", "1.5 and V1_SLOPE"}, // first only
        {"{\\b V1_}{\\i SLO}PE.", "V1_SLOPE", "1.5", "", "1.5."},            // split by a word processor
        {"d: V$_PROD_DATE.", "V$_PROD_DATE", "2001-01-01", "", "d: ."},       // NullDate is no date
        {"d: V$_PROD_DATE.", "V$_PROD_DATE", "2001-01-02", "", "d: 2001-01-02."},
        {"[V1_SLOPE]", "V1_SLOPE", "   ", "", "[]"},                          // blanks are missing
        {"[V1_SLOPE]", "V1_SLOPE", "", "-", "[-]"},
        {"[V1_SLOPE]", "V1_SLOPE", "  7", "", "[  7]"},                       // inserted untrimmed
        {"[V1_SLOPE]", "V2_SLOPE", "7", "", "[V1_SLOPE]"},                    // absent: unchanged
        {"[$_SER_NO]", "$_SER_NO", "a\nb", "", "[a\nb]"},                     // lines stay lines
    };
    // Each case gets a fresh document, so no replacement from an earlier case can carry into the
    // next.
    for (const auto& c : cases) {
        RtfDocument d = docOf(c.body);
        ReplacePlaceholder(d, c.placeholder, QString::fromUtf8(c.value), c.fallback);
        EXPECT_EQ(d.plainText(), QString::fromUtf8(c.expected)) << c.body << " / " << c.value;
    }
}

TEST(ReplacePlaceholderTest, AValueNamingALaterPlaceholderIsNeverReplacedInside)
{
    // The first value contains the text of a later placeholder. The second call must replace the
    // template's own V1_INTERCEPT, not the copy just inserted after "see".
    RtfDocument d = docOf("A: V1_SLOPE B: V1_INTERCEPT");
    ReplacePlaceholder(d, "V1_SLOPE", "see V1_INTERCEPT", "");
    ReplacePlaceholder(d, "V1_INTERCEPT", "0.25", "");
    EXPECT_EQ(d.plainText(), "A: see V1_INTERCEPT B: 0.25");
    // And a name the template carries only inside a value is left alone.
    ReplacePlaceholder(d, "V1_INTERCEPT", "9", "");
    EXPECT_EQ(d.plainText(), "A: see V1_INTERCEPT B: 0.25");
}

TEST(MeasuredValueTextTest, FiveWideOneDecimalAndDegrees)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"37.52", " 37.5 \u00B0C"}, {"100", "100.0 \u00B0C"}, {"5", "  5.0 \u00B0C"}, {"-12.34", "-12.3 \u00B0C"},
        {"1234.56", "1234.6 \u00B0C"}, {" 40 ", " 40.0 \u00B0C"}, {"abc", "abc"}, {"37,5", "37,5"}, {"nan", "nan"},
    };
    // Numbers are printed five wide with one decimal, so "5" becomes "  5.0 °C". A wider result
    // such as "1234.6" is not cut. Surrounding blanks are ignored. Text that does not parse with a
    // '.' decimal point, such as "37,5", "abc" or "nan", comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(MeasuredValueText(c.in), QString::fromUtf8(c.out)) << c.in;
}

class BlockFillTest : public ::testing::Test {
protected:
    // Every test starts from the same complete instrument. Tests then change controls or points
    // before taking a snapshot with values().
    BlockFillTest() { FillBlockInstrument(controls, points); }
    QMap<QString, QString> fill(const BlockReportValues& v)
    {
        // Filling a document that holds each name of the fill order on its own line shows the
        // value every name received, keyed by name.
        const QStringList names = blockFillOrder();
        RtfDocument d = lineDoc(names);
        FillBlockReportVariables(d, v);
        return valuesOf(d, names);
    }
    // values() reads the controls again on each call, so changes made in a test body are seen only
    // if they come before this call.
    BlockReportValues values() const { return BlockValuesOf(controls, points); }
    NamedControls controls;
    PointArrays points;
};

TEST_F(BlockFillTest, EveryNameGetsItsValue)
{
    const QStringList names = blockFillOrder();
    // Pinning the count makes a name added to or dropped from the fill order fail here, before any
    // value is compared.
    ASSERT_EQ(names.size(), 259);
    const QMap<QString, QString> got = fill(values());
    // Equal sizes mean every index line survived the fill and was read back.
    ASSERT_EQ(got.size(), names.size());
    for (const QString& n : names)
        EXPECT_FALSE(got[n].isEmpty()) << n.toStdString();
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"V$_T05_SET", "35.0"}, {"V1_T05_USER", "105.1"}, {"V2_T05_SET", "35.0"}, {"V2_T16_TEST", "216.2"},
        {"V1_D03_TEST", "2026-10-03"}, {"V$_TIME12_SET", "012:30"}, {"$_SER_NO", "rk0042"}, {"$_VERSION", "2.18"},
        {"V$_PROD_DATE", "2025-01-15"}, {"V$_SERVICE_DATE", "2026-02-20"}, {"V2_D07_USER", "2026-11-07"},
        {"V1_SLOPE", "1.001"}, {"V2_INTERCEPT", "-0.12"}, {"V2_CALL_DATE", "2026-03-02"}, {"V1_STD_ID_CAL", "KA-ID-1"},
        {"V2_STD_ID_TEST", "SP-ID-2"}, {"V1_STD_CERT_CAL", "KA-CERT-1"}, {"V2_STD_CERT_TEST", "SP-CERT-2"},
        {"V1_STD_DATE_CAL", "2026-04-01"}, {"V2_STD_DATE_TEST", "2026-05-02"},
        {"V1_STD_NOTES_CAL", "cal note 1\nsecond line"}, {"V2_STD_NOTES_TEST", "check note 2"},
        {"V$_PRINTING_DATE", "2026-12-16"}, {"V2_STD_ID_SER", "SER-ID-2"}, {"V1_STDP_ID", "CALP-ID-1"},
        {"V2_CALP_DATE", "2026-06-02"}, {"V1_T01_SERV", " 21.1 \u00B0C"}, {"V2_T16_SERV", " 36.2 \u00B0C"},
        {"V$_NAME", "Zofia \u017Bak"}, {"V$_USER", "Heat Lab Ltd.\nCalibration Department"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(got[c.name], QString::fromUtf8(c.value)) << c.name;
}

TEST_F(BlockFillTest, ServicePanelGivesTheSetValuesAndDashesForUnusedPoints)
{
    // Marks three points as unused: a "0" and a blank in the user calibration temperatures, and a
    // "0" in the test temperatures.
    PointArrays::at(points.UserCalTemps, 5, 1) = "0";
    PointArrays::at(points.UserCalTemps, 6, 2) = "  ";
    PointArrays::at(points.TestTemps, 3, 2) = "0";
    // The same data is filled twice; only the service-panel flag differs between the passes.
    for (const bool service : {false, true}) {
        BlockReportValues v = values();
        v.servicePanelShown = service;
        const QMap<QString, QString> got = fill(v);
        // As the expectations below show, an unused user point is removed when the service panel
        // is hidden and printed as "-" when it is shown.
        const QString unused = service ? "-" : "";
        // The shared set values come from different sources depending on the flag: 35.0 and 05:30
        // without the service panel, 55.0 and 15:00 with it.
        EXPECT_EQ(got["V$_T05_SET"], service ? "55.0" : "35.0");
        EXPECT_EQ(got["V$_TIME05_SET"], service ? "15:00" : "05:30");
        EXPECT_EQ(got["V1_T05_USER"], unused);
        EXPECT_EQ(got["V1_T05_SET"], unused);
        EXPECT_EQ(got["V2_T06_USER"], unused);
        EXPECT_EQ(got["V2_T05_SET"], service ? "55.0" : "35.0");
        // The date asks only for both texts, so a "0" with a date prints the date.
        EXPECT_EQ(got["V1_D05_USER"], "2026-11-05");
        // A "0" test temperature dashes both the temperature and the date of block 2's point 3
        // under either flag, while block 1's point 3 keeps its value.
        EXPECT_EQ(got["V2_T03_TEST"], "-");
        EXPECT_EQ(got["V2_D03_TEST"], "-");
        EXPECT_EQ(got["V1_T03_TEST"], "203.1");
    }
}

TEST_F(BlockFillTest, MissingValuesAreRemovedOrDashed)
{
    // Clears one value from each kind of source: a point date, a point temperature, a date picker,
    // a notes box, a line edit and the user name.
    PointArrays::at(points.UserCalDates, 2, 1).clear();
    PointArrays::at(points.UserCalTemps, 4, 2).clear();
    controls.get<QDateEdit>("dtp_b2_us_dp")->setDate(fmt::NullDate());
    controls.get<QPlainTextEdit>("mem_b1_ka_uwagi")->setPlainText(" \n ");
    controls.get<QLineEdit>("edi_u_t9")->clear();
    BlockReportValues v = values();
    v.userName = "   ";
    const QMap<QString, QString> got = fill(v);
    // A point with an empty date or temperature prints "-". The other emptied values, including a
    // NullDate, blank notes and a blank user name, remove their placeholders.
    EXPECT_EQ(got["V1_D02_USER"], "-");
    EXPECT_EQ(got["V2_D04_USER"], "-");
    EXPECT_EQ(got["V$_PROD_DATE"], "");
    EXPECT_EQ(got["V1_STD_NOTES_CAL"], "");
    EXPECT_EQ(got["V$_T09_SET"], "");
    EXPECT_EQ(got["V1_T09_SET"], "");
    EXPECT_EQ(got["V$_NAME"], "");
}

TEST_F(BlockFillTest, MeasuredValuesFollowEachBlocksOwnCalpDate)
{
    // Four input shapes for block 1's measured values: a decimal, an integer, plain text and an
    // empty edit, each formatted as MeasuredValueText does.
    controls.get<QLineEdit>("edi_b1_us_z1")->setText("37.52");
    controls.get<QLineEdit>("edi_b1_us_z2")->setText("100");
    controls.get<QLineEdit>("edi_b1_us_z3")->setText("abc");
    controls.get<QLineEdit>("edi_b1_us_z4")->clear();
    // Setting block 2's picker to NullDate removes V2_CALP_DATE and turns all sixteen V2 measured
    // values into "-". Block 1 still formats its own values.
    controls.get<QDateEdit>("dtp_b2_us_d1")->setDate(fmt::NullDate());
    const QMap<QString, QString> got = fill(values());
    EXPECT_EQ(got["V1_T01_SERV"], QString::fromUtf8(" 37.5 \u00B0C"));
    EXPECT_EQ(got["V1_T02_SERV"], QString::fromUtf8("100.0 \u00B0C"));
    EXPECT_EQ(got["V1_T03_SERV"], "abc");
    EXPECT_EQ(got["V1_T04_SERV"], "");
    EXPECT_EQ(got["V2_CALP_DATE"], "");
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(got[QString("V2_T%1_SERV").arg(n, 2, 10, QChar('0'))], "-") << n;
}

TEST_F(BlockFillTest, SerialAndVersionAreTheValuesReadWhateverTheLabels)
{
    const struct {
        const char* serial;
        const char* version;
        bool full;
        const char* serialOut;
        const char* versionOut;
    } cases[] = {
        {"rk0042", "2.18", false, "rk0042", "2.18"},
        {" rk0042 ", "2.18a", false, "rk0042", "2.18"}, // the last character is for service eyes only
        {"rk0042", "2.18a", true, "rk0042", "2.18a"},
        {"", "", false, "", ""},
    };
    // The serial is trimmed. The version loses its last character unless serviceLevelFull is set,
    // so "2.18a" becomes "2.18". Empty inputs stay empty.
    for (const auto& c : cases) {
        BlockReportValues v = values();
        v.serial = c.serial;
        v.firmwareVersion = c.version;
        v.serviceLevelFull = c.full;
        const QMap<QString, QString> got = fill(v);
        EXPECT_EQ(got["$_SER_NO"], c.serialOut) << c.serial;
        EXPECT_EQ(got["$_VERSION"], c.versionOut) << c.version;
    }
}

TEST(ThermoFillTest, EveryNameFromTheThermometerPanel)
{
    NamedControls c;
    FillThermometer(c);
    const QStringList names = thermoFillOrder();
    // The fields are followed by the user name, the multi-line user text and the printing date.
    ThermoReportValues v{c.fields(), "Zofia", "Lab\nRoom 2", QDate(2026, 12, 16)};
    RtfDocument d = lineDoc(names);
    FillThermoReportVariables(d, v);
    QMap<QString, QString> got = valuesOf(d, names);
    const QStringList expected{"th0007", "c.1234", "PT100-07", "CERT/26/1", "2026-01-10", "kept at 23 \u00B0C",
                               "2026-12-01", "1.0012", "-0.05", "40.10", "120.30", "40.00", "120.00",
                               "two points", "2026-12-16", "Zofia", "Lab\nRoom 2"};
    // expected runs in parallel with thermoFillOrder, so reordering either list breaks the
    // comparison.
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(got[names[i]], expected[i]) << names[i].toStdString();

    // A picker that shows NullDate and an empty edit remove their placeholders.
    c.get<QDateEdit>("th_dtp_dw")->setDate(fmt::NullDate());
    c.get<QLineEdit>("th_edi_sw")->clear();
    // A fresh line document is needed because the first fill already replaced every name in the
    // old one.
    d = lineDoc(names);
    FillThermoReportVariables(d, v);
    got = valuesOf(d, names);
    EXPECT_EQ(got["TH_STD_DATE"], "");
    EXPECT_EQ(got["TH_STD_CERT"], "");
}

// The certificates in data/, filled from a whole instrument: nothing shaped like a placeholder is left,
// and the instrument's values are where the list says.
TEST(TemplateFillTest, EveryTemplateFilledFromAnInstrumentLeavesNoPlaceholder)
{
    NamedControls block, thermo;
    PointArrays points;
    FillBlockInstrument(block, points);
    FillThermometer(thermo);
    for (const char* name : {"rk_test_report", "rk_user_report", "rk_prod_report", "r7_test_report",
                             "r7_user_report", "r7_prod_report", "th_prod_report", "th_user_report"}) {
        RtfDocument d;
        ASSERT_TRUE(d.load(kData + name + ".rtf")) << name;
        // A template whose name starts with "th_" is filled by the thermometer filler; every other
        // template uses the block filler.
        const bool th = QString(name).startsWith("th_");
        if (th)
            FillThermoReportVariables(d, {thermo.fields(), "Zofia", "Lab", QDate(2026, 12, 16)});
        else
            FillBlockReportVariables(d, BlockValuesOf(block, points));
        const QString text = d.plainText();
        // No placeholder-shaped text may remain. The instrument's serial and the printing date
        // must both appear in the result.
        EXPECT_EQ(placeholdersIn(text), QStringList()) << name;
        EXPECT_TRUE(text.contains(th ? "th0007" : "rk0042")) << name;
        EXPECT_TRUE(text.contains("2026-12-16")) << name;
        // Each placeholder listed for the template is also checked against the document itself,
        // not only against its plain text.
        for (const QString& p : placeholderList(name))
            EXPECT_FALSE(d.contains(p)) << name << ": " << p.toStdString();
    }
}

} // namespace
