// The language switch, the small dialogs and the configuration dialog, on the whole program headless.
#include "support/instrument_probe.h"
#include "core/TfrmJezyki.h"
#include "core/TfrmKonfiguracja.h"
#include "panels/dialogs/TfrmOprogramie.h"
#include "panels/dialogs/TfrmPasek.h"
#include "panels/dialogs/TfrmPass.h"
#include "platform/inifile.h"
#include "platform/textfile.h"
#include "support/program_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Builds a QString from a UTF-8 literal, so expected texts with Polish letters such as "Zakończ"
// compare by their characters.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Delivers one key press, with no release, synchronously to the target and not to the focused
// widget. The event's text is the escape character for Escape and a carriage return for any other
// key. That fits the only two keys this file sends, Escape and Return.
void pressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Escape ? "\x1b" : "\r");
    QCoreApplication::sendEvent(target, &press);
}

// Sends one key press per character. The key code comes from the upper-case letter and the event
// text is the character itself, so "abc" arrives as keys A, B, C with texts "a", "b", "c" and the
// edit inserts the original case.
void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
    }
}

// Each test writes the files that start-up should read before calling h.start(). Until then the
// program's windows are not usable.
struct DialogsTest : ::testing::Test {
    ProgramHarness h;

    Program& p() { return *h.program; }
    TfrmMain& main() { return h.main(); }
    TfrmJezyki& jezyki() { return *p().frmJezyki; }
    TfrmKonfiguracja& konf() { return *p().frmKonfiguracja; }
    // Looks a text up in the current language file through the main window, by section and key.
    QString text(const char* section, const char* key) { return main().GetText(section, key); }

    // Opens the language dialog from the menu and runs `inside` while it is open; Cancel unless it closes itself.
    void withLanguageDialog(const std::function<void(TfrmJezyki&)>& inside)
    {
        // The scripted answer is queued before the menu action fires, because the dialog is shown
        // modally inside trigger(). The callback runs while the dialog is open.
        h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) { inside(jezyki()); });
        control<QAction>(main(), "Jzyk1")->trigger();
    }
    // Chooses a language in the dialog the way the user does.
    void chooseLanguage(const QString& name)
    {
        withLanguageDialog([&](TfrmJezyki& d) {
            // An ASSERT inside the lambda only returns from the lambda, so on a failed look-up the
            // dialog stays open and the scripted Cancel closes it.
            const auto found = d.lista_jezykow->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            d.lista_jezykow->setCurrentItem(found[0]);
            d.potwierdz->click();
        });
    }
    // The buttons of a Yes/No/Cancel question as the toolkit labels them.
    static QStringList yesNoCancel()
    {
        // The message box is built only to read its standard button labels. This shows whichever
        // toolkit translation is installed at that moment.
        QMessageBox box(QMessageBox::Question, "", "", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
                box.button(QMessageBox::Cancel)->text()};
    }
    // Returns the list's names in the order the dialog shows them. It can still be read after the
    // dialog has closed.
    QStringList listed()
    {
        QStringList names;
        for (int i = 0; i < jezyki().lista_jezykow->count(); ++i)
            names << jezyki().lista_jezykow->item(i)->text();
        return names;
    }
};

// ---- the language dialog

TEST_F(DialogsTest, LanguageDialogListsTheFilesAndSelectsTheLanguageInUse)
{
    // The name has an inner dot, to show that only the last extension is cut. The english and
    // polski entries come from the harness's own application folder.
    h.writeFile("de.old.lng", "[menu]\nmeiPlik=Datei\n");
    h.start();
    QString selected;
    withLanguageDialog([&](TfrmJezyki& d) {
        EXPECT_TRUE(d.isVisible());
        // Guards against no current item, so a missing selection fails the comparison instead of
        // crashing.
        selected = d.lista_jezykow->currentItem() ? d.lista_jezykow->currentItem()->text() : QString();
    });
    // The last recorded UI call is the modal showing, and its text is the form's object name.
    ASSERT_EQ(h.ui.calls.back().kind, ScriptedUi::Kind::Modal);
    EXPECT_EQ(h.ui.calls.back().text, "frmJezyki");
    EXPECT_EQ(listed(), QStringList({"de.old", "english", "polski"})); // the name before the final ".lng"
    EXPECT_EQ(selected, "english");
}

