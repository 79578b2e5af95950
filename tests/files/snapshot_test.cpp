// The instrument snapshot file: its exact layout, what the reader takes back into which panel, the names it
// builds and finds, and files that are not snapshots.
#include "support/instrument_probe.h"
#include "files/snapshot.h"
#include "core/language.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/textfile.h"
#include "support/scripted_ui.h"
#include "support/file_size_limit.h"
#include "support/program_fixture.h"
#include "support/qt_print.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include "support/link_probe.h"

namespace {

// Tests SnapshotFile, which writes the parameter panels' named controls through PanelFields into a
// dated text file and reads such files back. The file name is "_", the serial, "_", the date as
// yyyy-MM-dd and ".txt". SnapshotTest builds Panels, fills them with FillSample, fixes the clock
// through VirtualScheduler and sets the windows-1250 code page. SnapshotFile takes the data folder
// and the service level through callbacks, and shares fileName with the test, which both sets it
// before reading and checks it after writing. A read takes fields only into whichever of the
// check, calibration and service panels is shown, and a golden fixture pins the written bytes.
// Refused, damaged, oversized, linked and full-disk files are tested as well.
const QString kFixtures = QStringLiteral(TEVRALUX_DATA_DIR "/../tests/fixtures/files/");
const QString kGoldenName = QStringLiteral("_trk0001_2026-12-16.txt");

// The parameter panels' controls that the snapshot names, of the kinds their owners build, under a root named
// as the main window's parameter area.
struct Panels {
    QWidget root;
    QWidget *check, *calibration, *settings, *service;
    // PanelFields reads and writes each control under root by its object name, whatever kind of
    // control it is.
    PanelFields fields{{&root}};

