// Saving and loading the process charts' curves: SaveChartData with its dialog and its failures, the three
// loaders with their question, file choice, status panels and Off-Line boxes, and curves that come back as they
// were saved.
#include "curve_files_support.h"
#include "core/utils.h"
#include "files/curve_file.h"
#include "files/datafolder.h"

#include <QFileInfo>
#include <csignal>
#include <cmath>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Block 1 as the hand-written block curve file has it.
void fillBlock(ProcessChart& b)
{
    // The bytes saved from this state must equal the block_curve.dbd fixture byte for byte. The
    // state is three samples five seconds apart, a set line at 120 from x 0 to 180, a tolerance
    // band of 118 to 122 and a start mark on sample 1. Changing any value here breaks the save
    // comparison and the load expectations built on the same fixture.
    probe(b).curve->Add(0, 25.5, u"00:00:00");
    probe(b).curve->Add(1, 37.5, u"00:00:05");
    probe(b).curve->Add(2, 120, u"00:00:10");
    probe(b).setLine->Add(0, 120);
    probe(b).setLine->Add(180, 120);
    probe(b).state.ToleranceHigh = 122;
    probe(b).state.ToleranceLow = 118;
    probe(b).state.StartMark = 1;
    // AfterDraw runs only once every state field is filled, so whatever it derives from the marks
    // follows these values.
    b.AfterDraw();
}

// A thermometer curve with a marking, as the hand-written thermometer file has it.
void fillThermo(ProcessChart& t)
{
    // The readings start at 10:00:00. CurveStart is 10*3600+5 = 36005 seconds, the clock time of
    // sample 1, where the start mark sits. The marked range runs from the lowest reading (36.6) to
    // the highest (37.5).
    probe(t).curve->Add(0, 36.6, u"10:00:00");
    probe(t).curve->Add(1, 36.6, u"10:00:05");
    probe(t).curve->Add(2, 37.5, u"10:00:10");
    probe(t).state.StartMark = 1;
    probe(t).state.CurveStart = 10 * 3600 + 5;
    probe(t).state.MarkedRange = {36.6, 37.5};
    t.AfterDraw();
}

// Sample n is n*5 seconds past midnight. For example, sample 13 gives 65 s, which is "00:01:05";
// QTime wraps past 24 hours.
QString ClockLabel(int sample) { return QTime(0, 0).addSecs(sample * 5).toString("HH:mm:ss"); }

// Flattens a series into (x, y, label) tuples in index order, so one EXPECT_EQ compares whole
// curves, labels included.
std::vector<std::tuple<double, double, QString>> points(const ChartSeries& s)
{
    std::vector<std::tuple<double, double, QString>> out;
    for (int i = 0; i < s.Count(); ++i)
        out.emplace_back(s.X(i), s.Y(i), s.Label(i));
    return out;
}

} // namespace

using SaveTest = CurveFilesTest;

TEST_F(SaveTest, WritesTheChartAsTheHandWrittenFileAndClearsItsUnsavedState)
{
    family(false, true, false);
    fillBlock(b1);
    session.curve(Curve::B1).Unsaved = true;
    session.curve(Curve::B1).Since = sched.wallNow();
    bool dialogFlag = false;
    // The save dialog is answered with a name that has no extension; the fixture comparison below
    // shows ".dbd" is appended. The callback runs while the dialog is open, so it records
    // CurveSaveDialogOpen at that moment rather than after the save.
    name(folder("TRK_data") + "run 1", [&] { dialogFlag = session.CurveSaveDialogOpen; });
    EXPECT_TRUE(files.SaveChartData(1));
    EXPECT_TRUE(dialogFlag);
    EXPECT_FALSE(session.CurveSaveDialogOpen);
    EXPECT_EQ(fileBytes(folder("TRK_data") + "run 1.dbd"), fileBytes(kFileFixtures + "block_curve.dbd"));
    EXPECT_FALSE(session.curve(Curve::B1).Unsaved);
    // A successful save clears Unsaved and puts Since back to the reset value.
    EXPECT_EQ(session.curve(Curve::B1).Since, UnsavedSinceReset());
    EXPECT_FALSE(ui.busyCursor());
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    // The single dialog opened with an empty file name, so nothing is pre-filled.
    EXPECT_EQ(ui.fileDialogs[0].fileName, "");
    EXPECT_TRUE(ui.messages().isEmpty());

    // Kind 2 writes the same chart the same way.
    name(folder("TR7_data") + "run 2.dbd");
    // Kind 2 also saves block 1, only into TR7_data, and the file must be identical to the kind 1
    // file.
    EXPECT_TRUE(files.SaveChartData(2));
    EXPECT_EQ(fileBytes(folder("TR7_data") + "run 2.dbd"), fileBytes(kFileFixtures + "block_curve.dbd"));
}