TEST_F(DialogsTest, NoSelectionOrAnUnknownLanguageNameSelectsNothing)
{
    // The stored language has no .lng file, so no list entry can match it.
    h.writeFile("rk.ini", "[rk]\nlanguage=klingon\n");
    h.start();
    withLanguageDialog([&](TfrmJezyki& d) {
        EXPECT_EQ(d.lista_jezykow->currentItem(), nullptr);
        // Calls the handler directly rather than through the button, to check the empty-selection
        // case.
        d.potwierdzClick(); // nothing selected: the dialog stays open
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_TRUE(d.isVisible());
    });
    // After Cancel the unknown name stays the language in use.
    EXPECT_EQ(main().languageName(), "klingon");
}

TEST_F(DialogsTest, ConfirmingTheLanguageInUseClosesWithoutWritingOrTranslating)
{
    h.start();
    // A sentinel text: any translation pass would overwrite this label, so its survival shows that
    // no pass ran.
    control<QLabel>(main(), "labOffline")->setText("untouched");
    int result = mrNone;
    withLanguageDialog([&](TfrmJezyki& d) {
        d.potwierdz->click();
        result = d.ModalResult();
    });
    EXPECT_EQ(result, mrOk);
    // Confirming the current language does not create rk.ini.
    EXPECT_FALSE(QFile::exists(h.appDir + "rk.ini"));
    EXPECT_EQ(control<QLabel>(main(), "labOffline")->text(), "untouched");
}

TEST_F(DialogsTest, ChoosingALanguageStoresItAndEveryWindowFollows)
{
    h.start();
    // These English texts are checked first, so the later Polish ones are known to have changed.
    EXPECT_EQ(control<QMenu>(main(), "Plik1")->title(), "File");
    EXPECT_EQ(p().frmPass->windowTitle(), "Access code");

    chooseLanguage("polski");

    EXPECT_EQ(jezyki().ModalResult(), mrOk);
    EXPECT_EQ(main().languageName(), "polski");
    // The choice is stored under [rk] language. The help file path is the language name with
    // ".hlp" in the application folder.
    EXPECT_EQ(IniFile(h.appDir + "rk.ini").readString("rk", "language", ""), "polski");
    EXPECT_EQ(main().helpFile(), h.appDir + "polski.hlp");
    EXPECT_EQ(control<QMenu>(main(), "Plik1")->title(), "Plik");
    EXPECT_EQ(control<QAction>(main(), "Zakocz1")->text(), u8("Zakończ"));
    EXPECT_EQ(control<QLabel>(main(), "labOffline")->text(), u8("Wybierz urządzenie:"));
    EXPECT_EQ(p().frmPass->windowTitle(), u8("Kod dostępu"));
    EXPECT_EQ(control<QPushButton>(*p().frmPass, "btn_Anuluj")->text(), "Anuluj");
    EXPECT_EQ(konf().windowTitle(), "Konfiguracja");
    EXPECT_EQ(konf().PageControl1->tabText(0), u8("Dane użytkownika"));
    EXPECT_EQ(p().frmOprogramie->zamknij->text(), "Zamknij");
    EXPECT_EQ(p().frmOprogramie->autor->text(), "Autor:");
    EXPECT_EQ(jezyki().windowTitle(), u8("Język"));
    EXPECT_EQ(jezyki().potwierdz->text(), "OK");
    // The toolkit's own buttons follow the program's language.
    EXPECT_EQ(yesNoCancel(), QStringList({"&Tak", "&Nie", "Anuluj"}));

    // A double click on the list confirms just as the button does.
    withLanguageDialog([&](TfrmJezyki& d) {
        // value(0) gives a null pointer rather than an out-of-range access if "english" is not
        // listed.
        QListWidgetItem* item = d.lista_jezykow->findItems("english", Qt::MatchExactly).value(0);
        d.lista_jezykow->setCurrentItem(item);
        // Emitting the signal directly runs the same handler a real double click would.
        emit d.lista_jezykow->itemDoubleClicked(item);
    });
    EXPECT_EQ(main().languageName(), "english");
    EXPECT_EQ(p().frmPass->windowTitle(), "Access code");
    EXPECT_EQ(yesNoCancel(), QStringList({"&Yes", "&No", "Cancel"}));
}