    Panels()
    {
        root.setObjectName("pan_v_parametry");
        check = makeControl<QWidget>(&root, "pan_v_sprawdzenie", 0, 0, 800, 500);
        calibration = makeControl<QWidget>(&root, "pan_v_kalibracja", 0, 0, 800, 500);
        settings = makeControl<QWidget>(&root, "pan_v_ustawienia", 0, 0, 800, 500);
        service = makeControl<QWidget>(&root, "pan_v_serwis", 0, 0, 800, 500);
        for (const char* tag : {"b1_sp", "b2_sp"})
            certificate(check, tag);
        for (const char* tag : {"b1_ka", "b2_ka"})
            certificate(calibration, tag);
        // The settings and service panels each get sixteen numbered rows.
        for (int n = 1; n <= 16; ++n) {
            const QString s = QString::number(n);
            edit(settings, "edi_u_t" + s);
            edit(settings, "edi_u_c" + s);
            for (const char* box : {"chb_b2_us_tu", "chb_b2_us_ts", "chb_b2_us_cu", "chb_b2_us_cs"})
                makeControl<CheckBox>(service, box + s, 0, 0, 10, 10);
            for (const char* e : {"edi_b2_us_t", "edi_b1_us_z", "edi_b2_us_z", "edi_b2_us_c"})
                edit(service, e + s);
        }
        makeControl<QRadioButton>(settings, "rbt_u_buzer_wl", 0, 0, 10, 10);
        makeControl<QRadioButton>(settings, "rbt_u_buzer_wyl", 0, 0, 10, 10);
        makeControl<QRadioButton>(service, "rbt_b2_us_buzer_wl", 0, 0, 10, 10);
        makeControl<QRadioButton>(service, "rbt_b2_us_buzer_wyl", 0, 0, 10, 10);
        for (const char* e : {"edi_b2_us_sn", "edi_b1_us_a", "edi_b2_us_a", "edi_b1_us_b", "edi_b2_us_b",
                              "edi_b1_us_idwz", "edi_b2_us_idwz", "edi_b1_us_idwzp", "edi_b2_us_idwzp", "edi_b2_us_v"})
            edit(service, e);
        for (const char* d : {"dtp_b2_us_dp", "dtp_b2_us_ds", "dtp_b1_us_data", "dtp_b2_us_data"})
            date(service, d);
        makeControl<QPlainTextEdit>(service, "mem_b2_us_err", 0, 0, 10, 10);
    }
    void edit(QWidget* p, const QString& name) { makeControl<QLineEdit>(p, name, 0, 0, 10, 10); }
    void date(QWidget* p, const QString& name)
    {
        // Each picker starts at the null date, so "no date" is its state until a test sets one.
        makeControl<QDateEdit>(p, name, 0, 0, 10, 10)->setDisplayFormat(fmt::ShortDateFormat);
        fields.setDate(name, fmt::NullDate());
    }
    void certificate(QWidget* p, const QString& tag)
    {
        // For each tag, "dtp_" followed by the tag is the block's own certificate date. The tests
        // treat it as a key: a certified block has it set.
        date(p, "dtp_" + tag);
        edit(p, "edi_" + tag + "_i");
        edit(p, "edi_" + tag + "_s");
        date(p, "dtp_" + tag + "_wzorc");
        makeControl<QPlainTextEdit>(p, "mem_" + tag + "_uwagi", 0, 0, 10, 10);
    }
    // Only `own` of the check, calibration and service panels shows (nullptr: none of them).
    void showOnly(QWidget* own)
    {
        // The settings panel's visibility is left as it is.
        for (QWidget* p : {check, calibration, service})
            p->setVisible(p == own);
    }
    // Every named control's value as the file would see it.
    std::map<QString, QString> state() const
    {
        // Unnamed child widgets are skipped. Comparing two such maps checks every named control at
        // once.
        std::map<QString, QString> s;
        for (QWidget* w : root.findChildren<QWidget*>())
            if (!w->objectName().isEmpty())
                s[w->objectName()] = fields.text(w->objectName());
        return s;
    }
    void set(const QString& name, const QString& value) const { fields.setText(name, value); }
    // Makes a control hold something other than it did: a date, the other checked state, or `text`.
    void overwrite(const QString& name, const QString& text) const
    {
        // Dates become 2019-09-09 and check boxes and radio buttons flip, so the new value differs
        // from anything FillSample sets.
        if (name.startsWith("dtp_"))
            set(name, "2019-09-09");
        else if (name.startsWith("chb_") || name.startsWith("rbt_"))
            fields.setChecked(name, !fields.checked(name));
        else
            set(name, text);
    }
};

// The values behind the golden file.
void FillSample(const Panels& p)
{
    // The values include a remark longer than the 50-character wrap width, a remark of six lines,
    // an edit holding only blanks and an empty edit, which the read-back tests depend on.
    const std::pair<const char*, const char*> values[] = {
        {"dtp_b1_sp", "2026-11-02"}, {"edi_b1_sp_i", "WZ-01"}, {"edi_b1_sp_s", "123/2026"},
        {"dtp_b1_sp_wzorc", "2026-01-15"},
        {"mem_b1_sp_uwagi",
         "Blok sprawdzony w trzech punktach zakresu roboczego, wyniki w tolerancji.\nZałącznik: protokół 7."},
        {"dtp_b2_sp", "2026-11-03"}, {"edi_b2_sp_i", "WZ-01"}, {"edi_b2_sp_s", "124/2026"},
        {"dtp_b2_sp_wzorc", "2026-01-15"},
        {"dtp_b1_ka", "2026-12-10"}, {"edi_b1_ka_i", "WZ-02"}, {"edi_b1_ka_s", "K/55"},
        {"dtp_b1_ka_wzorc", "2026-06-30"}, {"mem_b1_ka_uwagi", "a\nb\nc\nd\ne\nf"},
        {"dtp_b2_ka", "2026-12-10"}, {"edi_b2_ka_i", "WZ-02b"}, {"edi_b2_ka_s", "K/56"},
        {"dtp_b2_ka_wzorc", "2025-05-05"}, {"mem_b2_ka_uwagi", "1\n2\n3\n4 "},
        {"rbt_u_buzer_wl", "True"}, {"rbt_b2_us_buzer_wyl", "True"},
        {"edi_b2_us_sn", "trk0001"}, {"dtp_b2_us_dp", "2024-02-29"}, {"dtp_b2_us_ds", "2026-12-16"},
        {"edi_b1_us_a", "1.0012"}, {"edi_b2_us_a", "   "}, {"edi_b1_us_b", "-0.03"}, {"edi_b2_us_b", ""},
        {"dtp_b1_us_data", "2026-12-01"}, {"edi_b1_us_idwz", "WZ-01"}, {"edi_b1_us_idwzp", "WZP-7"},
        {"edi_b2_us_v", "shown, not stored"}, {"mem_b2_us_err", "E01 12.03.26\nE07 01.04.26"},
    };
    for (const auto& [name, value] : values)
        p.set(name, value);
    // Fourteen temperatures for sixteen rows leave rows 15 and 16 empty.
    const QStringList temps = {"30", "37.5", "40", "45", "50", "55", "60", "65", "70", "80", "90", "100", "99", "98"};
    for (int n = 1; n <= 16; ++n) {
        p.set("edi_u_t" + QString::number(n), n <= temps.size() ? temps[n - 1] : "");
        p.set("edi_u_c" + QString::number(n), QString::number(10 * n));
    }
    // Entries the user cannot change: greyed out or not shown.
    p.fields.setColor("edi_u_t13", clBtnFace);
    p.fields.control("edi_u_t14")->hide();
    p.fields.setColor("edi_u_c16", clBtnFace);
    // Service rows: 1 and 16 in use with both blocks' values, 2 in use without; row 3 holds values but is
    // not in use. Time rows 1 (second box) and 2 in use.
    for (const auto& [row, used, second, t, z1, z2] :
         {std::tuple{1, true, true, "30", "0.12", "-0.05"}, std::tuple{2, true, false, "50", "9", "9"},
          std::tuple{3, false, true, "70", "9", "9"}, std::tuple{16, true, true, "150", "1.5", "1.4"}}) {
        const QString r = QString::number(row);
        p.fields.setChecked("chb_b2_us_tu" + r, used);
        p.fields.setChecked("chb_b2_us_ts" + r, second);
        p.set("edi_b2_us_t" + r, t);
        p.set("edi_b1_us_z" + r, z1);
        p.set("edi_b2_us_z" + r, z2);
    }
    p.fields.setChecked("chb_b2_us_cu1", true);
    p.fields.setChecked("chb_b2_us_cs1", true);
    p.set("edi_b2_us_c1", "5");
    p.fields.setChecked("chb_b2_us_cu2", true);
    p.set("edi_b2_us_c2", "10");
    p.set("edi_b2_us_c3", "15"); // not in use
}

class EchoTexts : public TextSource {
public:
    // Each text is its key, so messages compare against strings such as "kom11".
    QString GetText(const QString&, const QString& key) const override { return key; }
};

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    // An empty array also stands for "could not open", so callers assert non-empty before
    // comparing contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT inside a void helper returns only from the helper, not from the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct SnapshotTest : ::testing::Test {
    // The clock is fixed on the golden file's date, so a write produces the golden file's name.
    VirtualScheduler sched{QDateTime(QDate(2026, 12, 16), QTime(9, 30))};
    SchedulerScope schedScope{sched};
    ScriptedUi ui;
    UiScope uiScope{ui};
    QTemporaryDir dir;
    QString folder = dir.path() + "/";
    EchoTexts texts;
    bool serviceLevel = false;
    QString fileName, firmware = "1.23a";
    Panels p;
    // The folder and the service level are read through lambdas, so a test can change them after
    // construction.
    SnapshotFile file{{p.fields, texts, [this] { return folder; }, [this] { return serviceLevel; }, fileName,
                       firmware}};

    void SetUp() override
    {
        // windows-1250 holds the Polish letters of the sample but not Ω.
        ASSERT_TRUE(text::setCodePage("windows-1250"));
        FillSample(p);
    }
    QString golden() const { return folder + kGoldenName; }
};