TEST_F(SaveTest, TheKindDecidesFolderFilterAndExtensionWhateverFamilyIsChosen)
{
    // The thermometer is the family in use; an unsaved block curve still goes where the block loader lists it.
    family(true, false, false);
    // Kind 0 is the thermometer, saved to TQ_data as .dbq. Kinds 1 and 2 save block 1 to TRK_data
    // and TR7_data, and kind 3 saves block 2 to TR7_data. The chosen family, the thermometer here,
    // changes none of this.
    struct Case { int kind; const char* folder; const char* filter; const char* ext; Curve curve; };
    const Case cases[] = {
        {0, "TQ_data", "Q-Lin (*.dbq)|*.dbq", ".dbq", Curve::Th},
        {1, "TRK_data", "Dralo (*.dbd)|*.dbd", ".dbd", Curve::B1},
        {2, "TR7_data", "Dralo (*.dbd)|*.dbd", ".dbd", Curve::B1},
        {3, "TR7_data", "Dralo (*.dbd)|*.dbd", ".dbd", Curve::B2},
    };
    for (const Case& c : cases) {
        session.curve(c.curve).Unsaved = true;
        const QString typed = "typed" + QString::number(c.kind);
        name(folder(c.folder) + typed);
        // Each typed name lacks an extension, so the existence check proves the kind's extension
        // was appended.
        EXPECT_TRUE(files.SaveChartData(c.kind)) << c.kind;
        EXPECT_EQ(ui.fileDialogs.back().initialDir, folder(c.folder));
        EXPECT_EQ(ui.fileDialogs.back().filter, c.filter);
        EXPECT_TRUE(QFileInfo::exists(folder(c.folder) + typed + c.ext)) << c.kind;
        EXPECT_FALSE(session.curve(c.curve).Unsaved);
    }
    // An unknown kind returns false before any dialog, so the count stays at the four dialogs
    // opened in the loop.
    EXPECT_FALSE(files.SaveChartData(4)); // no such kind: nothing asked
    EXPECT_EQ(ui.fileDialogs.size(), 4u);
}

TEST_F(SaveTest, CancelWritesNothingAndChangesNoFlag)
{
    family(false, true, false);
    session.curve(Curve::B1).Unsaved = true;
    // The queued Cancel answers the save dialog, so the save returns false, the flag stays set and
    // no file appears in TRK_data.
    ui.answer(mrCancel);
    EXPECT_FALSE(files.SaveChartData(1));
    EXPECT_TRUE(session.curve(Curve::B1).Unsaved);
    EXPECT_FALSE(session.CurveSaveDialogOpen);
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(QDir(folder("TRK_data")).entryList(QDir::Files).isEmpty());
}

TEST_F(SaveTest, AFailedWriteIsToldKeepsTheCurveUnsavedAndTheOldFile)
{
    family(false, true, false);
    fillBlock(b1);
    const QString old = folder("TRK_data") + "old.dbd";
    QDir().mkpath(folder("TRK_data"));
    writeBytes(old, "the old curve\r\n");
    QDir().mkpath(folder("TRK_data") + "a folder.dbd");
    // There are three routes to a failed write: an injected writer that returns false over an
    // existing file, a path under a folder that does not exist, and a path that is itself a
    // directory. Each must return false, keep Unsaved and report the failure key with the path on
    // the next line.
    struct Case { const char* what; QString path; bool inject; };
    const Case cases[] = {
        {"the writer fails", old, true},
        {"a folder that is not there", appDir + "missing/x.dbd", false},
        {"a folder of that name", folder("TRK_data") + "a folder.dbd", false},
    };
    for (const Case& c : cases) {
        session.curve(Curve::B1).Unsaved = true;
        // The writer is swapped only for the injected case and restored right after the save, so
        // later cases use the real one.
        const auto normal = files.writeFile;
        if (c.inject)
            files.writeFile = [](const QString&, const QByteArray&) { return false; };
        name(c.path);
        EXPECT_FALSE(files.SaveChartData(1)) << c.what;
        files.writeFile = normal;
        EXPECT_TRUE(session.curve(Curve::B1).Unsaved) << c.what;
        EXPECT_EQ(ui.messages().last(), "kom11\n" + c.path) << c.what;
        EXPECT_FALSE(ui.busyCursor());
    }
    // Even the injected failure left the existing file's bytes as they were.
    EXPECT_EQ(fileBytes(old), "the old curve\r\n");
}

TEST_F(SaveTest, AWriteThatFailsHalfWayLeavesThePreviousFileWhole)
{
    family(false, true, false);
    // 2000 points make the file far larger than the 1024-byte limit set below, so the write is cut
    // off partway through.
    for (int i = 0; i < 2000; ++i)
        probe(b1).curve->Add(i, 20 + i * 0.01, u"00:00:00");
    const QString path = folder("TRK_data") + "kept.dbd";
    QDir().mkpath(folder("TRK_data"));
    writeBytes(path, "the previous curve\r\n");
    // The system refuses every byte past the first kilobyte of any file, as a full disk would.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which kills the process by default. Ignoring it
    // makes the write fail with EFBIG instead, and the saver has to handle that.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 1024;
    // The limit covers the whole process, so it is lifted and the old handler restored straight
    // after the save, before any check runs.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    name(path);
    const bool saved = files.SaveChartData(1);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes(path), "the previous curve\r\n");
    // Only kept.dbd remains, with its old bytes: the cut-off write left neither a partial
    // replacement nor a stray file.
    EXPECT_EQ(QDir(folder("TRK_data")).entryList(QDir::Files), QStringList{"kept.dbd"}); // no half file left
}

