// What the actions write, print and save stands on reads of the instrument on the line that still hold: through
// the whole program against the simulated instrument, an instrument swapped on the same port, reply lines damaged
// on the wire, actions of one panel after another's, and an action whose read is missing.
#include "support/instrument_probe.h"
#include "panels/parameters/CertificatePanels.h"
#include "panels/parameters/ParameterActions.h"
#include "support/family_names.h"
#include "panels/parameters/ServicePanel.h"
#include "panels/parameters/SettingsPanel.h"
#include "instrument_sim.h"
#include "platform/formats.h"
#include "support/named_standards.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cctype>
#include <random>

namespace {

using actions::Panel;

const char* PanelName(Panel p)
{
    return p == Panel::Check ? "check" : p == Panel::Settings ? "settings" : p == Panel::Calibration ? "calibration"
                                                                                                       : "service";
}

struct Reads : ::testing::TestWithParam<InstrumentKind> {
    ProgramHarness h;
    InstrumentSim* sim = nullptr;
    QTemporaryDir pdfs;
    std::mt19937 random{20251015};

    Reads() { qputenv("TEVRALUX_PRINT_TO_PDF", pdfs.path().toLocal8Bit()); }
    ~Reads() override { qunsetenv("TEVRALUX_PRINT_TO_PDF"); }

    TfrmMain& m() { return h.main(); }
    InstrumentModel& model() { return sim->model(); }
    int draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    QString text(const TextKey& k) { return m().GetText(k); }