TEST_F(SnapshotTest, CharactersTheCodePageCannotCarryAreNamedAndNoFileIsWritten)
{
    // One character too many is tried in a remark, the serial and an edit in turn. Each must be
    // named in the message and stop the whole write, and each is put back before the next.
    for (const char* name : {"mem_b1_sp_uwagi", "edi_b2_us_sn", "edi_b1_ka_s"}) {
        const QString before = p.fields.text(name);
        p.fields.setText(name, before + QString::fromUtf8("Ω"));
        ui.calls.clear();
        EXPECT_FALSE(file.btn_u_doClick()) << name;
        EXPECT_EQ(ui.messages(), QStringList{GetText(texts, keys::Uncarried) + QString::fromUtf8(" Ω")}) << name;
        EXPECT_FALSE(QFile::exists(golden())) << name;
        p.fields.setText(name, before);
    }
    ASSERT_TRUE(file.btn_u_doClick()); // Polish letters pass
}

TEST_F(SnapshotTest, WriterReproducesTheGoldenFileByteForByte)
{
    ASSERT_TRUE(file.btn_u_doClick());
    EXPECT_EQ(fileName, golden());
    // The fixture is read from the source tree, the output from the temporary folder.
    const QByteArray expected = ReadBytes(kFixtures + kGoldenName);
    ASSERT_FALSE(expected.isEmpty());
    const QByteArray written = ReadBytes(golden());
    EXPECT_EQ(written, expected);
    EXPECT_FALSE(written.endsWith("\r\n"));
    EXPECT_EQ(file.workingCopy().size(), 213); // line 211 and the error register's second line
    EXPECT_TRUE(ui.calls.empty());
}

// Each field the reader takes comes back into its own panel only; record-only lines never come back.
TEST_F(SnapshotTest, ReadingBackRestoresWhatEachPanelTakesAndNothingElse)
{
    struct Row {
        const char* control;
        snapshot::Panel panel; // the panel that takes it; None: kept only as a record
        const char* restored;  // what it reads back as, when the file changes it
    };
    using P = snapshot::Panel;
    const Row rows[] = {
        {"edi_b1_sp_s", P::Check, "123/2026"},
        {"dtp_b1_sp_wzorc", P::Check, "2026-01-15"},
        {"mem_b1_sp_uwagi", P::Check,
         "Blok sprawdzony w trzech punktach zakresu\nroboczego, wyniki w tolerancji.\nZałącznik: protokół 7."},
        {"edi_b2_sp_s", P::Check, "124/2026"},
        {"dtp_b2_sp_wzorc", P::Check, "2026-01-15"},
        {"mem_b2_sp_uwagi", P::Check, ""},
        {"edi_b1_ka_s", P::Calibration, "K/55"},
        {"dtp_b1_ka_wzorc", P::Calibration, "2026-06-30"},
        {"mem_b1_ka_uwagi", P::Calibration, "a\nb\nc\nd e f"},
        {"edi_b2_ka_s", P::Calibration, "K/56"},
        {"dtp_b2_ka_wzorc", P::Calibration, "2025-05-05"},
        {"mem_b2_ka_uwagi", P::Calibration, "1\n2\n3\n4"},
        {"edi_b2_us_sn", P::Service, "trk0001"},
        {"dtp_b2_us_dp", P::Service, "2024-02-29"},
        {"dtp_b2_us_ds", P::Service, "2026-12-16"},
        {"edi_b1_us_a", P::Service, "1.0012"},
        {"edi_b2_us_a", P::Service, " "},
        {"edi_b1_us_b", P::Service, "-0.03"},
        {"edi_b2_us_b", P::Service, " "},
        {"dtp_b1_us_data", P::Service, "2026-12-01"},
        {"dtp_b2_us_data", P::Service, "2001-01-01"},
        {"edi_b2_us_v", P::Service, "1.23a"},
        // record only
        {"dtp_b1_sp", P::None, ""},         {"dtp_b2_ka", P::None, ""},
        {"edi_u_t1", P::None, ""},          {"edi_u_c1", P::None, ""},
        {"rbt_u_buzer_wl", P::None, ""},    {"rbt_b2_us_buzer_wl", P::None, ""},
        {"chb_b2_us_tu1", P::None, ""},     {"edi_b2_us_t1", P::None, ""},
        {"edi_b1_us_z1", P::None, ""},      {"chb_b2_us_cs1", P::None, ""},
        {"edi_b2_us_c1", P::None, ""},      {"mem_b2_us_err", P::None, ""},
    };
    ASSERT_TRUE(file.btn_u_doClick());
    // For each panel in turn, every field is first changed, so a field the panel takes visibly
    // changes back.
    for (QWidget* own : {p.check, p.calibration, p.service}) {
        const P panel = own == p.check ? P::Check : own == p.calibration ? P::Calibration : P::Service;
        // Everything changed but the keys the certificates are matched by.
        for (const Row& r : rows) {
            const QString name = r.control;
            // These two dates are what certificates are matched by, so changing them would stop
            // the fields from coming back.
            if (name == "dtp_b1_sp" || name == "dtp_b2_ka")
                continue;
            p.overwrite(name, "changed");
        }
        const auto before = p.state();
        p.showOnly(own);
        file.btn_u_zClick();
        for (const Row& r : rows) {
            // The shown panel's rows must hold their restored values, and every other row must
            // keep what it held before the read. An empty restored value on a record-only row is
            // never compared.
            const QString expected = r.panel == panel ? QString(r.restored) : before.at(r.control);
            EXPECT_EQ(p.fields.text(r.control), expected) << r.control << " with panel " << int(panel);
        }
        EXPECT_TRUE(ui.calls.empty());
    }
}