TEST_F(SaveTest, ASaveAskedForBehindItsOwnOpenDialogIsRefusedAndTheCurveKept)
{
    family(false, false, true);
    session.curve(Curve::B2).Unsaved = true;
    bool nested = true, flagAfterNested = false;
    // A kind 3 save is attempted from inside the open kind 2 dialog. It must return false at once
    // and must not clear the outer dialog's CurveSaveDialogOpen.
    name(folder("TR7_data") + "b1", [&] {
        nested = files.SaveChartData(3);
        flagAfterNested = session.CurveSaveDialogOpen;
    });
    EXPECT_TRUE(files.SaveChartData(2));
    EXPECT_FALSE(nested);
    EXPECT_TRUE(flagAfterNested); // the open dialog's flag is its own
    EXPECT_FALSE(session.CurveSaveDialogOpen);
    // Block 2 stays unsaved because its only save, the nested kind 3 one, was refused; the outer
    // kind 2 save wrote block 1.
    EXPECT_TRUE(session.curve(Curve::B2).Unsaved);
    EXPECT_TRUE(ui.messages().isEmpty()) << "a box opened over the save dialog";
    // The refusal notice is held while the dialog is open and appears only when letNoticesShow
    // releases it. It carries the failure key alone, with no path.
    ui.letNoticesShow(); // the refusal comes once the dialog has closed
    EXPECT_EQ(ui.messages(), QStringList{"kom11"});
    // The nested call never opened a dialog of its own.
    EXPECT_EQ(ui.fileDialogs.size(), 1u);
}

// ---- loading