TEST_F(DialogsTest, ALanguageWhoseFileIsGoneShowsQuestionMarks)
{
    // The file exists when the dialog builds its list, so "de" is offered.
    h.writeFile("de.lng", "[menu]\nmeiPlik=Datei\n");
    h.start();
    withLanguageDialog([&](TfrmJezyki& d) {
        // Removed after listing; the switch still happens, and every look-up in the missing file
        // yields MissingText.
        QFile::remove(h.appDir + "de.lng"); // gone since the dialog listed it
        d.lista_jezykow->setCurrentItem(d.lista_jezykow->findItems("de", Qt::MatchExactly).value(0));
        d.potwierdz->click();
    });
    EXPECT_EQ(main().languageName(), "de");
    EXPECT_EQ(control<QMenu>(main(), "Plik1")->title(), MissingText);
    EXPECT_EQ(control<QPushButton>(*p().frmPass, "btn_Potwierdz")->text(), MissingText);
}

// Both key presses go to the dialog itself. Any difference between the two results therefore comes
// from which child has focus.
TEST_F(DialogsTest, EscapeCancelsOnlyOnTheConfirmButton)
{
    h.start();
    int onList = -1, onButton = -1;
    withLanguageDialog([&](TfrmJezyki& d) {
        d.lista_jezykow->setFocus();
        pressKey(&d, Qt::Key_Escape);
        onList = d.ModalResult();
        d.potwierdz->setFocus();
        pressKey(&d, Qt::Key_Escape);
        onButton = d.ModalResult();
    });
    EXPECT_EQ(onList, mrNone);
    EXPECT_EQ(onButton, mrCancel);
    // Escape leaves the language unchanged.
    EXPECT_EQ(main().languageName(), "english");
}

// ---- texts built from the main window's state

TEST_F(DialogsTest, StatusPanelKeepsADeviceNameAcrossALanguageChange)
{
    h.start();
    EXPECT_EQ(control<StatusBar>(main(), "stb_status")->panelText(1), "no instrument"); // the start text is translated at once
    // A status text set under English, and the text expected after switching to Polish.
    struct Case {
        QString shown;
        QString afterwards;
    };
    const std::vector<Case> cases = {
        {"R7 / R8", "R7 / R8"},
        {"Q-Lin", "Q-Lin"},
        {"RK/ RK5/ RLK ", "RK/ RK5/ RLK "},
        {"RK/ RK5/ RLK", u8("brak urządzenia")}, // only the exact name is kept
        {"no instrument", u8("brak urządzenia")},
    };
    // Each case starts from English so the panel text is set in that language. Only exact device
    // names survive the switch. "RK/ RK5/ RLK " with its trailing space is kept, while the same
    // name without the space becomes the Polish no-instrument text.
    for (const Case& c : cases) {
        main().setLanguageName("english");
        control<StatusBar>(main(), "stb_status")->setPanelText(1, c.shown);
        main().setLanguageName("polski");
        main().translateAllWindows();
        EXPECT_EQ(control<StatusBar>(main(), "stb_status")->panelText(1), c.afterwards) << c.shown.toStdString();
    }
}

// The serial and firmware lines and the block-2 grid titles are rebuilt from session state at each
// translation.
TEST_F(DialogsTest, MemoLinesAndBlock2TitlesFollowTheLanguage)
{
    h.start();
    auto* mem_u = control<QPlainTextEdit>(main(), "mem_u");
    auto* errB1 = control<QPlainTextEdit>(main(), "mem_b1_bledy");
    auto* errB2 = control<QPlainTextEdit>(main(), "mem_b2_us_err");
    errB1->setPlainText("E1 E4");
    const std::array<QTableWidget*, 2> grids{control<QTableWidget>(main(), "stg_v_ka_b1"),
                                             control<QTableWidget>(main(), "stg_v_ka_b2")};
    // Values are set on the session through the probe before Translate() builds the lines from
    // them.
    probe(main().session()).InstrumentSerial = "trk0001";
    probe(main().session()).FirmwareVersion = "2.345";

    main().Translate();
    // The Polish line further down expects "2.345", so the two languages are pinned to different
    // forms of the same version.
    EXPECT_EQ(mem_u->toPlainText(), "Serial no. trk0001\nFirmware ver. 2.34"); // the version as users see it
    EXPECT_EQ(errB1->toPlainText(), "E1 E4");                                   // errors stay shown
    EXPECT_EQ(grids[1]->item(0, 2)->text(), "Calibrated [°C]");

    // Both flags are set before the switch, so the translation pass builds the Polish error memos
    // from them.
    probe(main().session()).ErrorRegisterEmpty = true;
    main().session().ServiceLevelFull = true;
    chooseLanguage("polski");
    EXPECT_EQ(mem_u->toPlainText(), "Nr seryjny trk0001\nWersja oprog. 2.345");
    EXPECT_EQ(errB1->toPlainText(), u8("Brak błędów"));
    EXPECT_EQ(errB2->toPlainText(), u8("Brak błędów"));
    // The header row of block 2 must match block 1 in all three columns.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grids[1]->item(0, c)->text(), grids[0]->item(0, c)->text());
    EXPECT_EQ(grids[1]->item(0, 0)->text(), "Zadana [°C]");
}

