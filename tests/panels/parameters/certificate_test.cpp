// The check and calibration panels: certificate edit mode and copy buttons, the point and calibration-data
// replies, the read sequences, and the action button against the simulated instrument, faults included.
#include "panels/parameters/CertificatePanels.h"
#include "panels/parameters/ParameterActions.h"
#include "panels/parameters/ServicePanel.h"
#include "panels/dialogs/TfrmPasek.h"
#include "platform/formats.h"
#include "instrument_sim.h"
#include "support/named_standards.h"
#include "support/program_fixture.h"
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <tuple>
#include <map>
#include <random>
#include "support/link_probe.h"
#include "link/reply_codes.h"

namespace {

// ---- reading the lines

TEST(PointLines, ReadAsTheInstrumentWritesThem)
{
    // Each case gives a raw line as the instrument sends it and what the parser must return for
    // it. The entry is the two-digit row plus one, and the value is the raw number in tenths: "03:
    // 372 14.02.24" gives entry 4, value "37.2", dated, 2024-02-14.
    struct Case {
        const char* line;
        int entry;
        const char* value;
        bool dated;
        QDate date;
    };
    // Both 00.00.00 and 01.01.01 count as "no date". A zero value gives an empty value text.
    // Framing bytes around the line are tolerated. An impossible date such as 32.13.24 still marks
    // the point dated but leaves an invalid QDate. Row 15 (entry 16) is the last one accepted.
    const Case cases[] = {
        {"03: 372 14.02.24", 4, "37.2", true, QDate(2024, 2, 14)},
        {"00: 0 00.00.00", 1, "", false, {}},                 // 0 is no value
        {"15: 1000 01.01.01", 16, "100.0", false, {}},       // the other "no date"
        {"\x02" "04: -5 01.02.24\x03", 5, "-0.5", true, QDate(2024, 2, 1)}, // framing characters around it
        {"02: 372 32.13.24", 3, "37.2", true, {}},           // a date, but none the picker could show
    };
    // The line is built with fromLatin1 so the framing bytes reach the parser unchanged.
    // ASSERT_TRUE ends the test on a refusal, because the field checks below would otherwise read
    // an empty optional.
    for (const Case& c : cases) {
        const auto p = cert::ParsePointLine(QString::fromLatin1(c.line));
        ASSERT_TRUE(p) << c.line;
        EXPECT_EQ(p->entry, c.entry) << c.line;
        EXPECT_EQ(p->value, c.value) << c.line;
        EXPECT_EQ(p->dated, c.dated) << c.line;
        EXPECT_EQ(p->date, c.date) << c.line;
    }
    // Refused before anything is changed: a row beyond the table, no number, no value.
    for (const char* bad : {"16: 372 14.02.24", "x1: 372 14.02.24", "02: 3a2 14.02.24", "02: 0x10 14.02.24", "02:"})
        EXPECT_FALSE(cert::ParsePointLine(bad)) << bad;
}

// Calibration point lines carry no date, only "NN:value". The value is shown without a trailing
// zero: 372 gives "37.2", 400 gives "40", and 0 gives an empty text. A value already holding a
// decimal point, such as "3.7", is refused.
TEST(CalibrationPointLines, ShowTheShortestNumber)
{
    const std::pair<const char*, const char*> cases[] = {{"03:372", "37.2"}, {"04:400", "40"}, {"05:0", ""}};
    for (const auto& [line, value] : cases) {
        const auto p = cert::ParseCalibrationPoint(line);
        ASSERT_TRUE(p) << line;
        EXPECT_EQ(p->value, value) << line;
    }
    // The row-to-entry offset is the same as for the dated point lines: row 03 is entry 4.
    EXPECT_EQ(cert::ParseCalibrationPoint("03:372")->entry, 4);
    for (const char* bad : {"16:372", "03:3.7", "03:"})
        EXPECT_FALSE(cert::ParseCalibrationPoint(bad)) << bad;
}

// ---- the panels on their own, lines applied as the parser gives them

struct CertificateTest : ::testing::Test {
    // No instrument is created in this fixture. Replies are fed straight to the main window
    // through apply, so each test controls exactly which lines arrive and in what order.
    ProgramHarness h;
    void SetUp() override
    {
        h.start();
        m().mei_draloClick(); // a first-family block, chosen by hand
    }
    TfrmMain& m() { return h.main(); }
    CertificatePanels& cp() { return *m().areas().certificates; }
    CertificatePanels::Box& box(CertificatePanels::Kind k, int block) { return cp().box(k, block); }
    // The probe's CurrentBlock is set first because ApplyReply applies the reply to the block the
    // link says it is reading. The tests use the returned bool as "accepted" or "refused".
    bool apply(const char* code, const QString& text, bool last = false, int block = 1)
    {
        probe(m().link()).CurrentBlock = block;
        return m().ApplyReply(code, text, last);
    }
    // A programme of the given temperatures, entries 1.. in order.
    void programme(std::initializer_list<int> temps)
    {
        m().TellRead(LinkWindow::ReadNews::TemperatureTableRequested); // the temperature table asked for again
        // Rows count up from 00, padded to two digits. For example, programme({37, 50}) sends "00:
        // 37 u s", then "01: 50 u s", giving the block programme entries 1 and 2.
        int row = 0;
        for (int t : temps)
            apply(reply::TemperatureTableLine, QString("%1: %2 u s").arg(row++, 2, 10, QChar('0')).arg(t));
    }
    // A cell with no item reads as an empty text, so an absent item and an empty one compare the
    // same.
    static QString text(const QTableWidget* g, int r, int c)
    {
        const QTableWidgetItem* i = g->item(r, c);
        return i ? i->text() : QString();
    }
    // Today comes from the scheduler's simulated wall clock, not the machine clock, so stamped
    // dates stay fixed from run to run.
    QDate today() const { return h.sched.wallNow().date(); }
};

// Edit mode is driven here both by the program (SetBlockEditMode) and by the user (the edit check
// box). Only the program's switch-on stamps a date, and only into a null date.
TEST_F(CertificateTest, EditModeStampsTodayOnlyIntoACertificateSwitchedOn)
{
    CertificatePanels::Box& b = box(CertificatePanels::Check, 1);
    // fmt::NullDate() is the value a box holds when no certificate date is set.
    ASSERT_EQ(b.date->date(), fmt::NullDate());
    // Switching edit mode off on a null date must leave it null, not turn it into a real date.
    m().areas().certificates->SetBlockEditMode(b.box, false);
    EXPECT_EQ(b.date->date(), fmt::NullDate()) << "an uncertified block must not look certified today";
    // Out of edit mode, each of the five fields is disabled and painted clBtnFace.
    for (QWidget* w : std::initializer_list<QWidget*>{b.date, b.id, b.certificate, b.standardDate, b.notes}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(colorOf(w), clBtnFace) << w->objectName().toStdString();
    }
    // The edit check box itself stays enabled and unchecked, so the user can still open the
    // fields.
    EXPECT_TRUE(b.edit->isEnabled() && !b.edit->isChecked());
    // By hand: the fields open without any date being stamped.
    b.edit->setChecked(true);
    EXPECT_TRUE(b.notes->isEnabled() && colorOf(b.notes) == clWindow);
    EXPECT_EQ(b.date->date(), fmt::NullDate());

    // Switching edit mode on by program stamps today into the null date and disables the check box
    // while keeping it checked.
    m().areas().certificates->SetBlockEditMode(b.box, true);
    EXPECT_EQ(b.date->date(), today());
    EXPECT_TRUE(b.edit->isChecked() && !b.edit->isEnabled()) << "locked on while in edit mode";
    // Leaving edit mode gives back the proposed today, but not a date the user chose.
    m().areas().certificates->SetBlockEditMode(b.box, false);
    // The date stamped by edit mode is taken back when edit mode ends, so the box returns to null.
    EXPECT_EQ(b.date->date(), fmt::NullDate());
    m().areas().certificates->SetBlockEditMode(b.box, true);
    // A date set while in edit mode differs from the stamped one, so leaving edit mode keeps it.
    b.date->setDate(QDate(2024, 2, 2));
    m().areas().certificates->SetBlockEditMode(b.box, false);
    EXPECT_EQ(b.date->date(), QDate(2024, 2, 2));
    // A certificate date already there stays.
    CertificatePanels::Box& other = box(CertificatePanels::Calibration, 2);
    // This box already holds a date before edit mode starts, so no today is stamped over it.
    other.date->setDate(QDate(2023, 5, 6));
    m().areas().certificates->SetBlockEditMode(other.box, true);
    EXPECT_EQ(other.date->date(), QDate(2023, 5, 6));
}

TEST_F(CertificateTest, CopyButtonsCopyTheirOwnFieldsOnly)
{
    CertificatePanels::Box& b1 = box(CertificatePanels::Check, 1);
    CertificatePanels::Box& b2 = box(CertificatePanels::Check, 2);
    // Copying is open while both blocks are in edit mode.
    for (auto k : {CertificatePanels::Check, CertificatePanels::Calibration})
        for (int block : {1, 2})
            m().areas().certificates->SetBlockEditMode(box(k, block).box, true);
    // Every block-2 field gets a distinct value so each copy can be checked field by field.
    b2.date->setDate(QDate(2024, 6, 1));
    b2.id->setText("WZ77");
    b2.certificate->setText("C-12");
    b2.standardDate->setDate(QDate(2023, 1, 2));
    b2.notes->setPlainText("right");
    b1.notes->setPlainText("left");
    // Button 1 copies date, identifier, certificate and standard date from block 2 into block 1.
    // The notes stay as they were.
    cp().copyButtons[1]->click(); // btn2 "<"
    EXPECT_EQ(b1.date->date(), QDate(2024, 6, 1));
    EXPECT_EQ(b1.id->text(), "WZ77");
    EXPECT_EQ(b1.certificate->text(), "C-12");
    EXPECT_EQ(b1.standardDate->date(), QDate(2023, 1, 2));
    EXPECT_EQ(b1.notes->toPlainText(), "left");
    // Button 2 copies in the other direction and moves the notes only.
    cp().copyButtons[2]->click(); // btn3 ">": the notes only
    EXPECT_EQ(b2.notes->toPlainText(), "left");
    // The calibration panel's buttons leave the check panel alone.
    cp().copyButtons[5]->click();
    EXPECT_EQ(b1.id->text(), "WZ77");
}

// Four reply codes each carry one identifier: two shown on the service panel and two in the
// certificate boxes. A firmware version reply clears them all.
TEST_F(CertificateTest, AnIdentifierReplyRewritesOnlyTheFieldItCarries)
{
    ServicePanel& service = *m().areas().service;
    CertificatePanels::Box& check = box(CertificatePanels::Check, 1);
    CertificatePanels::Box& calibration = box(CertificatePanels::Calibration, 1);
    for (CertificatePanels::Box* b : {&check, &calibration})
        m().areas().certificates->SetBlockEditMode(b->box, true);
    // The identifiers are sent as key presses, the way the user types them, rather than set
    // directly.
    for (auto [edit, typed] : {std::pair{check.id, "SP1"}, std::pair{calibration.id, "KA1"}})
        for (QChar c : QString(typed)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(edit, &press);
        }
    ASSERT_EQ(check.id->text(), "SP1");
    // Each reply code is paired with the one edit that must show its value.
    struct Case {
        const char* code;
        QLineEdit* shows;
    } cases[] = {{reply::LinearId, service.edi_us_idwz[0]},
                 {reply::PointId, service.edi_us_idwzp[0]},
                 {reply::CalibrationId, calibration.id},
                 {reply::CheckId, check.id}};
    // Before each reply, every edit's current text is saved. Afterwards only the paired edit may
    // differ, so a reply that also wrote a neighbouring field would fail here.
    for (const Case& c : cases) {
        std::map<QLineEdit*, QString> before;
        for (const Case& o : cases)
            before[o.shows] = o.shows->text();
        // "ID" plus the reply code gives every reply a distinct value, so a value landing in the
        // wrong field shows which reply put it there.
        apply(c.code, QString("ID") + c.code);
        for (const Case& o : cases)
            EXPECT_EQ(o.shows->text(), o.shows == c.shows ? QString("ID") + c.code : before[o.shows])
                << c.code << " " << o.shows->objectName().toStdString();
    }
    // The check identifier reply also reaches the session's service data for block 1, not only the
    // edit.
    EXPECT_EQ(m().session().service().block(1).ids[ServiceData::CheckId], "ID0503");
    // Block 2's fields are another block's.
    apply(reply::CheckId, "B2", false, 2);
    EXPECT_EQ(box(CertificatePanels::Check, 2).id->text(), "B2");
    EXPECT_EQ(check.id->text(), "ID0503");
    // A firmware version empties every identifier, in both panels, before they are asked for again.
    apply(reply::Version, "2181");
    for (const Case& c : cases)
        EXPECT_EQ(c.shows->text(), "") << c.code;
    EXPECT_EQ(box(CertificatePanels::Check, 2).id->text(), "");
}

// The first dated point in the list sets the box's date. Undated and zero-value points before it
// are skipped.
TEST_F(CertificateTest, AListWhoseFirstDatedPointIsTheThirdShowsThatDate)
{
    programme({37, 50, 65, 95});
    CertificatePanels::Box& b = box(CertificatePanels::Calibration, 1);
    m().areas().certificates->SetBlockEditMode(b.box, true);
    // Entry 1 has no date, and entry 2 has a zero value with the other "no date". Entry 3 is the
    // first real date, 03.04.24. Entry 4 ends the list (last=true) with a later date.
    EXPECT_TRUE(apply(reply::CalibrationPointLine, "00: 371 00.00.00"));
    EXPECT_TRUE(apply(reply::CalibrationPointLine, "01: 0 01.01.01"));
    EXPECT_TRUE(apply(reply::CalibrationPointLine, "02: 652 03.04.24"));
    EXPECT_TRUE(apply(reply::CalibrationPointLine, "03: 951 05.06.24", true));
    // The date shown is entry 3's (2024-04-03), not the later 2024-06-05 of the last line.
    EXPECT_EQ(b.date->date(), QDate(2024, 4, 3));
    EXPECT_FALSE(b.date->isEnabled()) << "certified points: out of edit mode";
    // Rows by programme place; column 2 repeats the temperature where there is a value.
    const std::vector<std::array<const char*, 3>> rows = {
        {"37", "37.1", "37"}, {"50", "", ""}, {"65", "65.2", "65"}, {"95", "95.1", "95"}};
    // Column 1 shows the value in tenths. Column 2 repeats the programme temperature only where a
    // value exists, so the zero-value entry for 50 stays empty in both.
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(text(b.grid, r + 1, c), rows[size_t(r)][size_t(c)]) << r << "," << c;
    // PointArrays::at takes (entry, block), both counted from 1. Both no-date forms are stored as
    // "2001-01-01", and a zero value is stored as an empty temperature.
    const PointArrays& p = m().session().points();
    EXPECT_EQ(PointArrays::at(p.UserCalTemps, 2, 1), "");
    EXPECT_EQ(PointArrays::at(p.UserCalDates, 2, 1), "2001-01-01");
    EXPECT_EQ(PointArrays::at(p.UserCalDates, 1, 1), "2001-01-01");
    EXPECT_EQ(PointArrays::at(p.UserCalDates, 4, 1), "2024-06-05");
    EXPECT_EQ(m().session().TT().at(3, 3), "65.2");
}

// Values without dates mean the points are not yet certified, so the box is opened for editing
// with today's date.
TEST_F(CertificateTest, UndatedValuesPutTheBoxInEditModeWithToday)
{
    programme({37, 50});
    CertificatePanels::Box& b = box(CertificatePanels::Check, 1);
    // LinkDown and a non-null date come first. The undated list must then replace 2020-01-01 with
    // today, unlike a date the user picks in edit mode.
    m().areas().certificates->LinkDown();
    b.date->setDate(QDate(2020, 1, 1));
    EXPECT_TRUE(apply(reply::TestPointLine, "00: 371 00.00.00"));
    EXPECT_TRUE(apply(reply::TestPointLine, "01: 502 00.00.00", true));
    EXPECT_TRUE(b.date->isEnabled() && b.edit->isChecked());
    EXPECT_EQ(b.date->date(), today());
    // The empty row below the programme goes; the title row stays.
    EXPECT_EQ(b.grid->rowCount(), 3);
    EXPECT_EQ(m().session().TT().at(2, 4), "50.2");
}

TEST_F(CertificateTest, ABadPointLineChangesNothingAndTheRestOfTheListStillApplies)
{
    programme({37, 50});
    const PointArrays& p = m().session().points();
    // A valid first line dates the box 2024-02-01, so any later change to that date would come
    // from a refused line.
    EXPECT_TRUE(apply(reply::TestPointLine, "00: 371 01.02.24"));
    // Row 16 is beyond the table and "5O2" holds a letter O. Both return false and change neither
    // the box date nor entry 2.
    EXPECT_FALSE(apply(reply::TestPointLine, "16: 999 09.09.24")) << "row 17 does not exist";
    EXPECT_FALSE(apply(reply::TestPointLine, "01: 5O2 09.09.24")) << "no number";
    EXPECT_EQ(box(CertificatePanels::Check, 1).date->date(), QDate(2024, 2, 1));
    EXPECT_EQ(PointArrays::at(p.TestTemps, 2, 1), "");
    // A good line after the refused ones still applies, so a refusal does not end the list.
    EXPECT_TRUE(apply(reply::TestPointLine, "01: 502 00.00.00", true));
    EXPECT_EQ(PointArrays::at(p.TestTemps, 1, 1), "37.1");
    EXPECT_EQ(PointArrays::at(p.TestTemps, 2, 1), "50.2");
    EXPECT_EQ(text(box(CertificatePanels::Check, 1).grid, 2, 1), "50.2");
}

TEST_F(CertificateTest, CalibrationPointsOutsideTheProgrammeShowErr52OnlyWhenThereIsAProgramme)
{
    m().TellRead(LinkWindow::ReadNews::TemperatureTableRequested); // the temperature table asked for again
    // A reply's notice comes from the notice queue's turn after it.
    EXPECT_TRUE(apply(reply::CalibrationPoint, "05:372"));
    h.ui.letNoticesShow();
    EXPECT_TRUE(h.ui.messages().isEmpty());
    EXPECT_EQ(m().session().TT().at(6, 2), "37.2");
    // With a two-entry programme, entry 2 lies inside it and raises no notice.
    programme({37, 50});
    EXPECT_TRUE(apply(reply::CalibrationPoint, "01:500"));
    h.ui.letNoticesShow();
    EXPECT_TRUE(h.ui.messages().isEmpty());
    // Entry 6 lies outside the two-entry programme, so exactly one "ERR52" notice appears. The
    // value is still stored.
    EXPECT_TRUE(apply(reply::CalibrationPoint, "05:400", false, 2));
    h.ui.letNoticesShow();
    EXPECT_EQ(h.ui.messages(), QStringList{"ERR52"});
    EXPECT_EQ(m().session().TT().at(6, 5), "40");
    // Row 16 is refused before any table or notice is touched.
    EXPECT_FALSE(apply(reply::CalibrationPoint, "16:400")) << "refused before any change";
}

// Row 0 of each grid holds the column titles, so shrinking the grid to fit the programme must
// never go below one row.
TEST_F(CertificateTest, GridsNeverLoseTheirTitleRow)
{
    QTableWidget* g = box(CertificatePanels::Check, 1).grid;
    const QString title = text(g, 0, 0);
    ASSERT_FALSE(title.isEmpty());
    m().TellRead(LinkWindow::ReadNews::TemperatureTableRequested); // the temperature table asked for again
    // Point lists ending over and over with no programme shrink nothing below the title.
    for (int i = 0; i < 3; ++i)
        apply(reply::TestPointLine, "00: 0 00.00.00", true);
    // Three list ends with no programme leave exactly the title row, unchanged.
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(text(g, 0, 0), title);
    // A one-entry programme adds row 1 with its temperature below the unchanged title.
    programme({37});
    EXPECT_EQ(text(g, 1, 0), "37");
    EXPECT_EQ(text(g, 0, 0), title);
    // The calibration grid of the other block follows the same row count.
    EXPECT_EQ(box(CertificatePanels::Calibration, 2).grid->rowCount(), g->rowCount());
}

TEST_F(CertificateTest, ANewInstrumentStartsWithEmptyPointLists)
{
    programme({37});
    apply(reply::TestPointLine, "00: 371 01.02.24", true);
    apply(reply::CalibrationPoint, "00:372");
    ASSERT_EQ(PointArrays::at(m().session().points().TestTemps, 1, 1), "37.1");
    // TypeRk marks the new identification's type on the link probe. The "rk" identification reply
    // then clears the test temperatures, their dates and the combined table's point values.
    probe(m().link()).TypeRk = true;
    m().ApplyReply(reply::Identification, "rk", true);
    EXPECT_EQ(PointArrays::at(m().session().points().TestTemps, 1, 1), "");
    EXPECT_EQ(PointArrays::at(m().session().points().TestDates, 1, 1), "");
    EXPECT_EQ(m().session().TT().at(1, 4), "");
    EXPECT_EQ(m().session().TT().at(1, 2), "");
}

// ---- against the simulated instrument

struct CertificateSim : ::testing::Test {
    // The harness is held by pointer so BatchFaults::fresh can replace the whole program with a
    // new one inside a single test.
    std::unique_ptr<ProgramHarness> hp = std::make_unique<ProgramHarness>();
    InstrumentSim* sim = nullptr;
    QTemporaryDir pdfs;