struct LoadTest : SaveTest {
    // Creates the destination folder first, since the family folders may not exist yet.
    void copyFixture(const char* name, const QString& to)
    {
        QDir().mkpath(QFileInfo(to).absolutePath());
        writeBytes(to, fileBytes(kFileFixtures + name));
    }
    // Every part of a chart a load could change, to compare before and after.
    struct Snapshot {
        std::vector<std::tuple<double, double, QString>> curve;
        bool unsaved, offline, boxTicked, online;
        QString status;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot(Curve c)
    {
        const ProcessChart& ch = c == Curve::Th ? th : c == Curve::B2 ? b2 : b1;
        const CheckBox& box = c == Curve::Th ? chb_th_off : c == Curve::B2 ? chb_b2_off : chb_b1_off;
        return {points(*ch.lines().curve), session.curve(c).Unsaved, session.curve(c).Offline, box.isChecked(),
                c == Curve::B2 ? link.onlineB2() : link.online(), status[c]};
    }
    // The thermometer's load button is reached through files, while each block's is a button on
    // the rig.
    void click(Curve c) { (c == Curve::Th ? files.th_btn_p_z : c == Curve::B2 ? &btn_p2_z : &btn_p1_z)->click(); }
};

TEST_F(LoadTest, ALoadedBlockCurveIsShownOffLineWithItsFile)
{
    family(false, false, true);
    // Both blocks start online so the test can show that only block 1 goes offline.
    link.MarkOnline(1, true);
    link.MarkOnline(2, true);
    // A live point that the loaded file must replace.
    probe(b1).curve->Add(0, 50, u"00:00:00");
    const QString path = folder("TR7_data") + "golden.dbd";
    copyFixture("block_curve.dbd", path);
    pickFile(path);
    click(Curve::B1);
    EXPECT_EQ(points(*b1.lines().curve), (std::vector<std::tuple<double, double, QString>>{
                                     {0, 25.5, "00:00:00"}, {1, 37.5, "00:00:05"}, {2, 120, "00:00:10"}}));
    EXPECT_EQ(b1.state().ToleranceHigh, 122);
    EXPECT_EQ(b1.state().ToleranceLow, 118);
    EXPECT_EQ(b1.state().StartMark, 1);
    EXPECT_EQ(b1.state().EndMark, std::nullopt);
    // The start mark is on sample 1, labelled 00:00:05, which gives a CurveStart of 5 seconds.
    EXPECT_EQ(b1.state().CurveStart, 5); // the labels count from the start line
    EXPECT_EQ(b1.lines().setLine->Count(), 2);
    EXPECT_EQ(b1.lines().startLine->X(0), 1); // the lines are drawn from the values
    EXPECT_EQ(status[Curve::B1], path);
    EXPECT_TRUE(chb_b1_off.isChecked());
    EXPECT_TRUE(session.curve(Curve::B1).Offline);
    EXPECT_FALSE(link.online());
    EXPECT_TRUE(link.onlineB2()); // block 2 goes on
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(ui.busyCursor());
    // The dialog lists the family's folder, the block files only.
    EXPECT_EQ(otworz.OtworzflbPliki.Directory + "/", folder("TR7_data"));
    EXPECT_EQ(otworz.OtworzflbPliki.Mask, "*.dbd");
    EXPECT_EQ(otworz.OpenDialog1.filter, "Dralo (*.dbd)|*.dbd");
}

TEST_F(LoadTest, Block1KeepsItsLeftAxisAndBlock2TakesTheFiles)
{
    family(false, false, true);
    const QString path = folder("TR7_data") + "range.dbd";
    copyFixture("block_curve.dbd", path);
    QString text = QString::fromLatin1(fileBytes(path));
    text.replace("\r\n20\r\n165\r\n", "\r\n30\r\n130\r\n");
    writeBytes(path, text.toLatin1());
    // Both charts start at 10..200, so the checks show which chart took the file's range.
    for (ProcessChart* ch : {&b1, &b2})
        SetAxisRange(false, probe(*ch).chart.LeftAxis(), 10, 200);
    pickFile(path);
    click(Curve::B1);
    pickFile(path);
    click(Curve::B2);
    // Block 1 ignores the file's range, while block 2 applies it and turns automatic scaling off.
    EXPECT_EQ(b1.view().LeftAxis().Minimum(), 10);
    EXPECT_EQ(b1.view().LeftAxis().Maximum(), 200);
    EXPECT_EQ(b2.view().LeftAxis().Minimum(), 30);
    EXPECT_EQ(b2.view().LeftAxis().Maximum(), 130);
    EXPECT_FALSE(b2.view().LeftAxis().Automatic());
    EXPECT_EQ(status[Curve::B2], path);
    EXPECT_TRUE(chb_b2_off.isChecked());
    EXPECT_FALSE(link.onlineB2());
}

TEST_F(LoadTest, TheSaveQuestionBeforeALoad)
{
    family(false, true, false);
    const QString path = folder("TRK_data") + "file.dbd";
    copyFixture("block_curve.dbd", path);
    // Says what happens after the question: the file choice is cancelled, a file is picked, the
    // save dialog is cancelled, or a save is followed by a pick.
    enum Then { Cancel, Pick, SaveCancelled, SaveAndPick };
    struct Case { const char* what; bool unsaved, service; int answer; Then then; bool asked, loaded, unsavedAfter; };
    const Case cases[] = {
        {"nothing unsaved", false, false, 0, Pick, false, true, false},
        {"a service level asks nothing", true, true, 0, Pick, false, true, false},
        {"No, then a file", true, false, mrNo, Pick, true, true, false},
        {"No, then no file: nothing changes", true, false, mrNo, Cancel, true, false, true},
        {"Yes, save cancelled: the curve stays", true, false, mrYes, SaveCancelled, true, false, true},
        {"Yes, saved, then a file", true, false, mrYes, SaveAndPick, true, true, false},
    };
    for (const Case& c : cases) {
        // Each case resets the chart to one live point, the box unticked, the link online and
        // status and questions cleared. A load then shows as three points instead of one.
        probe(b1).curve->Clear();
        probe(b1).curve->Add(0, 99, u"live");
        chb_b1_off.setChecked(false);
        link.MarkOnline(1, true);
        status.clear();
        asked.clear();
        session.curve(Curve::B1).Unsaved = c.unsaved;
        session.ServiceLevelFull = c.service;
        // An answer of 0 queues nothing. Those cases expect no question, and an unanswered one
        // would fail inside askSave.
        if (c.answer)
            answers.push_back(c.answer);
        // UI answers are queued in the order the dialogs open: the save dialog first, then the
        // file choice.
        if (c.then == SaveCancelled)
            ui.answer(mrCancel);
        if (c.then == SaveAndPick)
            name(folder("TRK_data") + "saved.dbd");
        if (c.then == Cancel)
            cancelFileChoice();
        if (c.then == Pick || c.then == SaveAndPick)
            pickFile(path);
        click(Curve::B1);
        EXPECT_EQ(asked.size(), c.asked ? 1u : 0u) << c.what;
        EXPECT_EQ(b1.lines().curve->Count(), c.loaded ? 3 : 1) << c.what;
        EXPECT_EQ(session.curve(Curve::B1).Unsaved, c.unsavedAfter) << c.what;
        EXPECT_EQ(chb_b1_off.isChecked(), c.loaded) << c.what;
        EXPECT_EQ(link.online(), !c.loaded) << c.what;
        EXPECT_EQ(status[Curve::B1], c.loaded ? path : QString()) << c.what;
        // Every scripted answer was used, so no dialog was skipped and none was left waiting.
        EXPECT_TRUE(ui.script.empty()) << c.what;
    }
    EXPECT_TRUE(QFileInfo::exists(folder("TRK_data") + "saved.dbd"));
}

TEST_F(LoadTest, CancellingTheChoiceLeavesALoadedFileShown)
{
    family(true, false, false);
    const QString path = folder("TQ_data") + "t.dbq";
    copyFixture("thermo_curve.dbq", path);
    pickFile(path);
    click(Curve::Th);
    const Snapshot loaded = snapshot(Curve::Th);
    cancelFileChoice();
    click(Curve::Th);
    // Cancelling the choice after a load leaves the curve, flags, box, link and status exactly as
    // the load left them.
    EXPECT_EQ(snapshot(Curve::Th), loaded);
    EXPECT_TRUE(session.curve(Curve::Th).Offline);
}

TEST_F(LoadTest, AFileThatCannotBeReadOrIsNoCurveChangesNothingAndIsTold)
{
    family(false, false, true);
    const QString bad = folder("TR7_data") + "bad.dbd";
    QDir().mkpath(folder("TR7_data"));
    // Header-like lines followed by a non-numeric value, so the file is not a readable curve.
    writeBytes(bad, "00:00:00\r\n00:00:05\r\n20\r\n165\r\n0\r\n0\r\n0\r\n5\r\n0\r\n0\r\n1\r\n2\r\nx\r\n");
    const QString thermoAsBlock = folder("TR7_data") + "thermo.dbd";
    copyFixture("thermo_curve.dbq", thermoAsBlock);
    struct Case { Curve curve; QString path; QString message; };
    // A missing file gets the read-error key. A malformed file, or a thermometer file under the
    // block extension, gets the format-error key. Either way the path follows on the next line.
    const Case cases[] = {
        {Curve::B1, appDir + "nowhere.dbd", "kom12\n" + appDir + "nowhere.dbd"},
        {Curve::B2, bad, "kom13\n" + bad},
        {Curve::B2, thermoAsBlock, "kom13\n" + thermoAsBlock},
        {Curve::Th, bad, "kom13\n" + bad},
    };
    for (const Case& c : cases) {
        ProcessChart& ch = c.curve == Curve::Th ? th : c.curve == Curve::B2 ? b2 : b1;
        probe(ch).curve->Clear();
        probe(ch).curve->Add(0, 42, u"live");
        link.MarkOnline(1, true);
        link.MarkOnline(2, true);
        session.curve(c.curve).Unsaved = false;
        // Taken after the live point and links are reset, so any change the failed load makes
        // shows up.
        const Snapshot before = snapshot(c.curve);
        pickFile(c.path);
        click(c.curve);
        EXPECT_EQ(snapshot(c.curve), before) << c.message.toStdString();
        EXPECT_EQ(ui.messages().last(), c.message);
        EXPECT_FALSE(ui.busyCursor());
    }
}

TEST_F(LoadTest, SkippedPointsAreCounted)
{
    family(false, true, false);
    const QString path = folder("TRK_data") + "holes.dbd";
    QDir().mkpath(folder("TRK_data"));
    // Three points follow the ten header lines. The second has "?" as its y and the third "x" as
    // its x, so only (0, 1, "l0") loads and two skips are reported.
    writeBytes(path, "a\r\nb\r\n20\r\n165\r\n0\r\n0\r\n0\r\n3\r\n0\r\n0\r\n"
                     "0\r\n1\r\nl0\r\n1\r\n?\r\nl1\r\nx\r\n3\r\nl2\r\n");
    pickFile(path);
    click(Curve::B1);
    EXPECT_EQ(points(*b1.lines().curve), (std::vector<std::tuple<double, double, QString>>{{0, 1, "l0"}}));
    EXPECT_EQ(ui.messages(), QStringList{"kom_pominiete\n2"});
}

TEST_F(LoadTest, ValuesBeyondWhatTheWriterWritesAreSkippedPointsAndCounted)
{
    family(false, true, false);
    const QString path = folder("TRK_data") + "far.dbd";
    QDir().mkpath(folder("TRK_data"));
    // Four points follow the header. The second has a y just past 1e300 and the third an x of
    // -2e305; both lie beyond what the writer writes, so they are skipped and counted, while the
    // first and last load.
    writeBytes(path, "a\r\nb\r\n20\r\n165\r\n0\r\n0\r\n0\r\n4\r\n0\r\n0\r\n"
                     "0\r\n1\r\nl0\r\n1\r\n1.000000001E0300\r\nl1\r\n-2E0305\r\n3\r\nl2\r\n3\r\n4\r\nl3\r\n");
    pickFile(path);
    click(Curve::B1);
    EXPECT_EQ(points(*b1.lines().curve), (std::vector<std::tuple<double, double, QString>>{{0, 1, "l0"}, {3, 4, "l3"}}));
    EXPECT_EQ(ui.messages(), QStringList{"kom_pominiete\n2"});
}

TEST_F(LoadTest, ValuesOfTenSignificantDigitsComeBackExactly)
{
    family(false, true, false);
    // Each value needs all ten digits the format writes.
    const std::vector<std::tuple<double, double, QString>> curve = {{1, 37.12345678, "10:00:00"},
                                                                     {2, -98765.43219, "10:00:05"},
                                                                     {3, 0.0001234567891, "10:00:10"},
                                                                     {123456.7891, 1234567891, "10:00:15"}};
    for (const auto& [x, y, label] : curve)
        probe(b1).curve->Add(x, y, label);
    name(folder("TRK_data") + "digits");
    ASSERT_TRUE(files.SaveChartData(1));
    // Cleared so the points after the load can only have come from the file.
    probe(b1).curve->Clear();
    pickFile(folder("TRK_data") + "digits.dbd");
    click(Curve::B1);
    EXPECT_EQ(points(*b1.lines().curve), curve);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LoadTest, CurvesComeBackAsTheyWereSaved)
{
    family(false, false, true);
    // Block: a curve with both lines, tolerances with a real -1 and an end mark, through block 2.
    for (int i = 0; i < 50; ++i)
        probe(b2).curve->Add(i, -3 + i * 0.25, ClockLabel(i));
    probe(b2).setLine->Add(0, 1);
    probe(b2).setLine->Add(720, 1);
    probe(b2).state.ToleranceHigh = 3;
    // The low tolerance of -1 must come back as the number -1.
    probe(b2).state.ToleranceLow = -1;
    probe(b2).state.StartMark = 12;
    probe(b2).state.EndMark = 36;
    SetAxisRange(false, probe(b2).chart.LeftAxis(), -5, 15);
    b2.AfterDraw();
    const auto curveBefore = points(*b2.lines().curve);
    const auto setBefore = points(*b2.lines().setLine);
    name(folder("TR7_data") + "round");
    ASSERT_TRUE(files.SaveChartData(3));
    // Restarting the chart and resetting the axis to 20..165 means the -5..15 range after the load
    // can only come from the file.
    b2.RestartBlockChart();
    SetAxisRange(false, probe(b2).chart.LeftAxis(), 20, 165);
    pickFile(folder("TR7_data") + "round.dbd");
    click(Curve::B2);
    EXPECT_EQ(points(*b2.lines().curve), curveBefore);
    EXPECT_EQ(points(*b2.lines().setLine), setBefore);
    EXPECT_EQ(b2.state().ToleranceHigh, 3);
    EXPECT_EQ(b2.state().ToleranceLow, -1);
    EXPECT_EQ(b2.state().StartMark, 12);
    EXPECT_EQ(b2.state().EndMark, 36);
    EXPECT_EQ(b2.view().LeftAxis().Minimum(), -5);
    EXPECT_EQ(b2.view().LeftAxis().Maximum(), 15);

    // Thermometer: readings, marks, the marked range and the label origin.
    family(true, false, false);
    fillThermo(th);
    probe(th).state.EndMark = 2;
    th.AfterDraw();
    const auto readings = points(*th.lines().curve);
    name(folder("TQ_data") + "round");
    ASSERT_TRUE(files.SaveChartData(0));
    // Clears the readings and marks so every checked value must come from the loaded file.
    th.ClearThermoCurve();
    th.ResetThermoMarks();
    pickFile(folder("TQ_data") + "round.dbq");
    click(Curve::Th);
    EXPECT_EQ(points(*th.lines().curve), readings);
    EXPECT_EQ(th.state().StartMark, 1);
    EXPECT_EQ(th.state().EndMark, 2);
    EXPECT_EQ(th.state().CurveStart, 10 * 3600 + 5);
    EXPECT_EQ(th.state().MarkedRange, (ProcessChart::MarkPair{36.6, 37.5}));
    EXPECT_EQ(th.state().modes.x, 4); // shown whole
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(LoadTest, AnEmptyCurveIsTenHeaderLinesAndLoadsAsAnEmptyOffLineChart)
{
    family(true, false, false);
    name(folder("TQ_data") + "empty");
    ASSERT_TRUE(files.SaveChartData(0));
    const QStringList lines = QString::fromLatin1(fileBytes(folder("TQ_data") + "empty.dbq")).split("\r\n");
    // Ten lines, plus a final empty piece from splitting after the last CRLF.
    EXPECT_EQ(lines, QStringList({"", "", "-50", "200", "0", "0", "0", "00:00:00", "-1", "-1", ""}));
    probe(th).curve->Add(0, 1, u"10:00:00");
    pickFile(folder("TQ_data") + "empty.dbq");
    click(Curve::Th);
    EXPECT_TRUE(th.lines().curve->isEmpty());
    // Loading an empty file resets the marked range to the default pair and still ticks the
    // Off-Line box.
    EXPECT_EQ(th.state().MarkedRange, ProcessChart::MarkPair{});
    EXPECT_TRUE(chb_th_off.isChecked());

    family(false, true, false);
    name(folder("TRK_data") + "empty");
    ASSERT_TRUE(files.SaveChartData(1));
    // The empty block file must match the empty_curve.dbd fixture.
    EXPECT_EQ(fileBytes(folder("TRK_data") + "empty.dbd"), fileBytes(kFileFixtures + "empty_curve.dbd"));
    probe(b1).curve->Add(0, 1, u"x");
    pickFile(folder("TRK_data") + "empty.dbd");
    click(Curve::B1);
    EXPECT_TRUE(b1.lines().curve->isEmpty());
    EXPECT_EQ(b1.state().StartMark, std::nullopt);
    EXPECT_TRUE(chb_b1_off.isChecked());
}

TEST_F(SaveTest, ANameTypedWithADotStillGetsTheExtensionAndTheFinalNameIsAskedAbout)
{
    family(false, true, false);
    fillBlock(b1);
    QDir().mkpath(folder("TRK_data"));
    struct Case { QString typed, written; };
    // A dotted name still gets .dbd appended. A name already ending in the curve extension, in any
    // letter case, is kept as typed. ".dbd.txt" is not that ending, so .dbd is added again.
    const Case cases[] = {
        {"run 16.12.2026", "run 16.12.2026.dbd"},
        {"run.DBD", "run.DBD"}, // already the curve file's extension
        {"run.dbd.txt", "run.dbd.txt.dbd"},
    };
    for (const Case& c : cases) {
        session.curve(Curve::B1).Unsaved = true;
        name(folder("TRK_data") + c.typed);
        EXPECT_TRUE(files.SaveChartData(1)) << c.typed.toStdString();
        EXPECT_TRUE(QFileInfo::exists(folder("TRK_data") + c.written)) << c.written.toStdString();
        EXPECT_FALSE(session.curve(Curve::B1).Unsaved);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
    // The open/delete dialog lists it.
    EXPECT_TRUE(ListFiles(folder("TRK_data"), "*.dbd").contains("run 16.12.2026.dbd"));
    // A name the extension turns into one that exists: asked about; No writes nothing and keeps the flag.
    const QByteArray before = fileBytes(folder("TRK_data") + "run 16.12.2026.dbd");
    probe(b1).curve->Add(3, 121, u"00:00:15");
    session.curve(Curve::B1).Unsaved = true;
    // The typed name only matches the existing file once .dbd is added, so the overwrite question
    // must name the final path. Answering No returns false, leaves the old bytes in place and
    // keeps the curve unsaved.
    name(folder("TRK_data") + "run 16.12.2026");
    ui.answer(mrNo);
    EXPECT_FALSE(files.SaveChartData(1));
    EXPECT_EQ(ui.calls.back().text, "kom_istnieje\n" + folder("TRK_data") + "run 16.12.2026.dbd");
    EXPECT_EQ(fileBytes(folder("TRK_data") + "run 16.12.2026.dbd"), before);
    EXPECT_TRUE(session.curve(Curve::B1).Unsaved);
}

TEST_F(SaveTest, AMarkSetWhileTheDialogIsOpenIsWrittenFromTheStoredValueAndKeepsTheCurveUnsaved)
{
    family(false, true, false);
    fillBlock(b1);
    session.curve(Curve::B1).Unsaved = true;
    const QString path = folder("TRK_data") + "marked.dbd";
    // The process ends behind the dialog: the end mark is set and the rule runs, but draws no line.
    name(path, [&] {
        probe(b1).state.EndMark = 2;
        b1.AfterDraw();
    });
    EXPECT_TRUE(files.SaveChartData(1));
    EXPECT_TRUE(b1.lines().endLine->isEmpty()); // not redrawn while the dialog was open
    curvefile::BlockCurveData d;
    // Parses the saved bytes directly, so the marks are checked from the file and not from the
    // chart.
    ASSERT_TRUE(curvefile::ReadBlockCurve(fileBytes(path), d));
    ASSERT_TRUE(d.endMark && d.startMark);
    EXPECT_EQ(*d.endMark, 2);
    EXPECT_EQ(*d.startMark, 1);
    EXPECT_TRUE(session.curve(Curve::B1).Unsaved);
    // Saved again with nothing new: saved.
    name(path);
    // A second save with no change in between clears Unsaved.
    EXPECT_TRUE(files.SaveChartData(1));
    EXPECT_FALSE(session.curve(Curve::B1).Unsaved);
}

TEST_F(LoadTest, ToFileAfterAFamilyChangeWritesWhereTheCurvesFamilyIsListed)
{
    // Recorded on a first-family instrument; the second family chosen since.
    block1FirstFamily = true;
    family(false, false, true);
    fillBlock(b1);
    name(folder("TRK_data") + "kept");
    // Saving through block 1's button; name() answers the dialog it opens.
    btn_p1_do.click();
    ASSERT_EQ(ui.fileDialogs.size(), 1u);
    EXPECT_EQ(ui.fileDialogs[0].initialDir, folder("TRK_data"));
    EXPECT_TRUE(QFileInfo::exists(folder("TRK_data") + "kept.dbd"));
    // And the loader lists that folder for it.
    cancelFileChoice();
    click(Curve::B1);
    EXPECT_EQ(otworz.OpenDialog1.initialDir, folder("TRK_data"));
}

TEST_F(SaveTest, ACurveHoldingAValueNoFileCanHoldIsNotSaved)
{
    family(false, true, false);
    // NaN, +infinity and -2e300 are each refused before anything is written. The message is the
    // failure key followed by a second key instead of a path, no file is created and the curve
    // stays unsaved.
    for (const double bad : {std::nan(""), HUGE_VAL, -2e300}) {
        fillBlock(b1);
        probe(b1).curve->Add(3, bad, u"00:00:15");
        session.curve(Curve::B1).Unsaved = true;
        const QString path = folder("TRK_data") + "bad.dbd";
        name(path);
        EXPECT_FALSE(files.SaveChartData(1)) << bad;
        EXPECT_EQ(ui.messages().last(), "kom11\nkom_nie_liczba");
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(session.curve(Curve::B1).Unsaved);
        // Cleared so the next value starts from the fixture state alone.
        probe(b1).curve->Clear();
    }
}

TEST_F(LoadTest, DamagedFilesPipesAndHugeFilesAreRefusedAndTrailingEmptyLinesAreNot)
{
    family(false, true, false);
    QDir().mkpath(folder("TRK_data"));
    const QByteArray good = fileBytes(kFileFixtures + "block_curve.dbd");
    QList<QByteArray> lines = good.split('\n');
    QList<QByteArray> inserted = lines;
    inserted.insert(12, lines[12]); // one line repeated
    const QString fifo = folder("TRK_data") + "pipe.dbd";
    // With no writer, a read from the named pipe would block, so the loader must refuse it with
    // the read-error key instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = folder("TRK_data") + "huge.dbd";
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over 256 MiB. Resizing makes a sparse file, so no real disk space is used.
        ASSERT_TRUE(f.resize(256LL * 1024 * 1024 + 1)); // sparse: nothing is written
    }
    struct Case { const char* what; QByteArray bytes; QString path; QString message; };
    const QString p = folder("TRK_data") + "c.dbd";
    const Case cases[] = {
        {"a line inserted", inserted.join('\n'), p, "kom13\n" + p},
        {"a line beyond the counted ones", good + "5\r\n", p, "kom13\n" + p},
        {"trailing empty lines", good + "\r\n\r\n", p, ""},
        {"a pipe", {}, fifo, "kom12\n" + fifo},
        {"larger than 256 MiB", {}, huge, "kom_za_duzy\n" + huge},
    };
    for (const Case& c : cases) {
        if (!c.bytes.isEmpty())
            writeBytes(c.path, c.bytes);
        probe(b1).curve->Clear();
        probe(b1).curve->Add(0, 42, u"live");
        chb_b1_off.setChecked(false);
        // Counted beforehand so the trailing-empty-lines case can check that no message was added.
        const size_t messages = size_t(ui.messages().size());
        pickFile(c.path);
        click(Curve::B1);
        if (c.message.isEmpty()) {
            EXPECT_EQ(b1.lines().curve->Count(), 3) << c.what;
            EXPECT_EQ(size_t(ui.messages().size()), messages) << c.what;
        } else {
            EXPECT_EQ(b1.lines().curve->Count(), 1) << c.what;
            EXPECT_EQ(ui.messages().last(), c.message) << c.what;
        }
    }
    // The open/delete dialog lists only the regular files.
    EXPECT_FALSE(ListFiles(folder("TRK_data"), "*.dbd").contains("pipe.dbd"));
}

TEST_F(LoadTest, SamplesThatArriveWhileTheFileIsChosenAfterASaveAreAskedAboutAgain)
{
    family(false, true, false);
    const QString path = folder("TRK_data") + "file.dbd";
    copyFixture("block_curve.dbd", path);
    probe(b1).curve->Add(0, 99, u"live");
    session.curve(Curve::B1).Unsaved = true;
    // The first question is answered Yes (save); the second, asked after the late sample, is
    // answered No.
    answers = {mrYes, mrNo};
    name(folder("TRK_data") + "saved.dbd");
    // The file-choice script adds a sample while that dialog is open, then fills in the path and
    // closes with OK. The chart changed after the save, so the question comes again before the
    // load.
    ui.answer(mrOk, [&](const ScriptedUi::Call&, Form* f) {
        probe(b1).curve->Add(1, 98, u"late"); // a live sample behind the dialog
        auto* d = static_cast<TfrmOtworz*>(f);
        d->FileName = path;
        d->setModalResult(mrOk);
    });
    click(Curve::B1);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(b1.lines().curve->Count(), 3); // No: the file replaces them
    // With Cancel the second time, the chart keeps them.
    probe(b1).curve->Clear();
    chb_b1_off.setChecked(false);
    probe(b1).curve->Add(0, 99, u"live");
    session.curve(Curve::B1).Unsaved = true;
    // This time the second question is answered Cancel. The load is dropped, the chart keeps the
    // live and late points, and the curve stays unsaved.
    answers = {mrYes, mrCancel};
    name(folder("TRK_data") + "saved2.dbd");
    ui.answer(mrOk, [&](const ScriptedUi::Call&, Form* f) {
        probe(b1).curve->Add(1, 98, u"late");
        auto* d = static_cast<TfrmOtworz*>(f);
        d->FileName = path;
        d->setModalResult(mrOk);
    });
    click(Curve::B1);
    EXPECT_EQ(asked.size(), 4u);
    EXPECT_EQ(b1.lines().curve->Count(), 2);
    EXPECT_TRUE(session.curve(Curve::B1).Unsaved);
}