    // Check points without a date on entries 1, 2 and 5 (and block 2's entry 4), a dated calibration point on
    // entry 3: every action has something to write.
    static void givePoints(InstrumentModel& instrument)
    {
        for (auto [row, value] : {std::pair{0, 371}, std::pair{1, 502}, std::pair{4, 999}})
            instrument.blocks[0].test[size_t(row)] = {value, {}};
        instrument.blocks[0].userCal[2] = {651, QDate(2024, 2, 14)};
        instrument.blocks[1].test[3] = {948, {}};
        NameStandards(instrument);
    }
    // Found, identified and read with the process panel in view.
    void start(InstrumentKind kind)
    {
        for (const char* t : {"rk_test_report.rtf", "rk_user_report.rtf", "rk_prod_report.rtf", "r7_test_report.rtf",
                              "r7_user_report.rtf", "r7_prod_report.rtf"})
            QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/") + t, h.appDir + t);
        sim = &h.createWithInstrument(kind);
        givePoints(model());
        h.sched.advance(20000);
        ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
    }
    QString dataFolder() const { return h.appDir + (sim->model().kind() == InstrumentKind::SecondFamily ? "TR7_data/" : "TRK_data/"); }
    // A panel shown as the user opens it (the service panel behind the service login).
    void open(Panel p)
    {
        if (p == Panel::Service) {
            m().session().ServiceLevelFull = true;
            m().btn_b1_serwis_Click(); // reads the panel
        } else {
            control<QPushButton>(m(), p == Panel::Check         ? "btn_v_Sprawdzenie"
                                      : p == Panel::Settings    ? "btn_v_Ustawienia"
                                                                : "btn_v_Kalibracja")
                ->click();
        }
        h.sched.advance(15000);
    }
    void read()
    {
        control<QPushButton>(m(), "btn_u_odcz")->click();
        h.sched.advance(20000);
    }
    qsizetype mark() const { return sim->requests().size(); }
    QList<QByteArray> writesSince(qsizetype from) const
    {
        QList<QByteArray> out;
        for (const QByteArray& r : sim->requests().mid(from))
            if (r.startsWith('z'))
                out << r;
        return out;
    }
    // The action button, each progress window it shows waited out on virtual time; the windows it showed.
    int action()
    {
        int windows = 0;
        for (int i = 0; i < 2; ++i)
            h.ui.answer(mrNone, [this, &windows](const ScriptedUi::Call& c, Form* f) {
                if (c.kind != ScriptedUi::Kind::Modal)
                    return;
                ++windows;
                for (int k = 0; k < 1200 && f->ModalResult() == mrNone; ++k)
                    h.sched.advance(100);
            });
        control<QToolButton>(m(), "spb_raport")->click();
        h.sched.advance(15000); // a read the action ran instead of writing, to its end
        h.ui.script.clear();    // the windows of steps that did not come
        return windows;
    }
    // What an action says when it wrote nothing because a read it needs does not hold.
    QString refusal(Panel p)
    {
        if (p == Panel::Check || p == Panel::Calibration)
            return text(keys::CertifyMissing) + " " + text(keys::CertifyNoRead) + ".";
        return text(p == Panel::Settings ? keys::SettingsNotRead : keys::ServiceNotRead);
    }
    bool readComplete(Panel p) { return m().areas().actions->ReadComplete(p); }
};

// ---- another instrument on the same port

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_P(Reads, AfterAnInstrumentSwapTheCertificateAndTheSnapshotNameOnlyTheInstrumentOnTheLine)
{
    start(GetParam());
    open(Panel::Check);
    ASSERT_EQ(action(), 2);
    const QString day = h.sched.wallNow().date().toString("yyyy-MM-dd");
    const QString first = dataFolder() + "_T240001_" + day + ".txt";
    const QByteArray firstBytes = FileBytes(first);
    ASSERT_FALSE(firstBytes.isEmpty());
    // The next instrument's service data come at once, or are refused at first: then no panel may go on
    // naming the instrument before, and certify reads them before anything is written.
    for (const auto& [serial, serviceDataRefused] : {std::pair{"T240002", false}, std::pair{"T240003", true}}) {
        SCOPED_TRACE(serial);
        h.port->vanish();
        h.sched.advance(12000);
        InstrumentModel next(GetParam());
        next.serial = serial;
        givePoints(next);
        model() = next;
        if (serviceDataRefused)
            sim->injectFault(SimFault::answerNd("os"));
        h.port->reappear();
        h.sched.advance(30000);
        ASSERT_EQ(control<StatusBar>(m(), "stb_status")->panelText(0), "ON");
        ASSERT_TRUE(control<QWidget>(m(), "pan_v_sprawdzenie")->isVisible());
        if (serviceDataRefused) {
            EXPECT_EQ(m().areas().service->edi_b2_us_sn->text(), "");
            EXPECT_FALSE(m().areas().settings->mem_u->toPlainText().contains("T2400"))
                << m().areas().settings->mem_u->toPlainText().toStdString();
            EXPECT_EQ(m().session().InstrumentSerial(), "");
            h.ui.calls.clear();
            EXPECT_EQ(action(), 0) << "the service data are read instead";
            EXPECT_EQ(h.ui.messages(), QStringList{refusal(Panel::Check) + "\r\n" + text(keys::ReadAgainCheck)});
        }
        h.ui.calls.clear();
        EXPECT_EQ(action(), 2);
        EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
        EXPECT_EQ(FileBytes(first), firstBytes) << "the first instrument's snapshot stays as it was";
        EXPECT_FALSE(FileBytes(dataFolder() + "_" + serial + "_" + day + ".txt").isEmpty());
        const QByteArray certificate = FileBytes(dataFolder() + "test_" + serial + "_" + day + ".rtf");
        EXPECT_TRUE(certificate.contains(serial));
        EXPECT_FALSE(certificate.contains("T240001"));
        EXPECT_TRUE(QFile::exists(pdfs.path() + "/t_" + serial + ".pdf"));
    }
}

// The port closed with the port button, `next` plugged in on the same line, the port opened again with the button.
void SwapWithThePortButton(Reads& t, const InstrumentModel& next)
{
    control<QToolButton>(t.m(), "SpeedButton15")->click();
    t.model() = next;
    control<QToolButton>(t.m(), "SpeedButton15")->click();
    t.h.sched.advance(30000);
    ASSERT_EQ(control<StatusBar>(t.m(), "stb_status")->panelText(0), "ON");
}

TEST_P(Reads, CertificateFieldsTheInstrumentDoesNotStoreFollowTheInstrumentOnTheLine)
{
    const auto instrument = [this](const char* serial, const char* standard) {
        InstrumentModel m(GetParam());
        m.serial = serial;
        givePoints(m);
        for (InstrumentModel::Block& b : m.blocks)
            b.standardIds[3] = standard;
        return m;
    };
    const InstrumentModel a = instrument("T240001", "WZ-A"), b = instrument("T240002", "WZ-B"),
                          c = instrument("T240003", "WZ-C");
    start(GetParam());
    SwapWithThePortButton(*this, b);
    open(Panel::Check);
    CertificatePanels::Box& box = m().areas().certificates->box(CertificatePanels::Check, 1);
    const auto type = [&box](const QString& number, const QString& notes) {
        box.certificate->setText(number);
        box.notes->setPlainText(notes);
    };
    const auto shows = [&box](const QString& number, const QString& notes) {
        EXPECT_EQ(box.certificate->text(), number);
        EXPECT_EQ(box.notes->toPlainText(), notes);
    };
    const QString day = h.sched.wallNow().date().toString("yyyy-MM-dd");
    const auto certificate = [&](const QString& serial) {
        const QString path = dataFolder() + "test_" + serial + "_" + day + ".rtf";
        QFile::remove(path); // the day's earlier one: nothing asks about replacing it
        EXPECT_EQ(action(), 2);
        return FileBytes(path);
    };
    // B certified: its snapshot keeps the fields.
    type("NR-B-1", "notes of B");
    ASSERT_TRUE(certificate("T240002").contains("NR-B-1"));

    {
        SCOPED_TRACE("A, no snapshot; then A reconnected");
        SwapWithThePortButton(*this, a);
        shows("", "");
        type("NR-A-1", "notes of A");
        SwapWithThePortButton(*this, a);
        shows("NR-A-1", "notes of A");
    }
    {
        SCOPED_TRACE("B again, its own snapshot");
        SwapWithThePortButton(*this, b);
        shows("NR-B-1", "notes of B");
        const QByteArray ofB = certificate("T240002");
        EXPECT_TRUE(ofB.contains("NR-B-1") && ofB.contains("notes of B"));
        EXPECT_FALSE(ofB.contains("NR-A-1") || ofB.contains("notes of A"));
    }
    {
        SCOPED_TRACE("C, no snapshot");
        SwapWithThePortButton(*this, c);
        shows("", "");
        const QByteArray ofC = certificate("T240003");
        EXPECT_TRUE(ofC.contains("WZ-C"));
        EXPECT_FALSE(ofC.contains("NR-B-1") || ofC.contains("notes of B"));
    }
}

// ---- an action after another panel's action

TEST_P(Reads, CheckCertifySettingsSendAndCalibrationCertifyEachGoOutWithNoExtraPress)
{
    start(GetParam());
    for (Panel p : {Panel::Check, Panel::Settings, Panel::Calibration}) {
        SCOPED_TRACE(PanelName(p));
        open(p);
        const qsizetype from = mark();
        h.ui.calls.clear();
        EXPECT_EQ(action(), 2) << "the write and the read-back";
        EXPECT_FALSE(writesSince(from).isEmpty());
        EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
    }
}

// ---- an action whose read does not hold

TEST_P(Reads, AnActionWhoseReadIsMissingReadsTheInstrumentAndWritesNothingUntilPressedAgain)
{
    start(GetParam());
    for (Panel p : {Panel::Check, Panel::Calibration, Panel::Settings, Panel::Service}) {
        for (bool readAgainFails : {false, true}) {
            SCOPED_TRACE(std::string(PanelName(p)) + (readAgainFails ? ", the action's read refused" : ""));
            open(p);
            // The instrument refused one read of the panel: that read does not hold. (Not the status, which the
            // polls ask for too.)
            const QString own = actions::ReadSequence(p).remove(u'h');
            const QByteArray refused = QByteArray("o") + own[draw(0, int(own.size()) - 1)].toLatin1();
            sim->injectFault(SimFault::answerNd(refused));
            read();
            ASSERT_FALSE(readComplete(p));
            if (readAgainFails)
                sim->injectFault(SimFault::answerNd(refused));
            // Each action saves its own day's snapshot: no question about replacing another's.
            for (const QString& f : QDir(dataFolder()).entryList({"_*.txt"}, QDir::Files))
                QFile::remove(dataFolder() + f);
            const qsizetype from = mark();
            h.ui.calls.clear();
            EXPECT_EQ(action(), 0);
            EXPECT_TRUE(writesSince(from).isEmpty()) << writesSince(from).join(' ').toStdString();
            // Read again (up to the refusal, when the instrument refuses once more).
            const QString reread = actions::ReadWithServiceData(p);
            for (QChar letter : readAgainFails ? reread.left(reread.indexOf(refused[1]) + 1) : reread)
                EXPECT_TRUE(sim->requests().mid(from).contains(QByteArray("o") + letter.toLatin1())) << "read " << letter.toLatin1();
            const QString result = readAgainFails
                                       ? m().GetText(keys::kom03) + "\r\n" + text(keys::ReadsIncomplete)
                                       : text(keys::ReadAgainCheck);
            ASSERT_EQ(h.ui.messages().size(), 1) << h.ui.messages().join(" | ").toStdString();
            EXPECT_TRUE(h.ui.messages().first().startsWith(refusal(p) + "\r\n" + result)) << h.ui.messages().first().toStdString();
            if (readAgainFails)
                continue;
            // The data are on screen to be checked; pressed again, the action goes.
            const qsizetype again = mark();
            h.ui.calls.clear();
            EXPECT_EQ(action(), 2);
            EXPECT_FALSE(writesSince(again).isEmpty());
            EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
        }
    }
}

TEST_P(Reads, AWriteWithoutItsReadBackLeavesWhatItTouchedToBeReadBeforeTheNextAction)
{
    start(GetParam());
    open(Panel::Settings);
    const qsizetype sent = mark();
    control<QPushButton>(m(), "btn_u_zap")->click(); // the send alone, with no read-back
    h.sched.advance(15000);
    ASSERT_FALSE(writesSince(sent).isEmpty());
    open(Panel::Calibration);
    const qsizetype from = mark();
    h.ui.calls.clear();
    EXPECT_EQ(action(), 0);
    EXPECT_TRUE(writesSince(from).isEmpty()) << writesSince(from).join(' ').toStdString();
    EXPECT_EQ(h.ui.messages(), QStringList{refusal(Panel::Calibration) + "\r\n" + text(keys::ReadAgainCheck)});
}

// ---- a damaged reply line

// One byte of one line of a read's reply, damaged on the wire.
struct Damage {
    QChar read;          // the letter of the read whose reply carries the line
    QByteArray from, to; // the line, and the line as it arrives (each after what precedes it in its block)
    bool keepsForm = false;
    int row = 0, block = 1; // the line's entry (1..16) and block
    QString value;          // the damaged value as the program should hold it (damage that keeps the form)
};

// A line of a read's reply as the instrument would send it now: its text, its block, and the bytes before it from
// the start of its block (or of the reply), which tell it from the same line of the other block.
struct ReplyLine {
    QString text;
    int block = 1;
    QByteArray before;
};
QList<ReplyLine> ReplyLines(const InstrumentModel& instrument, QChar read)
{
    InstrumentModel copy = instrument;
    const QByteArray reply = copy.answer(QByteArray("o") + read.toLatin1(), 0);
    QList<ReplyLine> out;
    int block = 1;
    QByteArray before;
    for (const QByteArray& raw : reply.split('\n')) {
        QByteArray line = raw.trimmed();
        while (!line.isEmpty() && (line[0] == InstrumentModel::STX || line.back() == InstrumentModel::ETX))
            line = line[0] == InstrumentModel::STX ? line.mid(1) : line.chopped(1);
        if (line.startsWith("Blok ")) {
            block = line.mid(5).toInt();
            before.clear();
        }
        if (!line.isEmpty() && !line.startsWith("Blok "))
            out.append({QString::fromLatin1(line), block, before});
        before += raw + '\n';
    }
    return out;
}

TEST_P(Reads, ALineDamagedOutOfItsFormLeavesItsReadIncompleteAndNoWriteFollows)
{
    start(GetParam());
    const TextKey names[] = {keys::ReadServiceData, keys::ReadTemperatureTable, keys::ReadTimeTable,
                             keys::ReadStatus,      keys::ReadTestPoints,       keys::ReadCalibrationPoints,
                             keys::ReadCalibrationData, keys::ReadErrorRegister};
    const QString letters = "stchnukm";
    Panel shown = Panel::None;
    int broken = 0, kept = 0;
    for (int round = 0; round < 150; ++round) {
        const Panel p = std::array{Panel::Check, Panel::Settings, Panel::Calibration, Panel::Service}[size_t(draw(0, 3))];
        if (p != shown)
            open(p);
        shown = p;
        // The buzzer is taken from the status only by the panels that show it.
        QString candidates = actions::ReadSequence(p);
        if (p == Panel::Check || p == Panel::Calibration)
            candidates.remove(u'h');
        Damage d;
        d.read = candidates[draw(0, int(candidates.size()) - 1)];
        QList<ReplyLine> usable;
        for (const ReplyLine& l : ReplyLines(model(), d.read))
            if (d.read != u'h' || l.text.startsWith("Buzzer:"))
                if (d.read != u's' || !l.text.startsWith("Numer")) // the serial is free text
                    usable << l;
        ASSERT_FALSE(usable.isEmpty()) << d.read.toLatin1();
        const ReplyLine chosen = usable[draw(0, int(usable.size()) - 1)];
        const QString line = chosen.text;
        d.from = line.toLatin1();
        d.to = d.from;
        d.block = chosen.block;
        // Values the program keeps as read: temperatures of rows in use, point values.
        const bool pointLine = d.read == u'n' || d.read == u'u';
        const bool tempInUse = d.read == u't' && line.section(' ', 1, 1) == "u";
        const QString valueText = pointLine ? line.section(' ', 1, 1) : line.mid(3).section(' ', 0, 0);
        d.keepsForm = (pointLine || tempInUse) && draw(0, 3) == 0;
        if (d.keepsForm) {
            // A digit of the value becomes another digit.
            const int at = (pointLine ? 4 : 3) + draw(0, int(valueText.size()) - 1);
            const int old = d.to[at] - '0';
            int now = (old + draw(1, 9)) % 10;
            if (at == (pointLine ? 4 : 3) && now == 0)
                now = old == 1 ? 2 : 1; // no leading zero: the value stays a value
            d.to[at] = char('0' + now);
            d.row = line.left(2).toInt() + 1;
            const QString damaged = QString::fromLatin1(d.to);
            d.value = pointLine ? damaged.section(' ', 1, 1) : damaged.mid(3).section(' ', 0, 0);
        } else {
            // A letter in a number, a date or a time, a flag outside the table, or a row past 15.
            QList<int> digits;
            for (int i = 0; i < d.to.size(); ++i)
                if (std::isdigit(static_cast<unsigned char>(d.to[i])))
                    digits << i;
            const bool row = QByteArray("tcnuk").contains(char(d.read.toLatin1())) && line[2] == u':';
            const int how = draw(0, 2);
            if (row && how == 0)
                d.to[0] = '9';
            else if ((d.read == u't' || d.read == u'c') && how == 1)
                d.to[d.to.lastIndexOf(' ') - 1] = 's'; // "u"/"n" where the long form has it
            else if (d.read == u'h')
                d.to.back() = 'x';
            else
                d.to[digits[draw(0, int(digits.size()) - 1)]] = 'x';
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", " + PanelName(p) + ": \"" + d.from.toStdString() +
                     "\" arrives as \"" + d.to.toStdString() + "\"");
        sim->injectFault(
            SimFault::alter(QByteArray("o") + d.read.toLatin1(), chosen.before + d.from + "\r", chosen.before + d.to + "\r"));
        h.ui.calls.clear();
        read();
        ASSERT_EQ(sim->pendingFaults(), 0) << "the damaged reply came";
        const QStringList told = h.ui.messages().filter(text(keys::ReadsIncomplete));
        if (d.keepsForm) {
            ++kept;
            EXPECT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();
            EXPECT_TRUE(readComplete(p));
            const Session& s = m().session();
            if (pointLine) {
                const QString shown = fmt::floatToStrF(d.value.toInt() / 10.0, 1);
                const PointArrays& p = s.points();
                EXPECT_EQ(PointArrays::at(d.read == u'n' ? p.TestTemps : p.UserCalTemps, d.row, d.block),
                          shown == "0.0" ? QString() : shown);
            } else {
                EXPECT_EQ(s.TT().at(d.row, 1), d.value);
            }
            continue;
        }
        ++broken;
        EXPECT_EQ(told, QStringList{text(keys::ReadsIncomplete) + " " + text(names[letters.indexOf(d.read)]) + "."});
        EXPECT_FALSE(readComplete(p));
        const qsizetype from = mark();
        h.ui.calls.clear();
        EXPECT_EQ(action(), 0);
        EXPECT_TRUE(writesSince(from).isEmpty()) << writesSince(from).join(' ').toStdString();
        EXPECT_EQ(h.ui.messages().filter(refusal(p)), QStringList{refusal(p) + "\r\n" + text(keys::ReadAgainCheck)});
    }
    EXPECT_GT(broken, 60);
    EXPECT_GT(kept, 5);
}

TEST_P(Reads, AReadBackWithADamagedLineReportsNothing)
{
    start(GetParam());
    open(Panel::Check);
    // The certify writes no table: the temperature table after it is the read-back's. Its last row is not in use.
    const ReplyLine last = ReplyLines(model(), u't').last();
    ASSERT_EQ(last.text, "15:0 n m");
    sim->injectFault(SimFault::alter("ot", last.before + "15:0 n m\r", last.before + "15:x n m\r"));
    const qsizetype from = mark();
    h.ui.calls.clear();
    EXPECT_EQ(action(), 2);
    EXPECT_FALSE(writesSince(from).isEmpty());
    EXPECT_EQ(sim->pendingFaults(), 0);
    EXPECT_TRUE(QDir(dataFolder()).entryList({"test_*.rtf"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(pdfs.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(h.ui.messages(), QStringList{text(keys::ReadsIncomplete) + " " + text(keys::ReadTemperatureTable) + ".\r\n" +
                                           text(keys::StepFailed) + " " + text(keys::StepReadBack)});
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, Reads,
                         ::testing::Values(InstrumentKind::FirstFamily, InstrumentKind::SecondFamily), FamilyWord);

} // namespace