// The golden file loaded as the user loads one, with each panel shown in turn: every control of the four panels
// is compared, so a field written that the panel does not take shows as well as one left out.
TEST_F(SnapshotTest, LoadingTheGoldenFileChangesExactlyWhatTheVisiblePanelTakes)
{
    const std::map<QString, QString> check = {
        {"edi_b1_sp_s", "123/2026"}, {"dtp_b1_sp_wzorc", "2026-01-15"},
        {"mem_b1_sp_uwagi",
         "Blok sprawdzony w trzech punktach zakresu\nroboczego, wyniki w tolerancji.\nZałącznik: protokół 7."},
        {"edi_b2_sp_s", "124/2026"}, {"dtp_b2_sp_wzorc", "2026-01-15"}, {"mem_b2_sp_uwagi", ""}};
    const std::map<QString, QString> calibration = {
        {"edi_b1_ka_s", "K/55"}, {"dtp_b1_ka_wzorc", "2026-06-30"}, {"mem_b1_ka_uwagi", "a\nb\nc\nd e f"},
        {"edi_b2_ka_s", "K/56"}, {"dtp_b2_ka_wzorc", "2025-05-05"}, {"mem_b2_ka_uwagi", "1\n2\n3\n4"}};
    const std::map<QString, QString> service = {
        {"edi_b2_us_sn", "trk0001"}, {"dtp_b2_us_dp", "2024-02-29"}, {"dtp_b2_us_ds", "2026-12-16"},
        {"edi_b1_us_a", "1.0012"}, {"edi_b2_us_a", " "}, {"edi_b1_us_b", "-0.03"}, {"edi_b2_us_b", " "},
        {"dtp_b1_us_data", "2026-12-01"}, {"dtp_b2_us_data", "2001-01-01"}, {"edi_b2_us_v", "1.23a"},
        {"edi_b1_us_idwz", "WZ-01"}}; // the only empty edit whose stored identifier is not empty
    struct Case {
        QWidget* shown;
        const std::map<QString, QString>* taken;
    };
    const std::map<QString, QString> nothing;
    const QStringList keys = {"dtp_b1_sp", "edi_b1_sp_i", "dtp_b2_sp", "edi_b2_sp_i",
                              "dtp_b1_ka", "edi_b1_ka_i", "dtp_b2_ka", "edi_b2_ka_i"};
    // With no panel shown, nothing may change at all.
    for (const Case& c : {Case{nullptr, &nothing}, Case{p.check, &check}, Case{p.calibration, &calibration},
                          Case{p.service, &service}}) {
        // Every control but the keys the certificates are matched by holds something the file does not.
        FillSample(p);
        for (const auto& [name, value] : p.state()) {
            if (keys.contains(name))
                continue;
            p.overwrite(name, "typed " + name);
        }
        // Both identifier edits are emptied so the stored identifiers can fill them, as the
        // comment on the service map notes.
        for (const char* empty : {"edi_b1_us_idwz", "edi_b2_us_idwz"})
            p.set(empty, "");
        const auto before = p.state();
        p.showOnly(c.shown);
        ui.answerPath(kFixtures + kGoldenName);
        file.btnLadujClick();
        std::map<QString, QString> expected = before;
        for (const auto& [name, value] : *c.taken)
            expected[name] = value;
        const auto after = p.state();
        for (const auto& [name, value] : expected)
            EXPECT_EQ(after.at(name), value) << name.toStdString() << " with " << (c.shown ? c.shown->objectName() : "none").toStdString();
        // Equal sizes show that no named control appeared or disappeared.
        EXPECT_EQ(after.size(), expected.size());
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.messages().join(" | ").toStdString();
        ui.calls.clear();
    }
}

TEST_F(SnapshotTest, StandardIdentifiersGoOnlyIntoEmptyEdits)
{
    ASSERT_TRUE(file.btn_u_doClick()); // stored: "WZ-01", "", "WZP-7", ""
    struct Case { const char* control; const char* before; const char* after; };
    const Case cases[] = {{"edi_b1_us_idwz", "", "WZ-01"},
                          {"edi_b2_us_idwz", "", ""},     // an empty stored line fills nothing
                          {"edi_b1_us_idwzp", "typed", "typed"},
                          {"edi_b2_us_idwzp", "mine", "mine"}};
    for (const Case& c : cases)
        p.set(c.control, c.before);
    p.showOnly(p.service);
    file.btn_u_zClick();
    for (const Case& c : cases)
        EXPECT_EQ(p.fields.text(c.control), c.after) << c.control;
}

TEST_F(SnapshotTest, CertificateFieldsComeBackOnlyForACertifiedBlockOfTheSameStandard)
{
    struct Case {
        const char* stored;
        const char* panel;
        bool certified; // the block's check date is set
        bool taken;
    };
    // Matching is exact: a difference of case or a trailing blank is a different standard. An
    // empty stored standard matches an empty panel entry but not a single blank.
    const Case cases[] = {
        {"WZ-01", "WZ-01", true, true},   {"WZ-01", "WZ-01", false, false}, {"WZ-01", "wz-01", true, false},
        {"WZ-01", "WZ-01 ", true, false}, {"", "", true, true},             {"", " ", true, false},
    };
    for (const Case& c : cases) {
        p.set("edi_b1_sp_i", c.stored);
        p.set("edi_b1_sp_s", "123/2026");
        p.set("dtp_b1_sp_wzorc", "2026-01-15");
        ASSERT_TRUE(file.btn_u_doClick());
        p.set("edi_b1_sp_i", c.panel);
        // A null check date makes the block uncertified.
        p.fields.setDate("dtp_b1_sp", c.certified ? QDate(2026, 11, 2) : fmt::NullDate());
        p.set("edi_b1_sp_s", "typed");
        p.set("dtp_b1_sp_wzorc", "2019-09-09");
        p.showOnly(p.check);
        file.btn_u_zClick();
        EXPECT_EQ(p.fields.text("edi_b1_sp_s"), c.taken ? "123/2026" : "typed") << c.stored << "|" << c.panel;
        EXPECT_EQ(p.fields.text("dtp_b1_sp_wzorc"), c.taken ? "2026-01-15" : "2019-09-09") << c.stored;
        // The check date is set again so the next case starts certified.
        p.fields.setDate("dtp_b1_sp", QDate(2026, 11, 2));
    }
}

