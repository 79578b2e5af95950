// What the edits take from keys and pastes, in the whole program with the shipped English texts: a number edit
// takes one point and a minus in front only; a paste that does not fit is refused whole and told, naming the
// field; a note set by code stays whole, however long; a date picker refuses a date that does not exist, naming
// the field.
#include "support/instrument_probe.h"
#include "core/language.h"
#include "panels/parameters/CertificatePanels.h"
#include "panels/parameters/ServicePanel.h"
#include "panels/parameters/SettingsPanel.h"
#include "panels/thermometer/ThermometerPanel.h"
#include "support/program_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Ctrl+V with text on the clipboard, as the user pastes.
void paste(QWidget* w, const QString& text)
{
    // The paste goes through the system clipboard, and sendEvent delivers the key press at once,
    // so the edit has handled the paste when this returns.
    QGuiApplication::clipboard()->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Firmware that keeps standard identifiers: the service panel's identifier edits take input.
void keepStandardIds(TfrmMain& m)
{
    // The version is set before the announcement so that the panels reacting to the Version event
    // read the new value.
    probe(m.session()).FirmwareVersion = "2.181";
    probe(m.session()).announce({InstrumentEvent::Version});
}

void enableUpTo(QWidget* w)
{
    // A widget with a disabled ancestor stays disabled whatever its own flag, so every level up to
    // the top is enabled.
    for (; w; w = w->parentWidget())
        w->setEnabled(true); // keys reach an enabled control only
}

QString plainTextOf(QWidget* w)
{
    // Fields are either line edits or plain text edits; anything that is not a QLineEdit is cast
    // without a check, so only these two kinds may be passed here and below.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

void setPlainTextOf(QWidget* w, const QString& t)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else
        static_cast<QPlainTextEdit*>(w)->setPlainText(t);
}

void cursorToEnd(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The cursor moves to the end without selecting, so a paste adds to the text instead of
        // replacing a selection.
        e->end(false);
        return;
    }
    auto* m = static_cast<QPlainTextEdit*>(w);
    m->moveCursor(QTextCursor::End);
}

// The whole program, shown, with the areas whose edits the tests type and paste into.
struct EditsTest : ::testing::Test {
    ProgramHarness h;
    // The comma expression starts the harness before the main window is taken; the panel
    // references below rely on h and m being declared first.
    TfrmMain& m = (h.start(), h.main());
    ServicePanel& s = *m.areas().service;
    ThermometerPanel& th = *m.areas().thermometer;
    CertificatePanels& certs = *m.areas().certificates;
    const QString block1 = m.GetText(keys::Block1Caption), block2 = m.GetText(keys::Block2Caption);
    // This runs for every test, so the identifier edits take input in each of them.
    EditsTest() { keepStandardIds(m); }
};
using Pastes = EditsTest;
using TypedNumbers = EditsTest;
using TypedDates = EditsTest;