TEST_F(DialogsTest, AnEditedLanguageFileShowsAtTheNextTranslation)
{
    h.start();
    // The whole English file is replaced by a single key.
    ASSERT_TRUE(text::writeLines(h.appDir + "english.lng", {"[menu]", "meiPlik=Data"}));
    EXPECT_EQ(text("menu", "meiPlik"), "Data");  // look-ups see the change at once
    EXPECT_EQ(control<QMenu>(main(), "Plik1")->title(), "File");    // texts already set stay
    main().Translate();
    EXPECT_EQ(control<QMenu>(main(), "Plik1")->title(), "Data");
    // A key absent from the edited file yields MissingText.
    EXPECT_EQ(control<QAction>(main(), "Zakocz1")->text(), MissingText);
}

// ---- About box

TEST_F(DialogsTest, AboutBoxShowsTheVersionAndTheCreditsOnADoubleClick)
{
    h.start();
    TfrmOprogramie& about = *p().frmOprogramie;
    // The label must equal the build's version macro and have four dot-separated numbers.
    EXPECT_EQ(about.labVersion->text(), TEVRALUX_FILE_VERSION);
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+\.\d+$)").match(about.labVersion->text()).hasMatch());
    EXPECT_EQ(about.ProductName->text(), "Morva");
    EXPECT_EQ(about.windowTitle(), "About the program");
    // The credit labels stay hidden until the icon is double-clicked.
    for (QLabel* l : {about.autor, about.Label2, about.wspolpraca, about.Label5})
        EXPECT_TRUE(l->isHidden());

    // A left double click at local and window position (5, 5), sent straight to the icon.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(about.ProgramIcon, &dbl);
    for (QLabel* l : {about.autor, about.Label2, about.wspolpraca, about.Label5})
        EXPECT_FALSE(l->isHidden());
    EXPECT_EQ(about.wspolpraca->text(), "In cooperation with:");
}

TEST_F(DialogsTest, AboutBoxClosesWithOkByEscapeAndByItsButton)
{
    h.start();
    TfrmOprogramie& about = *p().frmOprogramie;
    // If Escape did not close the box, the scripted answer would give mrCancel. An mrOk result
    // therefore shows that Escape closed it with Ok.
    h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) { pressKey(&about, Qt::Key_Escape); });
    control<QAction>(main(), "Informacjeoprogramie1")->trigger();
    EXPECT_EQ(h.ui.calls.back().text, "frmOprogramie");
    EXPECT_EQ(about.ModalResult(), mrOk);

    h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) { about.zamknij->click(); });
    // The close button also ends the modal showing with Ok.
    EXPECT_EQ(about.ShowModal(), mrOk);
}

// ---- progress window

TEST(CentredPosition, RoundsHalvesToEven)
{
    // The cases fit pos plus half of (size minus own), rounded half to even. For 100, 600, 59 that
    // is 100 + 270.5 = 370.5, which goes to the even 370.
    struct Case {
        int pos, size, own, expected;
    };
    const std::vector<Case> cases = {
        {0, 800, 320, 240}, {0, 801, 320, 240},   // 240.5 -> 240
        {1, 801, 320, 242},                       // 241.5 -> 242
        {100, 600, 61, 370}, {100, 600, 59, 370}, // 369.5 -> 370, 370.5 -> 370
        {-50, 100, 300, -150},                    // wider than the main window
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredPosition(c.pos, c.size, c.own), c.expected) << c.pos << " " << c.size << " " << c.own;
}