TEST_F(SnapshotTest, AStoredTextThatIsNoDateLeavesThePicker)
{
    QStringList lines = *text::readLines(kFixtures + kGoldenName);
    // The three changed lines hold a date in another format, an empty text and a day that does not
    // exist. Each leaves its own picker unchanged while the rest of the file still loads.
    lines[4] = "15.01.26";
    lines[196] = "";
    lines[204] = "2026-02-30";
    ASSERT_TRUE(text::writeAll(golden(), lines.join("\r\n")));
    fileName = golden();
    p.set("dtp_b1_sp_wzorc", "2019-09-09");
    p.set("dtp_b2_us_dp", "2019-09-10");
    p.set("dtp_b1_us_data", "2019-09-11");
    p.set("dtp_b2_us_ds", "2019-09-12");
    p.showOnly(p.check);
    file.btn_u_zClick();
    EXPECT_EQ(p.fields.text("dtp_b1_sp_wzorc"), "2019-09-09");
    EXPECT_EQ(p.fields.text("edi_b1_sp_s"), "123/2026"); // the reading goes on
    p.showOnly(p.service);
    file.btn_u_zClick();
    EXPECT_EQ(p.fields.text("dtp_b2_us_dp"), "2019-09-10");
    EXPECT_EQ(p.fields.text("dtp_b1_us_data"), "2019-09-11");
    EXPECT_EQ(p.fields.text("dtp_b2_us_ds"), "2026-12-16");
}

