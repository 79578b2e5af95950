// What the edits take from a paste, in the whole program with the shipped English texts: a paste that does not
// fit is refused whole and told, naming the field; a note set by code stays whole, however long.
#include "core/language.h"
#include "panels/parameters/CertificatePanels.h"
#include "panels/parameters/ServicePanel.h"
#include "panels/parameters/SettingsPanel.h"
#include "panels/thermometer/ThermometerPanel.h"
#include "support/program_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// Ctrl+V with text on the clipboard, as the user pastes.
void paste(QWidget* w, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Firmware that keeps standard identifiers: the service panel's identifier edits take input.
void keepStandardIds(TfrmMain& m)
{
    m.session().FirmwareVersion = "2.181";
    m.session().announce({SessionEvent::Version});
}

void enableUpTo(QWidget* w)
{
    for (; w; w = w->parentWidget())
        w->setEnabled(true); // keys reach an enabled control only
}

QString plainTextOf(QWidget* w)
{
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
        e->end(false);
        return;
    }
    auto* m = static_cast<QPlainTextEdit*>(w);
    m->moveCursor(QTextCursor::End);
}

TEST(Pastes, APasteThatDoesNotFitIsRefusedWholeAndToldNamingTheField)
{
    ProgramHarness h;
    h.start();
    TfrmMain& m = h.main();
    ServicePanel& s = *m.areas().service;
    keepStandardIds(m);
    ThermometerPanel& th = *m.areas().thermometer;
    CertificatePanels& certs = *m.areas().certificates;
    const auto txt = [&m](const char* section, const char* key) { return m.GetText(section, key).trimmed(); };
    const QString tooLong = m.GetText(keys::PasteTooLong), notANumber = m.GetText(keys::PasteNotANumber);
    const QString block1 = m.GetText(keys::Block1Caption), block2 = m.GetText(keys::Block2Caption);
    QString thermoNotes = txt("panThermoUstawienia", "labUwagi");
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
    const std::vector<Case> cases = {
        {"block serial, 8 characters", s.edi_b2_us_sn, "trk", "00012",
         tooLong + " " + txt("panDraloSerwis", "labNrSeryjny") + " (7)", "trk0001"},
        {"standard identifier, 8 characters", s.edi_us_idwz[0], "", "WZ-12345",
         tooLong + " " + txt("panDraloSerwis", "labIdWz") + " " + txt("panDraloSerwis", "labCALL") + " (" + block1 +
             ") (6)", "WZ-123"},
        {"coefficient A, 9 characters", s.edi_us_a[1], "1.0", "0000001",
         tooLong + " " + txt("panDraloSerwis", "labA") + " (" + block2 + ") (8)", "1.000000"},
        {"measured value with hundredths", s.edi_b1_us_z[0], "", "40.25",
         notANumber + " " + txt("panDraloSerwis", "labTemperatura") + " 1, " + txt("panDraloSerwis", "labZmierzona1") +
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
        h.ui.calls.clear();
        paste(c.field, c.pasted);
        EXPECT_EQ(plainTextOf(c.field), c.before);
        EXPECT_EQ(h.ui.messages(), QStringList{c.message});
        // What fits goes in as pasted, without a word.
        h.ui.calls.clear();
        setPlainTextOf(c.field, QString());
        paste(c.field, c.fits);
        EXPECT_EQ(plainTextOf(c.field), QString(c.fits).replace(u',', u'.')); // a comma is a point in a number
        EXPECT_TRUE(h.ui.messages().isEmpty()) << h.ui.messages().join(" | ").toStdString();
    }
}

TEST(Pastes, TextLoadedPastTheLimitStaysWholeAndCanOnlyShrink)
{
    ProgramHarness h;
    h.start();
    TfrmMain& m = h.main();
    ServicePanel& s = *m.areas().service;
    keepStandardIds(m);
    ThermometerPanel& th = *m.areas().thermometer;
    for (QWidget* field : std::initializer_list<QWidget*>{s.edi_us_idwz[1], th.th_edi_sn, th.th_mem_wz_uwag,
                                                          m.areas().certificates->box(CertificatePanels::Check, 1).notes}) {
        SCOPED_TRACE(field->objectName().toStdString());
        enableUpTo(field);
        const QString loaded = field->inherits("QLineEdit") ? "ABCDEFGHIJ" : QString(300, u'n');
        setPlainTextOf(field, loaded); // as a file or a reply fills it
        EXPECT_EQ(plainTextOf(field), loaded);
        cursorToEnd(field);
        h.ui.calls.clear();
        paste(field, "z");
        EXPECT_EQ(plainTextOf(field), loaded);
        EXPECT_EQ(h.ui.messages().size(), 1);
        // Keys may still shorten it.
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &backspace);
        EXPECT_EQ(plainTextOf(field), loaded.chopped(1));
    }
}

} // namespace