    // The print-to-PDF variable points at the temporary directory while the fixture lives. The
    // destructor removes it so other tests do not inherit it.
    CertificateSim() { qputenv("TEVRALUX_PRINT_TO_PDF", pdfs.path().toLocal8Bit()); }
    ~CertificateSim() override { qunsetenv("TEVRALUX_PRINT_TO_PDF"); }

    TfrmMain& m() { return hp->main(); }
    CertificatePanels& cp() { return *m().areas().certificates; }
    InstrumentModel& model() { return sim->model(); }

    // The report templates are copied into the program's folder before the instrument is created,
    // so the action button finds them there.
    void start(InstrumentKind kind)
    {
        for (const char* t : {"rk_test_report.rtf", "rk_user_report.rtf", "r7_test_report.rtf", "r7_user_report.rtf",
                              "rk_prod_report.rtf", "r7_prod_report.rtf"})
            QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/") + t, hp->appDir + t);
        // Block 1's test points go to rows 0, 1 and 4 (entries 1, 2, 5), undated, and later show
        // as 37.1, 50.2 and 99.9. Calibration entry 3 is dated (65.1), and block 2 gets entry 4
        // (94.8).
        sim = &hp->createWithInstrument(kind);
        // Test points for entries 1, 2 and 5 of block 1, none certified yet.
        for (auto [row, value] : {std::pair{0, 371}, std::pair{1, 502}, std::pair{4, 999}})
            model().blocks[0].test[size_t(row)] = {value, {}};
        model().blocks[0].userCal[2] = {651, QDate(2024, 2, 14)};
        model().blocks[1].test[3] = {948, {}};
        NameStandards(model());
        // Twenty simulated seconds let the program find the instrument. Tests rely on the status
        // panel reading "ON" before going on.
        hp->sched.advance(20000);
        ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    }
    // The files the action button leaves in the family's data folder: today's snapshot and reports.
    QStringList dataFiles(const QString& mask) const
    {
        QStringList out;
        for (const char* f : {"TRK_data", "TR7_data"})
            for (const QString& n : QDir(hp->appDir + f).entryList({mask}, QDir::Files))
                out << QString(f) + "/" + n;
        return out;
    }
    // Check and calibration reports both count, so one certify of either kind adds exactly one.
    QStringList reports() const { return dataFiles("test_*.rtf") + dataFiles("cal_*.rtf"); }
    QStringList snapshots() const { return dataFiles("_*.txt"); }
    // This returns empty when there is no snapshot. With several, only the first listed is read.
    QByteArray snapshotBytes() const
    {
        const QStringList s = snapshots();
        if (s.isEmpty())
            return {};
        QFile f(hp->appDir + s.first());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Opens a panel and reads it; the requests it sent.
    QList<QByteArray> readPanel(QPushButton* panelButton)
    {
        panelButton->click();
        hp->sched.advance(10000);
        const qsizetype before = sim->requests().size();
        control<QPushButton>(m(), "btn_u_odcz")->click();
        hp->sched.advance(20000);
        QList<QByteArray> out;
        for (qsizetype i = before; i < sim->requests().size(); ++i)
            // The polls go on, and the identifiers are asked for by the version reply, not by the panel.
            if (sim->requests()[i] != "oh" && sim->requests()[i] != "oq")
                out << sim->requests()[i];
        return out;
    }
    // Answers every progress window the action button shows by letting virtual time run until its batch
    // closes it; `during` runs once, inside the window of that number (1: the send or certify, 2: the read-back).
    int windows = 0;
    // Two answers are queued because an action runs up to two progress windows. `which` is 0 by
    // default, so `during` never runs unless a window number is given.
    void waitOutTheProgressWindows(int which = 0, std::function<void()> during = {})
    {
        windows = 0;
        // Each scripted answer is used by the next UI call of any kind. A message box therefore
        // consumes one and does nothing.
        for (int i = 0; i < 2; ++i)
            hp->ui.answer(mrNone, [this, which, during](const ScriptedUi::Call& c, Form* f) {
                // The box of a failed step takes an answer too (the scripted boxes answer in order).
                if (c.kind != ScriptedUi::Kind::Modal)
                    return;
                EXPECT_EQ(c.text, "frmPasek");
                if (++windows == which && during)
                    during();
                // Time is advanced in 100 ms steps, at most 1200 of them (120 s), until the batch
                // sets the window's modal result. A window that never closes cannot hang the test.
                for (int k = 0; k < 1200 && f->ModalResult() == mrNone; ++k)
                    hp->sched.advance(100);
            });
    }
    // What the script still holds once the action is over: the windows that were not shown.
    void dropUnusedAnswers() { hp->ui.script.clear(); }
    // Every request ever sent that begins with 'z' is returned. Tests take mid() from a count
    // saved before the action.
    QList<QByteArray> writes() const
    {
        QList<QByteArray> out;
        for (const QByteArray& r : sim->requests())
            if (r.startsWith('z'))
                out << r;
        return out;
    }
    static QString cell(const QTableWidget* g, int r, int c)
    {
        const QTableWidgetItem* i = g->item(r, c);
        return i ? i->text() : QString();
    }
    // The one box a failed step gives: the link's message, then the step.
    QString failedBox(const TextKey& step)
    {
        const QString why = m().link().OutcomeMessage();
        const QString notDone = m().GetText(keys::StepFailed) + " " + m().GetText(step);
        return why.isEmpty() ? notDone : why + "\r\n" + notDone;
    }
};

TEST_F(CertificateSim, TheCheckPanelReadsExactlyItsFiveTablesIntoTheGrids)
{
    start(InstrumentKind::FirstFamily);
    // The check panel's read sends exactly these five requests in this order, with nothing else
    // but polls.
    EXPECT_EQ(readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie")), (QList<QByteArray>{"ot", "oc", "on", "ou", "ok"}));
    const QTableWidget* g = cp().box(CertificatePanels::Check, 1).grid;
    // Six programme temperatures come from the simulated instrument, plus the title row.
    EXPECT_EQ(g->rowCount(), 7); // title and the six programme temperatures
    const std::vector<std::pair<const char*, const char*>> rows = {{"37", "37.1"}, {"50", "50.2"}, {"65", ""},
                                                                   {"95", ""},   {"100", "99.9"}, {"120", ""}};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(cell(g, r + 1, 0), rows[size_t(r)].first) << r;
        EXPECT_EQ(cell(g, r + 1, 1), rows[size_t(r)].second) << r;
    }
    const CertificatePanels::Box& b = cp().box(CertificatePanels::Check, 1);
    // Block 1's test values carry no date, so the check box opens in edit mode.
    EXPECT_TRUE(b.date->isEnabled()) << "values without dates: edit mode";
    const CertificatePanels::Box& k = cp().box(CertificatePanels::Calibration, 1);
    // Calibration entry 3 was seeded with 2024-02-14, so the calibration box shows that date and
    // stays out of edit mode.
    EXPECT_EQ(k.date->date(), QDate(2024, 2, 14));
    EXPECT_FALSE(k.date->isEnabled());
    EXPECT_EQ(cell(k.grid, 3, 1), "65.1");
    EXPECT_EQ(cell(k.grid, 3, 2), "65");
}

// Each panel's read button sends its own request order. The settings panel's read adds "om" at the
// end.
TEST_F(CertificateSim, EachPanelReadsItsOwnSequence)
{
    start(InstrumentKind::FirstFamily);
    EXPECT_EQ(readPanel(control<QPushButton>(m(), "btn_v_Kalibracja")), (QList<QByteArray>{"os", "ot", "on", "oc", "ou", "ok"}));
    EXPECT_EQ(readPanel(control<QPushButton>(m(), "btn_v_Ustawienia")), (QList<QByteArray>{"os", "ot", "oc", "on", "ou", "ok", "om"}));
}

// A second-family instrument has two blocks, and the point lists move from block 1 to block 2
// within one read.
TEST_F(CertificateSim, TheSecondFamilyFillsBothBlocks)
{
    start(InstrumentKind::SecondFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    const CertificatePanels::Box& b2 = cp().box(CertificatePanels::Check, 2);
    // Block 2 was seeded only at entry 4, so row 4 shows 94.8 and row 1 stays empty.
    EXPECT_EQ(cell(b2.grid, 4, 1), "94.8");
    EXPECT_EQ(cell(b2.grid, 1, 1), "");
    EXPECT_TRUE(b2.date->isEnabled());
    // Block 1's calibration list carries a date: block 1 leaves edit mode when the list moves on to block 2.
    EXPECT_FALSE(cp().box(CertificatePanels::Calibration, 1).date->isEnabled());
    EXPECT_EQ(PointArrays::at(m().session().points().TestTemps, 4, 2), "94.8");
    // Button 4 (calibration, toward block 2) is off because block 1's calibration is certified.
    // Button 0 (check) is on because both check boxes are in edit mode from their undated values.
    EXPECT_FALSE(cp().copyButtons[4]->isEnabled()) << "copying into a certified calibration is off";
    EXPECT_TRUE(cp().copyButtons[0]->isEnabled());
}

// The layout is checked at 800x600 after FormResize. Then copying is opened by hand and closed
// again.
TEST_F(CertificateSim, CopyButtonsAreReadableAndOpenWhileBothBlocksAreEdited)
{
    start(InstrumentKind::SecondFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Kalibracja"));
    m().resize(800, 600);
    m().FormResize();
    QWidget* panel = control<QWidget>(m(), "pan_v_kalibracja");
    for (int n = 5; n <= 8; ++n) {
        QPushButton* b = cp().copyButtons[size_t(n - 1)];
        ASSERT_TRUE(b->isVisible()) << n;
        // The width check requires each button to fit its text plus 12 px, so the translated
        // labels are not cut.
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 12) << n;
        const QRect r(b->mapTo(panel, QPoint(0, 0)), b->size());
        EXPECT_TRUE(panel->rect().contains(r)) << n;
        // Between the two boxes, over neither.
        for (int block : {1, 2})
            EXPECT_FALSE(cp().box(CertificatePanels::Calibration, block).box->geometry().intersects(b->geometry()))
                << n;
    }
    // Block 1's calibration is certified (out of edit mode): copying is closed until the user opens it.
    CertificatePanels::Box& b1 = cp().box(CertificatePanels::Calibration, 1);
    // The read left block 1's calibration certified, so copying stays closed until the user opens
    // that box.
    ASSERT_FALSE(b1.date->isEnabled());
    EXPECT_FALSE(cp().copyButtons[4]->isEnabled());
    b1.edit->click();
    ASSERT_TRUE(b1.date->isEnabled());
    CertificatePanels::Box& b2 = cp().box(CertificatePanels::Calibration, 2);
    if (!b2.date->isEnabled())
        b2.edit->click();
    ASSERT_TRUE(b2.date->isEnabled());
    // Once both boxes are open, each of the four calibration copy buttons is enabled.
    for (int n = 5; n <= 8; ++n)
        EXPECT_TRUE(cp().copyButtons[size_t(n - 1)]->isEnabled()) << n;
    b1.id->setText("WZ9");
    cp().copyButtons[4]->click();
    EXPECT_EQ(cp().box(CertificatePanels::Calibration, 2).id->text(), "WZ9");
    // Closing block 1 again disables the copy buttons.
    b1.edit->click();
    EXPECT_FALSE(cp().copyButtons[5]->isEnabled());
}

// Each of the four grids is tested the same way: a title row standing in for a header that stays
// in view.
TEST_F(CertificateSim, TheGridsKeepTheirTitleRowInViewWhenTheyScroll)
{
    start(InstrumentKind::SecondFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Kalibracja"));
    for (auto kind : {CertificatePanels::Check, CertificatePanels::Calibration})
        for (int block : {1, 2}) {
            QTableWidget* grid = cp().box(kind, block).grid;
            SCOPED_TRACE(grid->objectName().toStdString());
            // Seventeen rows in an 80 px tall grid are more than fit, so scrollToBottom really
            // scrolls.
            grid->setRowCount(17);
            grid->resize(grid->width(), 80);
            grid->scrollToBottom();
            ASSERT_TRUE(grid->horizontalHeader()->isVisibleTo(grid));
            ASSERT_FALSE(cell(grid, 0, 0).isEmpty());
            for (int c = 0; c < grid->columnCount(); ++c)
                EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), cell(grid, 0, c)) << c;
            // Row 0 is hidden while the header shows its texts, so the titles appear only once.
            EXPECT_TRUE(grid->isRowHidden(0));
            // A new title (another language) follows into the header.
            grid->item(0, 0)->setText("T [C]");
            EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "T [C]");
        }
}

TEST_F(CertificateSim, ADateTypedInFullReachesTheFrameAsTyped)
{
    start(InstrumentKind::FirstFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    CertificatePanels::Box& b = cp().box(CertificatePanels::Check, 1);
    ASSERT_TRUE(b.date->isEnabled());
    b.id->setText("WZ0042");
    // The year section is selected first, as when the field is tabbed into. Each character is then
    // sent as its own key press.
    const auto typeInto = [](QDateEdit* d, const QString& keys) {
        d->setSelectedSection(QDateTimeEdit::YearSection); // where the field starts when tabbed into
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(d, &press);
        }
    };
    typeInto(b.date, "2026-12-16");
    EXPECT_EQ(b.date->date(), QDate(2026, 12, 16));
    typeInto(b.standardDate, "2025-7-4");
    EXPECT_EQ(b.standardDate->date(), QDate(2025, 7, 4));
    const qsizetype before = writes().size();
    // The progress windows are answered before the click, because the certify shows them modally
    // inside the click.
    waitOutTheProgressWindows();
    control<QToolButton>(m(), "spb_raport")->click();
    // The identifier goes out in a "zq13" frame, then three "zj" frames. Each "zj" frame ends in
    // the typed date as day, month and two-digit year: 2026-12-16 gives 161226.
    EXPECT_EQ(writes().mid(before),
              (QList<QByteArray>{"zq13WZ0042", "zj10161226", "zj11161226", "zj14161226"}));
}

// The ways the user's mouse and keys reach a date picker: a click is a press and a release from the window system.
void clickAt(QWidget* w, QPoint at)
{
    // Each event is marked spontaneous and passed through the application's notify, so focus moves
    // on the press as it does with a real mouse click.
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(w, &e);
    }
}
// The key goes to the current focus widget. The test stops if nothing has focus.
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QKeyEvent e(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(focus, &e);
}
// Only digits and '-' are expected. A digit maps to Key_0 plus its value, and the character
// travels as the event text.
void typeKeys(const QString& keys)
{
    for (QChar c : keys)
        pressKey(c == u'-' ? Qt::Key_Minus : Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
}
// The control the Tab key (or Shift+Tab) leaves for w.
QWidget* tabNeighbour(QWidget* w, bool before)
{
    // The walk follows the focus chain until it returns to w. It skips widgets that cannot take
    // Tab focus, are disabled or hidden, have a focus proxy, or sit inside w (the picker's own
    // line edit). It returns nullptr if none is left.
    for (QWidget* n = before ? w->previousInFocusChain() : w->nextInFocusChain(); n != w;
         n = before ? n->previousInFocusChain() : n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && n->isEnabled() && n->isVisible() && !n->focusProxy() &&
            !w->isAncestorOf(n))
            return n;
    return nullptr;
}

// Each way the picker can gain focus is tried with each of three typed texts. A whole date must
// land exactly as typed, and an impossible one must leave the old date and give one message.
TEST_F(CertificateSim, AWholeDateTypedLandsAsTypedHoweverThePickerGotTheFocusAndADateThatDoesNotExistIsRefused)
{
    start(InstrumentKind::FirstFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    CertificatePanels::Box& b = cp().box(CertificatePanels::Check, 1);
    QDateEdit* picker = b.date;
    ASSERT_TRUE(picker->isEnabled());
    QApplication::setActiveWindow(&m());
    // Clicks go to the picker's inner line edit, where the text positions are measured.
    QLineEdit* line = picker->findChild<QLineEdit*>();
    // A click into the section holding text position `at`.
    const auto clickInto = [&](int at) {
        for (int x = 0; x < line->width(); ++x)
            if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == at)
                return clickAt(line, QPoint(x, line->height() / 2));
        FAIL() << "no x for " << at;
    };
    // Focus is put on the picker's neighbour on one side. Tab from the one before, or Shift+Tab
    // from the one after, then moves it into the picker.
    const auto tabFrom = [&](bool before) {
        QWidget* n = tabNeighbour(picker, before);
        ASSERT_TRUE(n);
        n->setFocus(Qt::OtherFocusReason);
        pressKey(before ? Qt::Key_Tab : Qt::Key_Backtab, before ? Qt::NoModifier : Qt::ShiftModifier);
    };
    struct Way {
        const char* what;
        std::function<void()> focus;
    };
    const Way ways[] = {
        {"a click into the year", [&] { clickInto(2); }},
        {"a click into the month", [&] { clickInto(6); }},
        {"a click into the day", [&] { clickInto(9); }},
        {"Tab", [&] { tabFrom(true); }},
        {"Shift+Tab", [&] { tabFrom(false); }},
        {"a click, then Ctrl+A", [&] { clickInto(6); pressKey(Qt::Key_A, Qt::ControlModifier); }},
    };
    // The message names the field by its label, minus its last character, followed by the group
    // title in parentheses.
    const QString field = m().GetText("panDraloSprawdzenie", "labData1").chopped(1) + " (" +
                          m().GetText("panDraloSprawdzenie", "grbPanel1") + ")";
    struct Typed {
        QString keys;
        QDate shown;
        QStringList messages;
    };
    const QDate before(2021, 3, 4);
    // 2026-02-31 does not exist, so the picker keeps `before` and one message names the typed text
    // and the field.
    const Typed texts[] = {
        {"2025-10-15", QDate(2025, 10, 15), {}},
        {"2025-1-3", QDate(2025, 1, 3), {}}, // a day that could still grow is taken as it stands
        {"2026-02-31", before,
         {m().GetText(keys::NoSuchDate) + " 2026-02-31. " + m().GetText(keys::FieldLabel) + " " + field}},
    };
    // Six ways times three texts gives eighteen runs. Each one resets focus, date and the recorded
    // UI calls, so no run sees the one before it.
    for (const Way& way : ways)
        for (const Typed& t : texts) {
            SCOPED_TRACE(std::string(way.what) + ": " + t.keys.toStdString());
            control<QPushButton>(m(), "btn_u_odcz")->setFocus(); // the focus starts elsewhere
            picker->setDate(before);
            hp->ui.calls.clear();
            way.focus();
            // The focus assertion makes sure the keys really go to the picker and not to whatever
            // had focus before.
            ASSERT_EQ(QApplication::focusWidget(), picker);
            typeKeys(t.keys);
            EXPECT_EQ(picker->date(), t.shown);
            // The shown text must match the formatted date, so display and value cannot drift
            // apart.
            EXPECT_EQ(picker->text(), fmt::dateToStr(t.shown));
            EXPECT_EQ(hp->ui.messages(), t.messages);
        }
    // A section typed on its own stays a section's edit.
    for (auto [at, keys, shown] : {std::tuple{9, "15", QDate(2021, 3, 15)}, std::tuple{6, "10", QDate(2021, 10, 4)}}) {
        // Typing into one section changes only that section. Moving focus away afterwards makes
        // the edit take effect before the date is read.
        picker->setDate(before);
        clickInto(at);
        typeKeys(keys);
        control<QPushButton>(m(), "btn_u_odcz")->setFocus();
        EXPECT_EQ(picker->date(), shown) << keys;
    }
    // What is shown is what certify writes.
    b.id->setText("WZ0042");
    // Shift+Tab from the next control, then a whole date. The certify below must write exactly
    // that date.
    tabFrom(false);
    typeKeys("2025-10-15");
    const qsizetype sent = writes().size();
    waitOutTheProgressWindows();
    control<QToolButton>(m(), "spb_raport")->click();
    // 2025-10-15 appears in each date frame as 151025, the same date the picker showed.
    EXPECT_EQ(writes().mid(sent), (QList<QByteArray>{"zq13WZ0042", "zj10151025", "zj11151025", "zj14151025"}));
}

// Two identifiers are refused by certify before anything is written: one over six characters, and
// one holding a character the link cannot send.
TEST_F(CertificateSim, AnIdentifierTheWireCannotCarryIsRefusedBeforeAnyFrame)
{
    start(InstrumentKind::FirstFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    CertificatePanels::Box& b = cp().box(CertificatePanels::Check, 1);
    const QString field = m().GetText("panDraloSprawdzenie", "labIdWz1") + " (" +
                          m().GetText("panDraloSprawdzenie", "grbPanel1") + ")";
    struct Case { QString id; QString message; };
    for (const Case& c : {Case{"WZ-12345", m().GetText(keys::TooWide) + " " + field + " (6)"},
                          Case{QString("WZ") + QChar(0x3A9), m().GetText(keys::Uncarried) + " " + QChar(0x3A9) + ". " + m().GetText(keys::FieldLabel) + " " + field}}) {
        // Each check starts from a cleared call list and the current write count, so each
        // identifier's refusal is judged alone.
        b.id->setText(c.id); // loaded, not typed: the edit takes 6 characters from the keys
        const qsizetype before = writes().size();
        hp->ui.calls.clear();
        // No progress-window answers are queued, because the refusal comes before any window
        // opens.
        control<QToolButton>(m(), "spb_raport")->click(); // refused before the progress window
        hp->sched.advance(5000);
        // No frame goes out at all, neither the identifier nor any date.
        EXPECT_EQ(writes().mid(before), QList<QByteArray>{}) << c.id.toStdString(); // no "zq13WZ-123", no "zj1..."
        ASSERT_FALSE(hp->ui.messages().isEmpty());
        EXPECT_EQ(hp->ui.messages().first(), c.message);
        EXPECT_EQ(b.id->text(), c.id);
    }
}

TEST_F(CertificateSim, CertifyWritesTheDatesOfExactlyThePointsThatHaveValues)
{
    start(InstrumentKind::FirstFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    CertificatePanels::Box& b = cp().box(CertificatePanels::Check, 1);
    b.date->setDate(QDate(2024, 3, 4));
    b.id->setText("WZ0042");
    const qsizetype before = writes().size();
    waitOutTheProgressWindows();
    control<QToolButton>(m(), "spb_raport")->click();
    // Two windows means the certify ran and then its read-back ran.
    EXPECT_EQ(windows, 2);
    EXPECT_EQ(writes().mid(before),
              (QList<QByteArray>{"zq13WZ0042", "zj10040324", "zj11040324", "zj14040324"}))
        << "no block-2 write to a one-block instrument";
    EXPECT_TRUE(hp->ui.messages().isEmpty()) << hp->ui.messages().join(" | ").toStdString();
    EXPECT_EQ(snapshots().size(), 1);
    EXPECT_EQ(reports().size(), 1) << reports().join(' ').toStdString();
    // The simulator stored the new date for entry 5, which has a value. The read-back then shows
    // the box certified.
    EXPECT_EQ(model().blocks[0].test[4].date, QDate(2024, 3, 4));
    // Read back: the certified points now carry their date.
    EXPECT_FALSE(b.date->isEnabled());
    // Entry 3 has no value, so it still holds the no-date "2001-01-01" after the certify.
    EXPECT_EQ(PointArrays::at(m().session().points().TestDates, 5, 1), "2024-03-04");
    EXPECT_EQ(PointArrays::at(m().session().points().TestDates, 3, 1), "2001-01-01");
}

// Both blocks of a second-family instrument are certified for calibration in one action.
TEST_F(CertificateSim, CertifyingTheCalibrationOfBothBlocks)
{
    start(InstrumentKind::SecondFamily);
    // Block 2 gets an undated calibration value at entry 6, so it has a point to certify.
    model().blocks[1].userCal[5] = {1203, {}};
    readPanel(control<QPushButton>(m(), "btn_v_Kalibracja"));
    cp().box(CertificatePanels::Calibration, 2).date->setDate(QDate(2024, 12, 31));
    const qsizetype before = writes().size();
    waitOutTheProgressWindows();
    control<QToolButton>(m(), "spb_raport")->click();
    const QList<QByteArray> w = writes().mid(before);
    // Block 2's date 2024-12-31 appears as 311224 in one "zg" frame. Exactly two "zg" frames go
    // out, one per block.
    EXPECT_TRUE(w.contains("zg25311224")) << w.join(' ').toStdString();
    EXPECT_EQ(std::count_if(w.begin(), w.end(), [](const QByteArray& r) { return r.startsWith("zg"); }), 2)
        << w.join(' ').toStdString();
    EXPECT_EQ(reports().size(), 1);
}

// Below firmware 2181 the identifier frame is left out, and the certify still completes.
TEST_F(CertificateSim, CertifyBelowFirmware2181WritesNoIdentifierAndGoesThrough)
{
    start(InstrumentKind::FirstFamily);
    // The version the simulator reports is set before the settings read brings it into the
    // session.
    model().firmware = "2180";
    readPanel(control<QPushButton>(m(), "btn_v_Ustawienia")); // the service data bring the version
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    // "2180" is read as the value 2.18.
    ASSERT_DOUBLE_EQ(m().session().FirmwareVersionValue(), 2.18);
    cp().box(CertificatePanels::Check, 1).id->setText("WZ0042");
    const qsizetype before = writes().size();
    waitOutTheProgressWindows();
    control<QToolButton>(m(), "spb_raport")->click();
    // No "zq" frame is sent. The dates carry the stamped today of the simulated clock, 2024-03-05,
    // as 050324.
    EXPECT_EQ(writes().mid(before), (QList<QByteArray>{"zj10050324", "zj11050324", "zj14050324"}));
    EXPECT_EQ(m().link().Outcome(), BatchOutcome::Done);
    EXPECT_TRUE(hp->ui.messages().isEmpty()) << hp->ui.messages().join(" | ").toStdString();
    EXPECT_EQ(reports().size(), 1);
}

// The tab character is found before any window opens or frame is written, and one message is
// shown.
TEST_F(CertificateSim, AnIdentifierWithControlCharactersStopsTheCertifyBeforeAnyWrite)
{
    start(InstrumentKind::SecondFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    cp().box(CertificatePanels::Check, 2).id->setText("WZ\t01");
    const qsizetype before = writes().size();
    control<QToolButton>(m(), "spb_raport")->click();
    EXPECT_EQ(writes().size(), before);
    ASSERT_EQ(hp->ui.messages().size(), 1) << hp->ui.messages().join(" | ").toStdString();
    // The message starts with the text for forbidden characters. No snapshot or report is left
    // behind.
    EXPECT_TRUE(hp->ui.messages().first().startsWith(m().GetText("komunikaty", "kom_znaki")));
    EXPECT_TRUE(snapshots().isEmpty());
    EXPECT_TRUE(reports().isEmpty());
}

// CertifyPreChecks returns what is missing from a form. The form holds the instrument's block
// count, whether each block has point values, each block's date, and each block's identifier.
TEST(CertifyPreChecks, NameEverythingMissing)
{
    using actions::Missing;
    // Both the null date and a default-constructed QDate count as no date.
    const QDate day(2024, 3, 4), none = fmt::NullDate();
    const std::array<QString, 2> ids{"WZ1", "WZ2"};
    struct Case {
        const char* name;
        actions::CertifyForm form;
        std::vector<Missing> missing;
    };
    // Blocks beyond the count and blocks without points need neither date nor standard. A blank or
    // "000000" identifier names no standard. When a block lacks both, its date entry is listed
    // before its standard.
    const Case cases[] = {
        {"all there", {1, {true, false}, {day, none}, ids}, {}},
        {"a block without points needs no date", {2, {true, false}, {day, none}, ids}, {}},
        {"no point has a value", {2, {false, false}, {day, day}, ids}, {Missing::PointValue}},
        {"block 2 beyond a one-block instrument counts for nothing", {1, {false, true}, {none, day}, {"", ""}},
         {Missing::PointValue}},
        {"the null date of a box switched on by hand", {1, {true, false}, {none, none}, ids}, {Missing::DateBlock1}},
        {"no date at all", {2, {true, true}, {day, QDate()}, ids}, {Missing::DateBlock2}},
        {"both dates at once", {2, {true, true}, {none, none}, ids}, {Missing::DateBlock1, Missing::DateBlock2}},
        {"a block without points needs no standard", {2, {true, false}, {day, none}, {"WZ1", ""}}, {}},
        {"a blank identifier names no standard", {2, {true, true}, {day, day}, {"WZ1", "  "}},
         {Missing::StandardBlock2}},
        {"nor does the instrument's own none", {1, {true, false}, {day, none}, {"000000", ""}},
         {Missing::StandardBlock1}},
        {"dates and standard together", {1, {true, false}, {none, none}, {"", ""}},
         {Missing::DateBlock1, Missing::StandardBlock1}},
    };
    // The missing list is compared as a whole, so order and number both matter.
    for (const Case& c : cases)
        EXPECT_EQ(actions::CertifyPreChecks(c.form), c.missing) << c.name;
}

// ReadCovers(a, b) holds when the read a brings all that b brings. ReadsMissing lists what the
// second read leaves out of the first.
TEST(ReadBatches, WhatAReadBringsAndWhatItLeftUndone)
{
    using actions::Panel;
    // The identification's read brings everything any panel's read does; the check panel's read does not
    // bring the settings.
    for (Panel p : {Panel::Check, Panel::Settings, Panel::Calibration, Panel::Service})
        EXPECT_TRUE(actions::ReadCovers(actions::ReadSequence(Panel::None), actions::ReadSequence(p)));
    // The check panel's read does not bring what the settings read does.
    EXPECT_FALSE(actions::ReadCovers(actions::ReadSequence(Panel::Check), actions::ReadSequence(Panel::Settings)));
    EXPECT_TRUE(actions::ReadCovers(actions::ReadSequence(Panel::Service), actions::ReadSequence(Panel::Calibration)));
    // Here "stchnukm" minus "stc" leaves "hnukm", in the first read's order.
    EXPECT_EQ(actions::ReadsMissing("stchnukm", "stc"), "hnukm");
}

// Certify is refused here before any window opens or frame goes out, so no progress-window answers
// are queued.
struct CertifyRefusal : CertificateSim {
    // Certify on the check panel, with everything else ready: what it says, and that nothing went out.
    void certifyRefusedWith(const QString& named)
    {
        const qsizetype before = writes().size();
        hp->ui.calls.clear();
        control<QToolButton>(m(), "spb_raport")->click();
        // Fifteen seconds let anything the refusal started run out before the requests are
        // checked.
        hp->sched.advance(15000); // whatever the refusal set going has ended
        EXPECT_EQ(writes().size(), before) << writes().mid(before).join(' ').toStdString();
        ASSERT_EQ(hp->ui.messages().size(), 1) << hp->ui.messages().join(" | ").toStdString();
        const QString told = hp->ui.messages().first();
        // The message starts with the certify-missing header and contains the reason given. It has
        // no failed-step part.
        EXPECT_TRUE(told.startsWith(m().GetText(keys::CertifyMissing))) << told.toStdString();
        EXPECT_TRUE(told.contains(named)) << told.toStdString();
        EXPECT_FALSE(told.contains(m().GetText(keys::StepFailed))) << "no second, 'not completed' part";
        EXPECT_TRUE(snapshots().isEmpty());
        EXPECT_TRUE(reports().isEmpty());
    }
};

// A read left incomplete forbids certify until the panel has been read whole.
TEST_F(CertifyRefusal, AfterAReadThatDidNotComplete)
{
    start(InstrumentKind::FirstFamily);
    // The simulator answers "nd" to the "ou" read.
    sim->injectFault(SimFault::answerNd("ou"));
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    // The read told which of its reads did not complete, in one box.
    ASSERT_EQ(hp->ui.messages().size(), 1) << hp->ui.messages().join(" | ").toStdString();
    EXPECT_TRUE(hp->ui.messages().first().contains(m().GetText(keys::ReadsIncomplete) + " "
                                                   + m().GetText(keys::ReadCalibrationPoints) + ", "
                                                   + m().GetText(keys::ReadCalibrationData) + "."))
        << hp->ui.messages().first().toStdString();
    // The read's own message box was already counted, so certifyRefusedWith starts from a cleared
    // call list and sees only the refusal.
    certifyRefusedWith(m().GetText(keys::CertifyNoRead));
}

// Every test point is set to zero, so the read gives no value to certify.
TEST_F(CertifyRefusal, WhenNoPointHasAValue)
{
    start(InstrumentKind::FirstFamily);
    for (auto& p : model().blocks[0].test)
        p = {0, {}};
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    certifyRefusedWith(m().GetText(keys::CertifyNoValue));
}

// A box opened by hand on a null date is refused for its missing date.
TEST_F(CertifyRefusal, WhenAPointsDateIsTheNullDateOfABoxSwitchedOnByHand)
{
    start(InstrumentKind::FirstFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Kalibracja"));
    // The calibration points carry a date: the box is out of edit mode. Opened by hand, the date is the
    // null date the list left.
    CertificatePanels::Box& b = cp().box(CertificatePanels::Calibration, 1);
    // The null date is set before the box is opened, so it is what the box holds when certify
    // checks it.
    b.date->setDate(fmt::NullDate());
    b.edit->click();
    ASSERT_TRUE(b.date->isEnabled());
    certifyRefusedWith(m().GetText(keys::CertifyNoDate));
}

// A standard is required only for blocks that have points. Each refused case names the one block
// lacking it.
TEST_F(CertificateSim, CertifyNamesAStandardForEveryBlockItCertifiesAndOnlyForThose)
{
    start(InstrumentKind::SecondFamily); // calibration points on block 1 only, check points on both blocks
    using K = CertificatePanels::Kind;
    struct Case {
        const char* what;
        const char* panelButton;
        K kind;
        QString id1, id2;
        // refusedBlock 0 marks the one case expected to go out.
        int refusedBlock;             // 0: it goes out
        QList<QByteArray> writes = {}; // when it goes out
    };
    // The third case sends "zq22" with nothing after it for block 2's empty identifier. Only one
    // "zg" frame goes out, carrying block 1's seeded date 14.02.24 as 140224.
    const Case cases[] = {
        {"check: block 2 has points and no identifier", "btn_v_Sprawdzenie", K::Check, "WZ0042", "", 2},
        {"check: block 1 holds the instrument's none", "btn_v_Sprawdzenie", K::Check, "000000", "WZ0043", 1},
        {"calibration: block 2 has no points, its empty identifier goes as it is", "btn_v_Kalibracja",
         K::Calibration, "WZ0042", "", 0, {"zq12WZ0042", "zq22", "zg12140224"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        readPanel(control<QPushButton>(m(), c.panelButton));
        // Typed as the user does: the certificate opened with its edit box where it is closed.
        for (int block : {1, 2}) {
            CertificatePanels::Box& b = cp().box(c.kind, block);
            if (!b.edit->isChecked())
                b.edit->click();
            ASSERT_TRUE(b.id->isEnabled());
            b.id->setText(block == 1 ? c.id1 : c.id2);
        }
        const qsizetype before = sim->requests().size();
        const qsizetype reportsBefore = reports().size();
        hp->ui.calls.clear();
        // Window answers are queued only when the certify is expected to go out. A refusal opens
        // no window.
        if (c.refusedBlock == 0)
            waitOutTheProgressWindows();
        control<QToolButton>(m(), "spb_raport")->click();
        hp->sched.advance(5000);
        if (c.refusedBlock == 0) {
            QList<QByteArray> sent;
            for (const QByteArray& r : sim->requests().mid(before))
                if (r.startsWith('z'))
                    sent << r;
            EXPECT_EQ(sent, c.writes);
            EXPECT_TRUE(hp->ui.messages().isEmpty()) << hp->ui.messages().join(" | ").toStdString();
            EXPECT_EQ(reports().size(), reportsBefore + 1);
            continue;
        }
        // Refused before its first frame: the instrument got nothing but the polls.
        for (const QByteArray& r : sim->requests().mid(before))
            EXPECT_EQ(r, "oh");
        // The expected message names the block's edit box in quotes, then the identifier field
        // with its group.
        const QString section = c.kind == K::Check ? "panDraloSprawdzenie" : "panDraloKalibracja";
        const QString n = QString::number(c.refusedBlock);
        const QString field =
            m().GetText(section, "labIdWz" + n) + " (" + m().GetText(section, "grbPanel" + n) + ")";
        const QString editBox = m().GetText(section, (c.kind == K::Check ? "chb_b" + n + "_spr" : "chb_b" + n + "_kal"));
        // Exactly one message is expected, so a second box from the refusal would fail here.
        EXPECT_EQ(hp->ui.messages(), QStringList{m().GetText(keys::CertifyNoStandard) + " \"" + editBox + "\". " +
                                                 m().GetText(keys::FieldLabel) + " " + field});
        EXPECT_EQ(reports().size(), reportsBefore);
        EXPECT_TRUE(snapshots().isEmpty());
    }
}

// A send on the service panel after an incomplete read must start a new read rather than write. A
// send that follows a complete read goes out.
TEST_F(CertificateSim, AServiceSendAfterAnIncompleteServiceReadReadsAgainInsteadOfWriting)
{
    start(InstrumentKind::FirstFamily);
    // ServiceLevelFull gives access to the service panel used below.
    m().session().ServiceLevelFull = true;
    readPanel(control<QPushButton>(m(), "btn_v_Ustawienia")); // the parameter panels shown, as the service login leaves them
    // The "ok" read answers "nd" when the service panel is opened, so that panel's read is
    // incomplete.
    sim->injectFault(SimFault::answerNd("ok"));
    m().btn_b1_serwis_Click();
    hp->sched.advance(20000);
    ASSERT_TRUE(control<QWidget>(m(), "pan_v_serwis")->isVisible());
    ASSERT_EQ(hp->ui.messages().size(), 1) << hp->ui.messages().join(" | ").toStdString();
    EXPECT_TRUE(hp->ui.messages().first().contains(m().GetText(keys::ReadCalibrationData)));
    m().areas().service->edi_us_a[0]->setText("1.0");
    m().areas().service->edi_us_b[0]->setText("0.0");
    for (QAbstractButton* send : {static_cast<QAbstractButton*>(control<QPushButton>(m(), "btn_u_zap")),
                                  static_cast<QAbstractButton*>(control<QToolButton>(m(), "spb_raport"))}) {
        // If the previous round's send re-read everything, the fault is injected again and the
        // read repeated, so each send button meets an incomplete read.
        if (m().areas().actions->ReadComplete(actions::Panel::Service)) { // the first round's send read it whole
            sim->injectFault(SimFault::answerNd("ok"));
            control<QPushButton>(m(), "btn_u_odcz")->click();
            hp->sched.advance(20000);
        }
        const qsizetype from = sim->requests().size();
        hp->ui.calls.clear();
        send->click();
        hp->sched.advance(15000);
        for (qsizetype i = from; i < sim->requests().size(); ++i)
            EXPECT_FALSE(sim->requests()[i].startsWith('z')) << sim->requests()[i].toStdString();
        // Instead of writing, the send asks for "ok" again and gives one two-part message.
        EXPECT_TRUE(sim->requests().mid(from).contains("ok")) << "read again";
        EXPECT_EQ(hp->ui.messages(), QStringList{m().GetText(keys::ServiceNotRead) + "\r\n" + m().GetText(keys::ReadAgainCheck)});
        EXPECT_TRUE(snapshots().isEmpty());
    }
    // Read again, completely, by the send itself: pressed again, it goes.
    EXPECT_TRUE(m().areas().actions->ReadComplete(actions::Panel::Service));
    // The send's own re-read completed, so pressing send again now writes.
    const qsizetype from = sim->requests().size();
    control<QPushButton>(m(), "btn_u_zap")->click();
    hp->sched.advance(15000);
    EXPECT_TRUE(std::any_of(sim->requests().begin() + from, sim->requests().end(),
                            [](const QByteArray& r) { return r.startsWith('z'); }));
}

// ---- a fault inside each kind of batch

enum class Fault { Nd, Er, Silence, Unplug };
// Gives each fault a short name for the trace messages.
const char* FaultName(Fault f)
{
    return f == Fault::Nd ? "nd" : f == Fault::Er ? "er" : f == Fault::Silence ? "silence" : "unplug";
}

// The same fault kinds are applied to each batch the action button runs: certify, send and
// read-back.
struct BatchFaults : CertificateSim {
    // A fixed seed makes the drawn request numbers and delays the same on every run.
    std::mt19937 random{20241216};
    // Both bounds are included, so draw(1, 3) gives 1, 2 or 3.
    int draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // Injects the fault into the request of the batch whose body starts with `match` (its nth), or unplugs the
    // port `ms` into the progress window of the batch `window`.
    void inject(Fault f, const QByteArray& match, int nth, int window, int ms)
    {
        // For nd, er and silence, the simulator acts on the nth request whose body starts with
        // `match`. Unplugging sets no simulator fault.
        switch (f) {
        case Fault::Nd: sim->injectFault(SimFault::answerNd(match).onNth(nth)); break;
        case Fault::Er: sim->injectFault(SimFault::answerEr(match).onNth(nth)); break;
        case Fault::Silence: sim->injectFault(SimFault::silence(match).onNth(nth)); break;
        case Fault::Unplug: break;
        }
        // For an unplug, `during` runs inside window `window`: it advances `ms` and then removes
        // the port, so the batch loses its port partway through.
        waitOutTheProgressWindows(window, f == Fault::Unplug ? std::function<void()>([this, ms] {
            hp->sched.advance(ms);
            hp->port->vanish();
        })
                                                               : std::function<void()>());
    }
    void fresh(InstrumentKind kind)
    {
        // The old program is destroyed before the new one is built, so two programs never share
        // the simulated port.
        hp.reset();
        hp = std::make_unique<ProgramHarness>();
        start(kind);
    }
};

// For each fault kind, on both the check and calibration certify: a failed certify runs no
// read-back, writes no report, leaves an older snapshot byte for byte, and shows one box.
TEST_F(BatchFaults, NothingFollowsACertifyThatFailed)
{
    for (Fault f : {Fault::Nd, Fault::Er, Fault::Silence, Fault::Unplug}) {
        for (int round = 0; round < 2; ++round) {
            const bool check = round == 0;
            fresh(InstrumentKind::FirstFamily);
            readPanel(check ? control<QPushButton>(m(), "btn_v_Sprawdzenie") : control<QPushButton>(m(), "btn_v_Kalibracja"));
            // The calibration read leaves block 1 certified, so the box is opened by hand to take
            // the new date.
            if (!check)
                cp().box(CertificatePanels::Calibration, 1).edit->click();
            cp().box(check ? CertificatePanels::Check : CertificatePanels::Calibration, 1)
                .date->setDate(QDate(2024, 3, 4));
            // Yesterday's good certify left a snapshot: a failed one must leave it as it was, byte for byte.
            hp->writeFile("TRK_data/_T240001_2024-03-05.txt", "yesterday\r\nline");
            // The planted snapshot's bytes are saved, to be compared after the failed certify.
            const QByteArray before = snapshotBytes();
            // A one-block check certify sends three "zj" frames and a calibration certify sends
            // one "zg", so the faulted frame is drawn from those.
            const int nth = draw(1, check ? 3 : 1);
            const int ms = draw(1, 120);
            SCOPED_TRACE(std::string(FaultName(f)) + (check ? " check" : " calibration") + " nth " +
                         std::to_string(nth) + " at " + std::to_string(ms) + " ms");
            const qsizetype from = sim->requests().size();
            hp->ui.calls.clear();
            // The fault is placed in the certify frames, and an unplug happens in window 1.
            inject(f, check ? "zj" : "zg", nth, 1, ms);
            control<QToolButton>(m(), "spb_raport")->click();
            // The second queued answer is never used when there is no read-back, so it is cleared
            // here.
            dropUnusedAnswers();
            EXPECT_TRUE(BatchFailed(m().link().Outcome()));
            // Window 2 would be the read-back, so exactly one window shows that none ran.
            EXPECT_EQ(windows, 1) << "no read-back";
            EXPECT_EQ(snapshotBytes(), before);
            EXPECT_TRUE(reports().isEmpty());
            for (qsizetype i = from; i < sim->requests().size(); ++i)
                EXPECT_FALSE(sim->requests()[i].startsWith("on") || sim->requests()[i].startsWith("ot"))
                    << "read back after a failed certify: " << sim->requests()[i].toStdString();
            ASSERT_EQ(hp->ui.messages().size(), 1) << hp->ui.messages().join(" | ").toStdString();
            EXPECT_EQ(hp->ui.messages().first(),
                      failedBox(check ? keys::StepCertifyCheck : keys::StepCertifyCalibration));
            // Except for "er", the failure carries a message of its own from the link.
            if (f != Fault::Er) { // "er" has no message of its own: the step alone is told
                EXPECT_FALSE(m().link().OutcomeMessage().isEmpty());
            }
        }
    }
}

TEST_F(BatchFaults, NoCertifyWriteFollowsASendThatFailedAndNoReport)
{
    for (Fault f : {Fault::Nd, Fault::Er, Fault::Silence, Fault::Unplug}) {
        fresh(InstrumentKind::FirstFamily);
        readPanel(control<QPushButton>(m(), "btn_v_Ustawienia"));
        const int ms = draw(1, 150);
        // The faulted write is drawn from the first four 'z' requests of the send.
        const int nth = draw(1, 4);
        SCOPED_TRACE(std::string(FaultName(f)) + " nth " + std::to_string(nth) + " at " + std::to_string(ms) + " ms");
        const qsizetype from = sim->requests().size();
        hp->ui.calls.clear();
        // Any request starting with 'z' can take the fault, because the send's frames are all
        // writes.
        inject(f, "z", nth, 1, ms);
        control<QToolButton>(m(), "spb_raport")->click();
        dropUnusedAnswers();
        EXPECT_TRUE(BatchFailed(m().link().Outcome()));
        EXPECT_EQ(windows, 1);
        EXPECT_TRUE(snapshots().isEmpty());
        // After the failed send, no certify frame follows and no re-read request appears.
        for (qsizetype i = from; i < sim->requests().size(); ++i) {
            const QByteArray& r = sim->requests()[i];
            EXPECT_FALSE(r.startsWith("zj") || r.startsWith("zg") || r.startsWith("zq")) << r.toStdString();
            EXPECT_FALSE(r.startsWith("os") || r.startsWith("om")) << "read back: " << r.toStdString();
        }
        ASSERT_EQ(hp->ui.messages().size(), 1) << hp->ui.messages().join(" | ").toStdString();
        EXPECT_EQ(hp->ui.messages().first(), failedBox(keys::StepSend));
    }
}

TEST_F(BatchFaults, AReadBackThatFailedBuildsNoReport)
{
    for (Fault f : {Fault::Nd, Fault::Er, Fault::Silence, Fault::Unplug}) {
        fresh(InstrumentKind::FirstFamily);
        readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
        const int ms = draw(1, 400);
        // One of the check panel's five reads is faulted during the read-back, which runs in
        // window 2.
        const QByteArray reads[] = {"ot", "oc", "on", "ou", "ok"};
        const QByteArray match = reads[draw(0, 4)];
        SCOPED_TRACE(std::string(FaultName(f)) + " " + match.toStdString() + " at " + std::to_string(ms) + " ms");
        hp->ui.calls.clear();
        // The fault hits the first matching request, and an unplug happens inside window 2.
        inject(f, match, 1, 2, ms);
        control<QToolButton>(m(), "spb_raport")->click();
        dropUnusedAnswers();
        EXPECT_EQ(windows, 2);
        EXPECT_TRUE(BatchFailed(m().link().Outcome()));
        // The certify itself went through, so its snapshot stays. Without a complete read-back no
        // report is built.
        EXPECT_EQ(snapshots().size(), 1) << "the certify went through: its snapshot stays";
        EXPECT_TRUE(reports().isEmpty());
        ASSERT_EQ(hp->ui.messages().size(), 1) << hp->ui.messages().join(" | ").toStdString();
        EXPECT_EQ(hp->ui.messages().first(), failedBox(keys::StepReadBack));
    }
}

// The instrument is unplugged partway through the identification's own read. After reconnecting, a
// single box lists the reads left undone, and a full read follows.
TEST_F(BatchFaults, TheIdentificationsReadTellsWhichReadsDidNotComplete)
{
    for (int round = 0; round < 3; ++round) {
        hp.reset();
        hp = std::make_unique<ProgramHarness>();
        // A fresh harness each round: start() would seed points and wait for "ON", which this test
        // must not do.
        sim = &hp->createWithInstrument(InstrumentKind::FirstFamily);
        // Up to the identification's read, then unplugged somewhere inside it.
        for (int i = 0; i < 4000 && !sim->requests().contains("os"); ++i)
            hp->sched.advance(5);
        // Time is stepped in 5 ms slices, up to 20 s, until "os" has been sent, so the unplug
        // lands inside that read.
        ASSERT_TRUE(sim->requests().contains("os"));
        const int ms = draw(1, 900);
        SCOPED_TRACE("unplugged " + std::to_string(ms) + " ms into the read");
        // Up to 900 ms further into the read, the port vanishes. It reappears after 12 s, and 30 s
        // more allow a reconnection.
        hp->sched.advance(ms);
        hp->port->vanish();
        hp->sched.advance(12000);
        hp->port->reappear();
        hp->sched.advance(30000);
        // The link must be back before the messages are counted.
        ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
        const QString head = m().GetText(keys::ReadsIncomplete);
        const QStringList told = hp->ui.messages().filter(head);
        ASSERT_EQ(told.size(), 1) << hp->ui.messages().join(" | ").toStdString();
        // The reads named are the tail of the sequence the instrument never answered.
        EXPECT_TRUE(told.first().endsWith(m().GetText(keys::ReadErrorRegister) + ".")) << told.first().toStdString();
        // The new identification read everything again, completely.
        EXPECT_TRUE(m().areas().actions->ReadComplete(actions::Panel::Settings));
    }
}

// Fields typed over during the read-back are restored from the snapshot written before it. The
// identifier comes back from the instrument.
TEST_F(CertificateSim, AfterAnActionButtonRunItsSnapshotReadsBackIntoTheWindow)
{
    start(InstrumentKind::FirstFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    CertificatePanels::Box& b = cp().box(CertificatePanels::Check, 1);
    b.id->setText("WZ0042");
    b.certificate->setText("SW-17/24");
    b.standardDate->setDate(QDate(2023, 11, 30));
    b.notes->setPlainText("bath 2");
    // While the read-back runs, the fields are typed over; the snapshot written before it brings them back.
    waitOutTheProgressWindows(2, [&] {
        // These run inside window 2, after the snapshot is written and before the read-back ends.
        b.certificate->setText("typed over");
        b.notes->setPlainText("typed over");
        b.standardDate->setDate(QDate(2020, 1, 1));
    });
    // Certify runs with the id filled and the date stamped by the read, so it goes through both
    // windows.
    control<QToolButton>(m(), "spb_raport")->click();
    ASSERT_EQ(windows, 2);
    ASSERT_EQ(m().link().Outcome(), BatchOutcome::Done);
    // The snapshot's lines are split on CRLF. value() returns empty for a missing line, so a short
    // file fails the comparison instead of crashing.
    const QStringList lines = QString::fromLatin1(snapshotBytes()).split("\r\n");
    EXPECT_EQ(lines.value(1), "2024-03-05");
    EXPECT_EQ(b.date->date(), QDate(2024, 3, 5));
    EXPECT_EQ(lines.value(2), "WZ0042");
    EXPECT_EQ(lines.value(3), "SW-17/24");
    EXPECT_EQ(b.certificate->text(), "SW-17/24");
    EXPECT_EQ(b.notes->toPlainText(), "bath 2");
    EXPECT_EQ(b.standardDate->date(), QDate(2023, 11, 30));
    EXPECT_EQ(b.id->text(), "WZ0042") << "read back from the instrument";
}

// A 254-character note with no blanks is wrapped by the snapshot into remark lines. Read back, it
// is longer but holds the same characters.
TEST_F(CertificateSim, ANoteAtTheLimitComesBackFromTheSnapshotWithNothingCut)
{
    start(InstrumentKind::FirstFamily);
    readPanel(control<QPushButton>(m(), "btn_v_Sprawdzenie"));
    CertificatePanels::Box& b = cp().box(CertificatePanels::Check, 1);
    b.id->setText("WZ0042");
    // A full note without blanks: the file wraps it into its remark lines, so it comes back longer than typed.
    QString note;
    // The digits cycle 0 to 9, so a dropped or moved character changes the text.
    while (note.size() < 254)
        note += QString::number(note.size() % 10);
    b.notes->setPlainText(note);
    // The note is typed over during the read-back, so the text checked below can only have come
    // from the snapshot.
    waitOutTheProgressWindows(2, [&] { b.notes->setPlainText("typed over"); });
    control<QToolButton>(m(), "spb_raport")->click();
    ASSERT_EQ(windows, 2);
    ASSERT_EQ(m().link().Outcome(), BatchOutcome::Done);
    // The restored note is longer than 254 because wrapping added line breaks or spaces.
    EXPECT_GT(b.notes->toPlainText().size(), 254);
    // With newlines and spaces removed, the note must equal the typed one, so nothing was cut.
    EXPECT_EQ(b.notes->toPlainText().remove(u'\n').remove(u' '), note);
}

} // namespace
