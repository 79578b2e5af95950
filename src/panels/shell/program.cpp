/*
 * Builds, owns and tears down every form of one run. CreateForms makes the main window first and
 * runs its FormCreate before any dialog exists, because each dialog is created with the main
 * window as its language host and translated at once. The raw pointers let the forms reach each
 * other. Quit hides the windows and stops the timers before ending the loop. RunProgram installs
 * the scheduler and the UI services, fills the environment and runs the loop.
 */
#include "panels/shell/program.h"
#include "core/TfrmJezyki.h"
#include "core/TfrmKonfiguracja.h"
#include "core/appdir.h"
#include "files/TfrmOtworz.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "panels/shell/TfrmMain.h"
#include "panels/dialogs/TfrmOprogramie.h"
#include "panels/dialogs/TfrmPass.h"
#include "panels/dialogs/TfrmPasek.h"
#include "platform/port_dialog.h"
#include "platform/qt_serial.h"
#include "platform/scheduler.h"
#include "platform/ui.h"
#include "reports/TfrmKreatorRaportu.h"
#include "reports/TfrmPreview.h"

#include <QApplication>

// The destructor resets these one by one in its own order, so the member order here does not
// decide the teardown.
struct Program::Owned {
    // Destroyed in reverse order: dialogs first, the main window last.
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<TfrmPasek> pasek;
    std::unique_ptr<TfrmPass> pass;
    std::unique_ptr<TfrmJezyki> jezyki;
    std::unique_ptr<TfrmOprogramie> oprogramie;
    std::unique_ptr<TfrmKreatorRaportu> kreator;
    std::unique_ptr<TfrmOtworz> otworz;
    std::unique_ptr<TfrmKonfiguracja> konfiguracja;
    std::unique_ptr<TfrmAutowykrywanie> autowykrywanie;
    std::unique_ptr<TfrmPreview> preview;
};

Program::Program(ProgramEnv env) : env_(std::move(env)), owned_(std::make_unique<Owned>()) {}

Program::~Program()
{
    // Dialogs go before the main window, the main window before the scheduler it runs on.
    owned_->preview.reset();
    owned_->autowykrywanie.reset();
    owned_->konfiguracja.reset();
    owned_->otworz.reset();
    owned_->kreator.reset();
    owned_->oprogramie.reset();
    owned_->jezyki.reset();
    owned_->pass.reset();
    owned_->pasek.reset();
    owned_->main.reset();
}

namespace {
// Creates a dialog with the main window's language as its text source, and translates it.
template <typename T, typename... Args>
T* create(std::unique_ptr<T>& slot, TfrmMain& main, Args&&... args)
{
    // The cast picks the LanguageHost base as the first constructor argument. Translate runs
    // straight away, so the dialog starts out in the main window's language.
    slot = std::make_unique<T>(static_cast<LanguageHost&>(main), std::forward<Args>(args)...);
    slot->Translate();
    return slot.get();
}
} // namespace

void SetApplicationTitle(const QString& title)
{
    QCoreApplication::setApplicationName(title);
    QGuiApplication::setApplicationDisplayName(QStringLiteral(""));
}

void Program::CreateForms()
{
    SetApplicationTitle("TEVRALUX");
    auto& o = *owned_;
    o.main = std::make_unique<TfrmMain>(*this);
    frmMain = o.main.get();
    // FormCreate sets AppDir and LanguageName, which the dialogs' Translate reads through the main
    // window, so it must run before the first create().
    frmMain->FormCreate();
    TfrmMain& m = *frmMain;
    // The progress window also gets the main window as a widget argument.
    frmPasek = create(o.pasek, m, static_cast<const QWidget*>(frmMain));
    frmPass = create(o.pass, m);
    frmJezyki = create(o.jezyki, m);
    frmOprogramie = create(o.oprogramie, m);
    frmKreatorRaportu = create(o.kreator, m);
    frmOtworz = create(o.otworz, m);
    frmKonfiguracja = create(o.konfiguracja, m);
    frmAutowykrywanie = create(o.autowykrywanie, m);
    // Without makePort no port is assigned here, and the start-up continuation then skips every
    // port setting.
    if (env_.makePort)
        frmAutowykrywanie->port = env_.makePort();
    frmAutowykrywanie->attach(m); // the link's requests and receive events go through its port
    frmPreview = create(o.preview, m);
}

void Program::Quit()
{
    // Non-modal windows would keep the loop alive as windows still shown; detection would reopen the port.
    for (QWidget* w : std::initializer_list<QWidget*>{frmAutowykrywanie, frmPasek, frmPreview, frmKreatorRaportu,
                                                      frmOtworz, frmOprogramie, frmKonfiguracja, frmJezyki, frmPass})
        if (w)
            w->hide();
    // Detection stops searching and all four of its timers are disabled, so it cannot reopen the
    // port after the close.
    if (TfrmAutowykrywanie* d = frmAutowykrywanie) {
        d->Searching = false;
        for (Timer* t : {&d->tim_pyt, &d->tmrSzukaj, &d->tmrPostep, &d->timFormShow})
            t->setEnabled(false);
    }
    if (frmMain) {
        frmMain->link().StopTimers();
        frmMain->StopTimers();
    }
    // Quit is optional; without it the windows are hidden and the timers stopped, but the loop is
    // not ended from here.
    if (env_.quit)
        env_.quit();
}

int RunProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setProperty("HelpFile", "english.HLP"); // the application-wide help file name
    QtScheduler scheduler;
    // Each scope makes its service the current one while RunProgram runs. Because program is
    // declared after them, it is destroyed before them, so the forms never outlive the scheduler
    // or the UI services.
    SchedulerScope sched(scheduler);
    QtUiServices ui;
    UiScope uiScope(ui);

    ProgramEnv env;
    env.appDir = AppDirOf(QCoreApplication::applicationFilePath());
    env.makePort = MakeQtSerialPort;
    env.quit = [] { QCoreApplication::quit(); };
    QtUiServices::portDialog = ShowPortSetupDialog;
    Program program(env);
    program.CreateForms();
    // Showing the window triggers the non-spontaneous showEvent, which starts the timed start-up
    // continuation once the loop runs.
    program.frmMain->show();
    return app.exec();
}