TEST_F(DialogsTest, ProgressWindowIsCentredOverTheMainWindowAndClosesFromOutside)
{
    h.start();
    TfrmPasek& bar = *p().frmPasek;
    // The progress window has no frame and stays above other windows.
    EXPECT_TRUE(bar.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // An odd width and height make the halved differences fractional, so the rounding rule decides
    // the position.
    main().setGeometry(101, 50, 801, 601);
    bar.show(); // not modal, as the identification shows it
    const QRect m = main().frameGeometry();
    EXPECT_EQ(bar.pos(), QPoint(CentredPosition(m.left(), m.width(), bar.width()),
                                CentredPosition(m.top(), m.height(), bar.height())));
    // Finish hides the non-modal window from outside and sets its result.
    bar.Finish(mrOk);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(bar.ModalResult(), mrOk);

    // Modal, as the action button shows it: only the pumps end the showing, Escape does not.
    int afterEscape = -1;
    // Escape leaves ModalResult at mrNone. Only Finish ends the modal showing.
    h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) {
        pressKey(&bar, Qt::Key_Escape);
        afterEscape = bar.ModalResult();
        bar.Finish(mrOk);
    });
    EXPECT_EQ(bar.ShowModal(), mrOk);
    EXPECT_EQ(afterEscape, mrNone);
}

TEST_F(DialogsTest, ProgressWindowCountsEachStageFromItsStartAndKeepsItsLabelBetweenStages)
{
    h.start();
    TfrmPasek& bar = *p().frmPasek;
    const QProgressBar* position = control<QProgressBar>(bar, "prg_postep");
    const QLabel* label = control<QLabel>(bar, "labKomunikat");
    // A count of zero means the stage does not count yet.
    bar.Start("Writing", 0);
    EXPECT_FALSE(bar.Counting()) << "no count until the first request brings it";
    bar.Start("Writing", 2);
    EXPECT_TRUE(bar.Counting());
    // Three steps against a count of two: the position is clamped at two.
    for (int k = 0; k < 3; ++k)
        bar.Step();
    EXPECT_EQ(position->value(), 2) << "the position stops at the count";

    // ClearCount stops counting but keeps the label until the next Start.
    bar.ClearCount();
    EXPECT_FALSE(bar.Counting());
    EXPECT_EQ(label->text(), "Writing");
    // A new stage counts from zero, so one step gives position 1.
    bar.Start("Reading", 3);
    bar.Step();
    EXPECT_EQ(position->value(), 1);
    EXPECT_EQ(label->text(), "Reading");
}

// ---- service-code dialog

TEST_F(DialogsTest, ServiceCodeDialogEchoesStarsAndEnterConfirmsEvenWhenEmpty)
{
    h.start();
    TfrmPass& pass = *p().frmPass;
    QLineEdit* edit = control<QLineEdit>(pass, "Edit1");
    EXPECT_EQ(control<QLabel>(pass, "lab_pytanie")->text(), "Enter the access code:");

    QString shown;
    bool focused = false;
    h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) {
        // The code edit must have focus when the dialog opens.
        focused = pass.focusWidget() == edit;
        // Typed through key events, so the edit's echo mode applies: the display shows stars while
        // text() holds "abc".
        typeText(edit, "abc");
        shown = edit->displayText();
        pressKey(edit, Qt::Key_Return);
    });
    // Ask returns the typed code when Return confirms.
    EXPECT_EQ(pass.Ask(), std::optional<QString>("abc"));
    EXPECT_TRUE(focused);
    EXPECT_EQ(shown, "***");
    EXPECT_TRUE(edit->text().isEmpty()) << "no code stays in the dialog";

    // Asked again, the edit starts empty; Enter on it confirms an empty code.
    h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) {
        // The second showing must start with an empty edit. Return on it gives an empty code,
        // which differs from no code at all.
        shown = edit->text();
        pressKey(edit, Qt::Key_Return);
    });
    EXPECT_EQ(pass.Ask(), std::optional<QString>(""));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DialogsTest, ServiceCodeDialogCloseBoxAndCancelGiveNoCode)
{
    h.start();
    TfrmPass& pass = *p().frmPass;
    // The scripted fallback is Ok. A nullopt result therefore shows that the close box or Cancel
    // decided, and the typed text was discarded.
    h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form* f) {
        typeText(control<QLineEdit>(*f, "Edit1"), "qmbeoW");
        f->close();
    });
    EXPECT_EQ(pass.Ask(), std::nullopt);
    h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form* f) {
        typeText(control<QLineEdit>(*f, "Edit1"), "qmbeoW");
        control<QPushButton>(*f, "btn_Anuluj")->click();
    });
    EXPECT_EQ(pass.Ask(), std::nullopt);
    // The edit is cleared after a cancelled ask as well.
    EXPECT_TRUE(control<QLineEdit>(pass, "Edit1")->text().isEmpty());
}