TEST_F(Pastes, APasteThatDoesNotFitIsRefusedWholeAndToldNamingTheField)
{
    // Labels are trimmed so that surrounding blanks in the texts do not reach the expected
    // messages.
    const auto txt = [this](const char* section, const char* key) { return m.GetText(section, key).trimmed(); };
    const QString tooLong = m.GetText(keys::PasteTooLong), notANumber = m.GetText(keys::PasteNotANumber);
    const QString notTenths = m.GetText(keys::PasteNotTenths);
    QString thermoNotes = txt("panThermoUstawienia", "labUwagi");
    // The message names the field without the label's trailing colon.
    if (thermoNotes.endsWith(u':'))
        thermoNotes.chop(1);

    struct Case {
        const char* what;
        QWidget* field;
        QString before;  // the field's text before the paste, the cursor at its end
        QString pasted;
        QString message; // what the user is told
        QString fits;    // a paste into the emptied field that goes in as it is
    };
    // The number in parentheses is the field's limit. For the block serial, "trk" plus "00012"
    // makes 8 characters, one over the limit of 7, so the paste is refused; "trk0001" is exactly 7
    // and goes in. The notes cases work the same way: 250 characters plus 5 exceed 254, and 254
    // plus 1 exceed it too.
    const std::vector<Case> cases = {
        {"block serial, 8 characters", s.edi_b2_us_sn, "trk", "00012",
         tooLong + " " + txt("panDraloSerwis", "labNrSeryjny") + " (7)", "trk0001"},
        {"standard identifier, 8 characters", s.edi_us_idwz[0], "", "WZ-12345",
         tooLong + " " + txt("panDraloSerwis", "labIdWz") + " " + txt("panDraloSerwis", "labCALL") + " (" + block1 +
             ") (6)", "WZ-123"},
        {"coefficient A, 9 characters", s.edi_us_a[1], "1.0", "0000001",
         tooLong + " " + txt("panDraloSerwis", "labA") + " (" + block2 + ") (8)", "1.000000"},
        {"measured value with hundredths", s.edi_b1_us_z[0], "", "40.25",
         notTenths + " " + txt("panDraloSerwis", "labTemperatura") + " 1, " + txt("panDraloSerwis", "labZmierzona1") +
             " (" + block1 + ")", "-40.2"},
        {"check certificate's identifier", certs.box(CertificatePanels::Check, 2).id, "WZ", "-12345",
         tooLong + " " + txt("panDraloSprawdzenie", "labIdWz2") + " (" + txt("panDraloSprawdzenie", "grbPanel2") +
             ") (6)", "WZ-123"},
        {"calibration certificate's notes", certs.box(CertificatePanels::Calibration, 1).notes, QString(250, u'n'),
         "tail!",
         tooLong + " " + txt("panDraloKalibracja", "labUwagi1").chopped(1) + " (" +
             txt("panDraloKalibracja", "grbPanel1") + ") (254)", "tail!"},
        {"thermometer serial, 7 characters", th.th_edi_sn, "Q", "001234",
         tooLong + " " + txt("panThermoUstawienia", "labNrSeryjny") + " (6)", "Q00123"},
        {"thermometer A, no number", th.th_edi_a, "1", "abc", notANumber + " " + txt("panThermoUstawienia", "labWspA"), "1,5"},
        {"thermometer point, a second point", th.th_edi_w1, "20.5", ".5",
         notANumber + " " + txt("panThermoUstawienia", "labWzorzec") + " 1", "-20,5"},
        {"coefficient B, no number", s.edi_us_b[0], "1", "x", notANumber + " " + txt("panDraloSerwis", "labB") + " (" + block1 + ")",
         "0,25"},
        {"thermometer calibration notes", th.th_mem_kal_uwag, QString(254, u'n'), "x",
         tooLong + " " + thermoNotes + " (254)", QString(254, u'x')},
        {"settings temperature, no number", m.areas().settings->edi_u_t[2], "3", "7x",
         notANumber + " " + txt("panDraloUstawienia", "labTemperatura") + " 3", "37"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enableUpTo(c.field);
        setPlainTextOf(c.field, c.before);
        cursorToEnd(c.field);
        // Recorded calls are cleared so that messages() holds only what this paste told.
        h.ui.calls.clear();
        paste(c.field, c.pasted);
        // A refused paste changes nothing: the text before it stays as it was, not cut down to
        // what fits.
        EXPECT_EQ(plainTextOf(c.field), c.before);
        EXPECT_EQ(h.ui.messages(), QStringList{c.message});
        // What fits goes in as pasted, without a word.
        h.ui.calls.clear();
        setPlainTextOf(c.field, QString());
        paste(c.field, c.fits);
        // Only the numeric cases contain a comma, e.g. "1,5" becomes "1.5" and "-20,5" becomes
        // "-20.5"; the text fields' values are compared as pasted.
        EXPECT_EQ(plainTextOf(c.field), QString(c.fits).replace(u',', u'.')); // a comma is a point in a number
        EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
    }
}

TEST_F(Pastes, TextLoadedPastTheLimitStaysWholeAndCanOnlyShrink)
{
    for (QWidget* field : std::initializer_list<QWidget*>{s.edi_us_idwz[1], th.th_edi_sn, th.th_mem_wz_uwag,
                                                          m.areas().certificates->box(CertificatePanels::Check, 1).notes}) {
        SCOPED_TRACE(field->objectName().toStdString());
        enableUpTo(field);
        // Line edits get 10 characters and text edits 300, more than the limits the paste cases
        // show for such fields, yet text set by code is kept whole.
        const QString loaded = field->inherits("QLineEdit") ? "ABCDEFGHIJ" : QString(300, u'n');
        setPlainTextOf(field, loaded); // as a file or a reply fills it
        EXPECT_EQ(plainTextOf(field), loaded);
        cursorToEnd(field);
        h.ui.calls.clear();
        paste(field, "z");
        EXPECT_EQ(plainTextOf(field), loaded);
        // Even a single pasted character is refused and told once, because the text is already
        // past the limit.
        EXPECT_EQ(h.ui.messages().size(), 1);
        // Keys may still shorten it.
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &backspace);
        // A backspace at the end removes the last character, e.g. "ABCDEFGHIJ" becomes
        // "ABCDEFGHI", so shortening is allowed while adding is not.
        EXPECT_EQ(plainTextOf(field), loaded.chopped(1));
    }
}

// Keys as the user types them into the control that has them.
void type(QWidget* w, const QString& keys)
{
    for (QChar c : keys) {
        // Each character is sent as its own press with key code 0 and only the text set, so the
        // edit judges it by its text, as typed input.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
    }
}