TEST_F(SnapshotTest, AFileEndingAtLine210ReadsLikeTheWholeFile)
{
    QStringList lines = *text::readLines(kFixtures + kGoldenName);
    // mid(0, 211) keeps the lines up to index 210, the firmware line, and drops the error register
    // after it.
    ASSERT_TRUE(text::writeAll(golden(), lines.mid(0, 211).join("\r\n")));
    fileName = golden();
    p.set("edi_b2_us_v", "");
    p.showOnly(p.service);
    file.btn_u_zClick();
    EXPECT_EQ(p.fields.text("edi_b2_us_v"), "1.23a");
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(SnapshotTest, WithoutAFileTheCertificateFieldsOfTheVisiblePanelAreEmptied)
{
    // A file name is set, but no file exists under it.
    fileName = folder + "_trk0001_2020-01-01.txt"; // not there
    for (QWidget* own : {p.check, p.calibration, p.service}) {
        const auto before = p.state();
        p.showOnly(own);
        file.btn_u_zClick();
        for (const auto& [name, value] : p.state()) {
            const bool mine =
                (own == p.check && name.contains("_sp_")) || (own == p.calibration && name.contains("_ka_"));
            const bool emptied = mine && (name.endsWith("_s") || name.endsWith("_wzorc") || name.endsWith("_uwagi"));
            // Only the shown panel's number, standard's date and remarks are emptied, the date to
            // the null date's text. Every other control keeps its value.
            const QString expected =
                !emptied ? before.at(name) : name.endsWith("_wzorc") ? fmt::dateToStr(fmt::NullDate()) : QString();
            EXPECT_EQ(value, expected) << name.toStdString();
        }
        FillSample(p);
    }
    // An empty file name acts like a missing file.
    fileName.clear();
    p.showOnly(p.check);
    file.btn_u_zClick();
    EXPECT_EQ(p.fields.text("edi_b2_sp_s"), "");
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(SnapshotTest, AnotherSerialsCertificateFieldsComeFromItsSnapshotOrAreEmptiedAndTheSameSerialKeepsThem)
{
    const QString ofTrk0002 = folder + "_trk0002_2026-12-16.txt";
    ASSERT_TRUE(QFile::copy(kFixtures + kGoldenName, ofTrk0002));
    const QStringList tags = {"b1_sp", "b2_sp", "b1_ka", "b2_ka"};
    const QString null = fmt::dateToStr(fmt::NullDate());
    const auto type = [&] {
        for (const QString& t : tags) {
            p.set("edi_" + t + "_s", "typed");
            p.set("dtp_" + t + "_wzorc", "2019-09-09");
            p.set("mem_" + t + "_uwagi", "typed");
        }
    };
    // Number, standard's date and remarks of each block, as the panels show them.
    const auto shown = [&] {
        QStringList out;
        for (const QString& t : tags)
            out << p.fields.text("edi_" + t + "_s") + "|" + p.fields.text("dtp_" + t + "_wzorc") + "|" +
                       p.fields.text("mem_" + t + "_uwagi");
        return out;
    };
    p.showOnly(p.check); // the reader's panel does not matter: both panels follow
    file.ServiceDataRead("trk0001");
    type();
    file.ServiceDataRead("trk0001");
    EXPECT_EQ(shown(), QStringList(4, "typed|2019-09-09|typed")) << "the same instrument keeps them";

    // After these two changes, both check blocks fail to match. Their fields are emptied, while
    // both calibration blocks match trk0002's snapshot and are taken from it.
    p.fields.setDate("dtp_b1_sp", fmt::NullDate()); // block 1's check not certified
    p.set("edi_b2_sp_i", "WZ-99");                 // block 2's check against another standard
    file.ServiceDataRead("trk0002");
    EXPECT_EQ(shown(), (QStringList{"|" + null + "|", "|" + null + "|", "K/55|2026-06-30|a\nb\nc\nd e f",
                                    "K/56|2025-05-05|1\n2\n3\n4"}));
    // Reading another serial's snapshot moves fileName to that file.
    EXPECT_EQ(fileName, ofTrk0002);

    type();
    file.ServiceDataRead("trk0003"); // no snapshot
    EXPECT_EQ(shown(), QStringList(4, "|" + null + "|"));
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(SnapshotTest, AnExistingSnapshotIsReplacedWithAQuestionOnlyUnderAServiceLevel)
{
    struct Case {
        bool service;
        int answer; // mrNone: no question is expected
        bool written;
    };
    // Without a service level an existing file is replaced silently. Under one, only Yes replaces
    // it, and No or Cancel leave the old bytes.
    for (const Case c : {Case{false, mrNone, true}, Case{true, mrYes, true}, Case{true, mrNo, false},
                         Case{true, mrCancel, false}}) {
        WriteBytes(golden(), "old");
        serviceLevel = c.service;
        ui.calls.clear();
        if (c.answer != mrNone)
            ui.answer(c.answer);
        EXPECT_EQ(file.btn_u_doClick(), c.written);
        EXPECT_EQ(ReadBytes(golden()) == "old", !c.written) << c.service << " " << c.answer;
        EXPECT_EQ(fileName, golden());
        ASSERT_EQ(ui.calls.size(), c.answer == mrNone ? 0u : 1u);
        if (c.answer != mrNone) {
            // The question is kom33, a CR LF line end, then the path.
            EXPECT_EQ(ui.calls[0].text, "kom33\r\n" + golden());
            EXPECT_EQ(ui.calls[0].caption, "kom02");
            EXPECT_EQ(ui.calls[0].buttons, Buttons::YesNoCancel);
        }
    }
    // No file yet: no question whatever the level.
    QFile::remove(golden());
    ui.calls.clear();
    EXPECT_TRUE(file.btn_u_doClick());
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(SnapshotTest, AFailedWriteIsReportedAndSaysSo)
{
    // The folder does not exist, so the write fails. fileName still records the intended path.
    folder = dir.path() + "/gone/";
    EXPECT_FALSE(file.btn_u_doClick());
    EXPECT_EQ(fileName, folder + kGoldenName);
    EXPECT_EQ(ui.messages(), QStringList{"kom11 " + folder + kGoldenName});
}

TEST_F(SnapshotTest, OnAFullDiskTheSnapshotIsToldWithItsFileAndAnOldOneStaysWhole)
{
    struct Case {
        const char* what;
        int registerLines; // a long error register makes a snapshot beyond the toolkit's 16 KB buffer
        rlim_t limit;
        bool existing;
    };
    const Case cases[] = {{"small, new", 2, 512, false},
                          {"small, over the day's first", 2, 512, true},
                          {"large, new", 2000, 16384, false},
                          {"large, over the day's first", 2000, 16384, true}};
    const QByteArray old = "the morning's snapshot";
    for (const Case& c : cases) {
        QStringList register_;
        for (int i = 0; i < c.registerLines; ++i)
            register_ << QStringLiteral("E%1 12.03.26").arg(i % 100, 2, 10, QLatin1Char('0'));
        p.fields.setText("mem_b2_us_err", register_.join('\n'));
        QFile::remove(golden());
        if (c.existing)
            WriteBytes(golden(), old);
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // The write runs under the limit. A result of true sets bit 1, and a message other than
        // exactly "kom11 " plus the path sets bit 2.
        const int code = InChildWithFileSizeLimit(c.limit, [&] {
            int failed = 0;
            if (file.btn_u_doClick())
                failed |= 1;
            if (ui.messages() != QStringList{"kom11 " + golden()})
                failed |= 2;
            return failed;
        });
        EXPECT_EQ(code & 1, 0) << c.what << ": taken for written";
        EXPECT_EQ(code & 2, 0) << c.what << ": not told, or not with the file's name";
        EXPECT_EQ(code & ~3, 0) << c.what;
        // An unchanged listing shows that no partial or temporary file is left next to the
        // snapshot.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before) << c.what;
        if (c.existing) {
            EXPECT_EQ(ReadBytes(golden()), old) << c.what;
        }
        // With room on the disk it is written, and of the size the case is about.
        ASSERT_TRUE(file.btn_u_doClick()) << c.what;
        EXPECT_EQ(QFileInfo(golden()).size() < 16384, c.registerLines == 2) << c.what;
    }
}

TEST_F(SnapshotTest, ALinkUnderTheDaysNameIsRefusedWithItsPathButALinkedDataFolderIsWrittenTo)
{
    QTemporaryDir outside;
    const QString target = outside.path() + "/elsewhere.txt", nowhere = outside.path() + "/none.txt";
    WriteBytes(target, "not the program's");
    struct Case {
        const char* what;
        QString pointsTo;
        bool service;      // an existing file would be asked about first
        QString failedText; // as the certify passes it
    };
    for (const Case& c : {Case{"to a file outside", target, false, {}}, Case{"under a service level", target, true, {}},
                          Case{"to nothing", nowhere, false, {}}, Case{"after a certify", target, false, "written"}}) {
        QFile::remove(golden());
        // The day's name is made a link, pointing at a file outside the folder or at nothing.
        ASSERT_TRUE(QFile::link(c.pointsTo, golden()));
        serviceLevel = c.service;
        ui.calls.clear();
        EXPECT_FALSE(file.btn_u_doClick(c.failedText)) << c.what;
        EXPECT_EQ(ui.messages(), QStringList{(c.failedText.isEmpty() ? "kom11" : c.failedText) + " " + golden()})
            << c.what;
        // The link is left in place, its target keeps its bytes, and a dangling target is not
        // created.
        EXPECT_TRUE(QFileInfo(golden()).isSymLink()) << c.what;
        EXPECT_EQ(ReadBytes(target), "not the program's") << c.what;
        EXPECT_FALSE(QFileInfo::exists(nowhere)) << c.what;
    }
    // The data folder itself may be a link: the snapshot goes where it points.
    QFile::remove(golden());
    // Here it is the folder that is linked, not the file, and the write goes through it.
    ASSERT_TRUE(QFile::link(dir.path(), outside.path() + "/data"));
    folder = outside.path() + "/data/";
    ui.calls.clear();
    EXPECT_TRUE(file.btn_u_doClick());
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(QFileInfo(dir.path() + "/" + kGoldenName).isFile());
}

TEST_F(SnapshotTest, ASerialNumberThatCouldLeaveTheFolderOrMatchOthersIsRefused)
{
    WriteBytes(folder + "_x_2026-12-16.txt", "other");
    // Each serial holds a path separator, a dot run, a control character, a wildcard or a drive
    // colon. Each must be refused before fileName changes, and NewestSnapshotFile must not let "*"
    // match the decoy "_x_" file.
    for (const char* serial : {"../x", "a/b", "a\\b", "..", "x..", "a\tb", "a\x7f", "*", "x?", "[x]", "c:x"}) {
        ui.calls.clear();
        fileName = "before";
        p.set("edi_b2_us_sn", serial);
        EXPECT_FALSE(file.btn_u_doClick()) << serial;
        EXPECT_EQ(fileName, "before");
        ASSERT_EQ(ui.messages().size(), 1) << serial;
        EXPECT_TRUE(ui.messages()[0].startsWith("kom11 " + folder));
        EXPECT_EQ(file.NewestSnapshotFile(), QString()) << serial;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"_x_2026-12-16.txt"});
}

TEST(SnapshotNames, FileNameIsSerialAndZeroPaddedDate)
{
    EXPECT_EQ(snapshot::FileNameFor("trk0001", QDate(2026, 3, 5)), "_trk0001_2026-03-05.txt");
    // An empty serial leaves the two underscores side by side.
    EXPECT_EQ(snapshot::FileNameFor("", QDate(2026, 12, 16)), "__2026-12-16.txt");
    EXPECT_EQ(snapshot::FileNameFor("a/b", QDate(2026, 12, 16)), std::nullopt);
}

TEST(SnapshotNames, NewestSnapshotIsTheLatestExactNameOfTheSerial)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // Besides two valid names for A, the files cover other serials, another case of A, an
    // upper-case extension, month 13, an unpadded month, a longer serial, an extra suffix, a
    // prefix and a bad day. A folder with a valid name is added too. Only the exact pattern of a
    // regular file counts, so A's newest is its 2021 file.
    for (const char* n : {"_A_2020-01-05.txt", "_A_2021-03-01.txt", "_A_B_2022-01-01.txt", "_a_2023-01-01.txt",
                          "_A_2024-01-01.TXT", "_A_2025-13-01.txt", "_A_2025-1-01.txt", "_AB_2027-01-01.txt",
                          "_A_2028-01-01.txt.bak", "x_A_2029-01-01.txt", "_A_2030-01-0x.txt"})
        WriteBytes(folder + n, "x");
    QDir(folder).mkdir("_A_2031-01-01.txt");
    struct Case { const char* serial; const char* newest; };
    for (const Case c : {Case{"A", "_A_2021-03-01.txt"}, Case{"a", "_a_2023-01-01.txt"},
                         Case{"A_B", "_A_B_2022-01-01.txt"}, Case{"B", ""}, Case{"*", ""}, Case{"", ""}}) {
        const QString expected = *c.newest ? folder + c.newest : QString();
        EXPECT_EQ(snapshot::NewestIn(folder, c.serial), expected) << c.serial;
    }
    // The date part must be a real day, leap days included.
    EXPECT_TRUE(snapshot::IsFileNameOf("_A_2024-02-29.txt", "A"));
    EXPECT_FALSE(snapshot::IsFileNameOf("_A_2023-02-29.txt", "A"));
}

TEST(SnapshotRemarks, FourLinesWrappedAtAFixedWidthWithNothingLost)
{
    const QString w50(50, 'w'), w10(10, 'w');
    struct Case { QString text; QStringList lines; };
    // The width is 50 characters, and the result is always four lines.
    const Case cases[] = {
        {"", {"", "", "", ""}},
        {"one\ntwo", {"one", "two", "", ""}},
        {w50, {w50, "", "", ""}},
        {w50 + " x", {w50, "x", "", ""}},                 // the blank at the width is the break
        {w50 + "w", {w50, "w", "", ""}},                  // no blank: a hard cut
        {"ab " + w50, {"ab", w50, "", ""}},
        {"1\n2\n3\n4\n5\n\n6", {"1", "2", "3", "4 5  6"}}, // beyond four lines: joined to the fourth
        {"1\n2\n3\n" + w50 + w10, {"1", "2", "3", w50 + w10}}, // a hard cut joins back without a blank
        {"1\n2\n3\n" + w50 + " " + w10, {"1", "2", "3", w50 + " " + w10}},
        {"a\r\nb", {"a", "b", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snapshot::RemarkLines(c.text), c.lines) << c.text.toStdString();
}

TEST_F(SnapshotTest, ThePickerLoadsAChosenSnapshotAndRefusesAnythingElse)
{
    ASSERT_TRUE(file.btn_u_doClick());
    const QString good = golden();
    const QString shortFile = folder + "short.txt", notSnapshot = folder + "notes.txt";
    QStringList lines = *text::readLines(good);
    ASSERT_TRUE(text::writeAll(shortFile, lines.mid(0, 210).join("\r\n")));
    lines[66] = "yes";
    ASSERT_TRUE(text::writeAll(notSnapshot, lines.join("\r\n")));
    p.showOnly(p.service);

    fileName = "kept";
    for (const QString& bad : {shortFile, notSnapshot, folder + "missing.txt"}) {
        p.set("edi_b2_us_sn", "typed");
        ui.calls.clear();
        ui.answerPath(bad);
        file.btnLadujClick();
        // A refused pick keeps fileName and the panels, and reports kom13 with the path.
        EXPECT_EQ(fileName, "kept");
        EXPECT_EQ(p.fields.text("edi_b2_us_sn"), "typed");
        EXPECT_EQ(ui.messages(), QStringList{"kom13 " + bad});
    }
    ASSERT_EQ(ui.fileDialogs.size(), 3u);
    // The picker starts in the data folder with the Txt filter.
    EXPECT_EQ(ui.fileDialogs[0].initialDir, folder);
    EXPECT_EQ(ui.fileDialogs[0].filter, "Txt (*.txt)|*.txt");

    ui.answerPath(good);
    file.btnLadujClick();
    EXPECT_EQ(fileName, good);
    EXPECT_EQ(p.fields.text("edi_b2_us_sn"), "trk0001");

    // Cancel: no snapshot, and a check panel loses the certificate fields only the file holds.
    p.showOnly(p.check);
    // An empty path is a cancelled picker.
    ui.answerPath(QString());
    file.btnLadujClick();
    EXPECT_EQ(fileName, QString());
    EXPECT_EQ(p.fields.text("edi_b1_sp_s"), "");
}

// Mutated snapshots through the reader: each load either succeeds or is reported and changes nothing.
TEST_F(SnapshotTest, DamagedFilesAreLoadedOrRefusedWithoutHarm)
{
    const QByteArray valid = ReadBytes(kFixtures + kGoldenName);
    ASSERT_FALSE(valid.isEmpty());
    // The fixed seed makes the 250 rounds repeat exactly. round % 5 picks the damage and round % 3
    // the shown panel.
    std::mt19937 rng(20261216);
    // pick(n) gives a value from 0 to n - 1, treating n below 1 as 1, so an empty list still
    // yields 0.
    auto pick = [&rng](int n) { return int(rng() % unsigned(std::max(n, 1))); };
    fileName = folder + "damaged.txt";
    int refused = 0, loaded = 0;
    for (int round = 0; round < 250; ++round) {
        QList<QByteArray> lines = valid.split('\n');
        switch (round % 5) {
        case 0: { // bytes flipped
            QByteArray all = lines.join('\n');
            for (int k = pick(8) + 1; k > 0; --k)
                all[pick(int(all.size()))] = char(rng());
            lines = all.split('\n');
            break;
        }
        case 1: // lines cut
            lines = lines.mid(0, pick(int(lines.size())));
            break;
        case 2: // a line repeated
            for (int k = pick(3) + 1; k > 0; --k) {
                const int at = pick(int(lines.size()));
                lines.insert(at, lines[at]);
            }
            break;
        case 3: // huge numbers and long lines
            // The "\r" keeps the line ending in CR LF once the lines are joined with "\n".
            lines[pick(int(lines.size()))] = QByteArray(pick(5000) + 1, '9') + "\r";
            break;
        case 4: // a line removed
            lines.removeAt(pick(int(lines.size())));
            break;
        }
        WriteBytes(fileName, lines.join('\n'));
        FillSample(p);
        p.showOnly(round % 3 == 0 ? p.check : round % 3 == 1 ? p.calibration : p.service);
        const auto before = p.state();
        ui.calls.clear();
        file.btn_u_zClick();
        // Any UI call counts as a refusal, which must be the single kom13 message and leave every
        // control as it was.
        if (!ui.calls.empty()) {
            ++refused;
            EXPECT_EQ(ui.messages(), QStringList{"kom13 " + fileName}) << round;
            EXPECT_TRUE(p.state() == before) << "a refused file changed the panels, round " << round;
        } else {
            ++loaded;
        }
    }
    // More than 30 of each outcome shows that the damage reached both the accepting and the
    // refusing paths.
    EXPECT_GT(refused, 30);
    EXPECT_GT(loaded, 30);
}

TEST_F(SnapshotTest, ALargeFileIsNoSnapshot)
{
    QByteArray big = ReadBytes(kFixtures + kGoldenName);
    // The extra bytes take the file past kMaxFileBytes while its head stays a valid snapshot, so
    // only the size can refuse it.
    big += QByteArray(snapshot::kMaxFileBytes, 'E');
    WriteBytes(golden(), big);
    fileName = golden();
    p.showOnly(p.service);
    p.set("edi_b2_us_sn", "typed");
    file.btn_u_zClick();
    EXPECT_EQ(p.fields.text("edi_b2_us_sn"), "typed");
    EXPECT_EQ(ui.messages(), QStringList{"kom13 " + golden()});
}

} // namespace

namespace {

// The window's buttons reach the snapshot: the picker on the service panel and the hidden save button.
TEST(SnapshotInTheWindow, PickerAndSaveButtonsWorkOnTheWindowsPanels)
{
    ProgramHarness h;
    h.start();
    TfrmMain& m = h.main();
    // With TypeRk set, the snapshot's data folder is TRK_data.
    probe(m.link()).TypeRk = true;
    const QString data = h.appDir + "TRK_data/";
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QFile::copy(kFixtures + kGoldenName, data + kGoldenName));
    const PanelFields& f = m.areas().parameterFields;
    // As the service login leaves them: the service panel alone.
    control<QWidget>(m, "pan_v_parametry")->show();
    for (QWidget* w : {control<QWidget>(m, "pan_v_sprawdzenie"), control<QWidget>(m, "pan_v_kalibracja"), control<QWidget>(m, "pan_v_ustawienia")})
        w->hide();
    control<QWidget>(m, "pan_v_serwis")->show();
    f.setText("edi_b2_us_idwz", "");

    h.ui.answerPath(data + kGoldenName);
    control<QPushButton>(m, "btnLaduj")->click();
    EXPECT_EQ(h.ui.fileDialogs.back().initialDir, data);
    EXPECT_EQ(m.session().SnapshotFileName, data + kGoldenName);
    EXPECT_EQ(f.text("edi_b2_us_sn"), "trk0001");
    // The blank-only stored value reads back as a single blank here too.
    EXPECT_EQ(f.text("edi_b2_us_a"), " ");
    EXPECT_EQ(m.areas().snapshot->NewestSnapshotFile(), data + kGoldenName);

    // The firmware written is the session's, found at line index 210, with the serial at 195.
    probe(m.session()).FirmwareVersion = "2.01";
    control<QPushButton>(m, "btn_u_do")->click();
    // The day's name comes from the harness's wall clock, not from the golden file's date.
    const QString today = data + "_trk0001_" + h.sched.wallNow().date().toString("yyyy-MM-dd") + ".txt";
    EXPECT_EQ(m.session().SnapshotFileName, today);
    const auto lines = text::readLines(today);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->at(195), "trk0001");
    EXPECT_EQ(lines->at(210), "2.01");
}

} // namespace