// ---- configuration dialog

struct ConfigurationTest : DialogsTest {
    // The combo's line edit, written directly through setEditText without key events. Return is
    // then sent to that edit.
    QLineEdit* typing() { return konf().ccbUzytkownik->lineEdit(); }
    void type(const QString& s) { konf().ccbUzytkownik->setEditText(s); }
    void enter() { pressKey(typing(), Qt::Key_Return); }
    QStringList items()
    {
        QStringList all;
        for (int i = 0; i < konf().ccbUzytkownik->count(); ++i)
            all << konf().ccbUzytkownik->itemText(i);
        return all;
    }
    QString conf(const char* key) { return IniFile(h.appDir + "morva.ini").readString("conf", key, "<none>"); }
};

TEST_F(ConfigurationTest, StartUpLoadsTheContactLinesAndChoosesTheStoredUser)
{
    // Contact lines come from user.dat and user names from user.lst. uzytk indexes that list, so 1
    // chooses Bob.
    ASSERT_TRUE(text::writeLines(h.appDir + "user.dat", {u8("Laboratorium Łódź"), "ul. Polna 1"}));
    h.writeFile("user.lst", "Anna\nBob\nCarl\n");
    h.writeFile("morva.ini", "[conf]\nuzytk=1\n");
    h.start();
    EXPECT_EQ(konf().memDane->toPlainText(), u8("Laboratorium Łódź\nul. Polna 1"));
    EXPECT_EQ(items(), QStringList({"Anna", "Bob", "Carl"}));
    EXPECT_EQ(konf().ccbUzytkownik->currentText(), "Bob");
    // The second page is hidden and the name edit is disabled.
    EXPECT_FALSE(konf().PageControl1->isTabVisible(1)); // the automatic-saving page is hidden
    EXPECT_FALSE(konf().edi_nazwa->isEnabled());
}

TEST_F(ConfigurationTest, AStoredIndexBeyondTheListChoosesNobody)
{
    h.writeFile("user.lst", "Anna\nBob\nCarl\n");
    h.writeFile("morva.ini", "[conf]\nuzytk=5\n");
    h.start();
    // The stored index 5 is kept even though only three names exist. The combo then selects
    // nothing.
    EXPECT_EQ(konf().UserIndex, 5);
    EXPECT_EQ(konf().ccbUzytkownik->currentIndex(), -1);
    EXPECT_TRUE(konf().ccbUzytkownik->currentText().isEmpty());
}

TEST_F(ConfigurationTest, EnterAddsANewNameOnceWhateverItsCase)
{
    h.writeFile("user.lst", "Anna\nBob\n");
    h.start();
    // Enter appends the name, rewrites user.lst with CRLF line ends, selects the new entry and
    // stores its index.
    type("Dave");
    enter();
    EXPECT_EQ(items(), QStringList({"Anna", "Bob", "Dave"}));
    EXPECT_EQ(h.readFile("user.lst"), "Anna\r\nBob\r\nDave\r\n");
    EXPECT_EQ(konf().ccbUzytkownik->currentIndex(), 2);
    EXPECT_EQ(konf().UserIndex, 2);
    EXPECT_EQ(konf().ModalResult(), mrNone); // Enter never confirms the dialog

    // A case-insensitive duplicate, a blank name and an empty name are each refused. The chosen
    // index stays 2.
    for (const char* again : {"dAVE", "   ", ""}) {
        type(again);
        enter();
        EXPECT_EQ(items().size(), 3) << again;
    }
    EXPECT_EQ(konf().UserIndex, 2);
}