TEST_F(TypedNumbers, ANumberEditTakesOnePointAndAMinusOnlyInFront)
{
    struct Case {
        const char* what;
        QLineEdit* edit;
        const char* before;
        int cursor; // where the keys go
        const char* keys;
        const char* after;
    };
    // Traces: in "1.2.3" the second point is dropped and the 3 is kept, giving "1.23"; in "3-7.."
    // the minus after a digit and the second point are dropped, giving "37."; "-0,1234567" stops
    // at 8 characters, giving "-0.12345"; "-40,25" keeps tenths only, giving "-40.2".
    const Case cases[] = {
        {"a comma is a point", th.th_edi_w1, "", 0, "-1,5", "-1.5"},
        {"a second point", th.th_edi_w1, "", 0, "1.2.3", "1.23"},
        {"a second point, typed as a comma", th.th_edi_t1, "", 0, "1,2,3", "1.23"},
        {"a point in front of the one there", th.th_edi_w2, "1.5", 0, ".", "1.5"},
        {"a minus after a digit", th.th_edi_t2, "", 0, "1-2", "12"},
        {"a minus in front", th.th_edi_w1, "5", 0, "-", "-5"},
        {"a second minus in front", th.th_edi_w1, "-5", 0, "-", "-5"},
        {"a minus behind a minus", th.th_edi_w1, "", 0, "--5", "-5"},
        {"letters and blanks", th.th_edi_a, "", 0, "1 x.0e5", "1.05"},
        {"a measured value, tenths", s.edi_b1_us_z[0], "", 0, "-40,25", "-40.2"},
        {"a settings temperature", m.areas().settings->edi_u_t[0], "", 0, "3-7..", "37."},
        {"service A, a comma", s.edi_us_a[0], "", 0, "1,0169-", "1.0169"},
        {"service B, eight characters", s.edi_us_b[1], "", 0, "-0,1234567", "-0.12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enableUpTo(c.edit);
        c.edit->setText(c.before);
        // With the cursor at 0 the keys go in front of the existing text: a minus in front of "5"
        // gives "-5", while a point in front of "1.5" is refused because the text already has one.
        c.edit->setCursorPosition(c.cursor);
        type(c.edit, c.keys);
        EXPECT_EQ(c.edit->text(), QString(c.after));
    }
    // Messages are not cleared between cases, so this checks that none of the cases told anything.
    EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString(); // keys are refused quietly
}

TEST_F(TypedDates, EveryDatePickerRefusesADateThatDoesNotExistNamingItsField)
{
    // The colon at the end of a label is dropped, as the date messages name the field without it.
    const auto txt = [this](const char* section, const QString& key) {
        QString t = m.GetText(section, key).trimmed();
        if (t.endsWith(u':'))
            t.chop(1);
        return t;
    };
    std::vector<std::pair<QDateEdit*, QString>> pickers = {
        {s.dtp_b2_us_dp, txt("panDraloSerwis", "labDataProd")},
        {s.dtp_b2_us_ds, txt("panDraloSerwis", "labDataSerw")},
        {s.dtp_us_data[0], txt("panDraloSerwis", "labDataCALL") + " (" + block1 + ")"},
        {s.dtp_us_data[1], txt("panDraloSerwis", "labDataCALL") + " (" + block2 + ")"},
        {s.dtp_us_d1[0], txt("panDraloSerwis", "labDataCALP") + " (" + block1 + ")"},
        {s.dtp_us_d1[1], txt("panDraloSerwis", "labDataCALP") + " (" + block2 + ")"},
        {th.th_dtp_dw, txt("panThermoUstawienia", "labDataWzorcowania")},
        {th.th_dtp_data_kal, txt("panThermoUstawienia", "labDataKalibracji")},
    };
    for (auto kind : {CertificatePanels::Check, CertificatePanels::Calibration})
        for (int block : {1, 2}) {
            const char* section = kind == CertificatePanels::Check ? "panDraloSprawdzenie" : "panDraloKalibracja";
            const QString b = QString::number(block), box = " (" + m.GetText(section, "grbPanel" + b) + ")";
            // Certificate pickers are named by their label followed by the group box title, for
            // both kinds and both blocks.
            pickers.push_back({certs.box(kind, block).date, txt(section, "labData" + b) + box});
            pickers.push_back({certs.box(kind, block).standardDate, txt(section, "labDataWz" + b) + box});
        }
    // The list must cover every QDateEdit in the main window, so a picker added later fails here
    // until it is listed.
    ASSERT_EQ(pickers.size(), size_t(m.findChildren<QDateEdit*>().size()));
    for (const auto& [picker, field] : pickers) {
        SCOPED_TRACE(picker->objectName().toStdString());
        enableUpTo(picker);
        // A known valid date lets a refused entry be seen as the date staying unchanged.
        picker->setDate(QDate(2021, 3, 4));
        const auto retype = [picker](const QString& keys) {
            // Ctrl+A selects the whole date, so the typed keys replace it instead of being
            // inserted.
            QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
            QCoreApplication::sendEvent(picker, &selectAll);
            type(picker, keys);
        };
        h.ui.calls.clear();
        // 2023 is not a leap year, so 29 February does not exist; 2024 is one, and the same day is
        // accepted below without a message.
        retype("2023-02-29");
        EXPECT_EQ(picker->date(), QDate(2021, 3, 4));
        EXPECT_EQ(h.ui.messages(), QStringList{m.GetText(keys::NoSuchDate) + " 2023-02-29. " +
                                               m.GetText(keys::FieldLabel) + " " + field});
        h.ui.calls.clear();
        retype("2024-02-29");
        EXPECT_EQ(picker->date(), QDate(2024, 2, 29));
        EXPECT_TRUE(h.ui.messages().isEmpty());
    }
}

} // namespace