TEST_F(ConfigurationTest, ConfirmAddsATypedNameAndWritesConfInOrder)
{
    h.writeFile("user.lst", "Anna\n");
    h.start();
    konf().memDane->setPlainText(u8("Zakład Ćwiczeń\nTel. 123"));
    konf().chbAutoPort->setChecked(false);
    int result = mrNone;
    // A name typed without Enter is still added when the dialog is confirmed.
    h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) {
        type("Bob"); // no Enter
        konf().btnPotwierdz->click();
        result = konf().ModalResult();
    });
    // This menu action opens the configuration dialog modally.
    control<QAction>(main(), "mei_Pytac")->trigger();
    EXPECT_EQ(h.ui.calls.back().text, "frmKonfiguracja");
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(h.readFile("user.lst"), "Anna\r\nBob\r\n");
    EXPECT_EQ(text::readAll(h.appDir + "user.dat").value_or(""), u8("Zakład Ćwiczeń\r\nTel. 123\r\n"));
    // The dialog writes its keys in this order, with CRLF line ends. The memo goes to user.dat
    // with CRLF too.
    EXPECT_EQ(h.readFile("morva.ini"),
              "[conf]\r\nzap=False\r\nnazwa=proces\r\nauto=False\r\nuzytk=1\r\nauto_port=False\r\n");
    EXPECT_EQ(konf().UserIndex, 1);
}

TEST_F(ConfigurationTest, ConfirmWithNobodyChosenWritesMinusOneAndAutoAlwaysFalse)
{
    // auto and serv are pre-set, and czb is outside the dialog's own keys.
    h.writeFile("morva.ini", "[conf]\nauto=True\nserv=False\nczb=True\n");
    h.start();
    // With no user chosen, confirming writes uzytk=-1 and always writes auto=False, whatever was
    // stored before.
    h.ui.answer(mrCancel, [&](const ScriptedUi::Call&, Form*) { konf().btnPotwierdzClick(); });
    konf().ShowModal();
    EXPECT_EQ(conf("uzytk"), "-1");
    EXPECT_EQ(conf("auto"), "False");
    EXPECT_EQ(conf("czb"), "True"); // not the dialog's key
    EXPECT_EQ(conf("serv"), "False");
    EXPECT_EQ(konf().UserIndex, -1);
}

TEST_F(ConfigurationTest, TypingOverTheChosenNameLeavesNobodyChosen)
{
    h.writeFile("user.lst", "Anna\nBob\n");
    h.writeFile("morva.ini", "[conf]\nuzytk=1\n");
    h.start();
    ASSERT_EQ(konf().ccbUzytkownik->currentIndex(), 1);
    // Replacing the whole text is the same as typing over the chosen name.
    typing()->selectAll();
    // "BOB" matches "Bob" ignoring case, so it is not added, and the edited text no longer selects
    // an entry.
    typing()->insert("BOB"); // the same name in other case: not added, and Bob is no longer chosen
    konf().btnPotwierdzClick();
    EXPECT_EQ(items(), QStringList({"Anna", "Bob"}));
    EXPECT_EQ(conf("uzytk"), "-1");
}

TEST_F(ConfigurationTest, CancelKeepsTheTypedTextForTheRunButWritesNothing)
{
    h.writeFile("user.lst", "Anna\nBob\n");
    h.start();
    // Cancel leaves the edited memo and checkbox in memory but writes no file. The selection made
    // in the combo is not stored as the index.
    h.ui.answer(mrOk, [&](const ScriptedUi::Call&, Form*) {
        konf().memDane->setPlainText("New address");
        konf().ccbUzytkownik->setCurrentIndex(1);
        konf().chbAutoPort->setChecked(false);
        konf().btnAnuluj->click();
    });
    EXPECT_EQ(konf().ShowModal(), mrCancel);
    EXPECT_EQ(konf().memDane->toPlainText(), "New address");
    EXPECT_FALSE(konf().chbAutoPort->isChecked());
    EXPECT_FALSE(QFile::exists(h.appDir + "user.dat"));
    EXPECT_FALSE(QFile::exists(h.appDir + "morva.ini"));
    EXPECT_EQ(konf().UserIndex, -1);

    // The next showing reloads the list and the choice; the next start has the old contact lines.
    konf().FormShow();
    EXPECT_EQ(konf().ccbUzytkownik->currentIndex(), -1);
    // A fresh program reads user.dat, which Cancel never wrote, so the contact lines are empty.
    h.program.reset();
    h.create();
    EXPECT_TRUE(konf().memDane->toPlainText().isEmpty());
}

} // namespace
