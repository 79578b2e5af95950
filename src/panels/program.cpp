/*
 * Builds the application's windows and owns them for the program's lifetime. RunProgram sets up
 * the Qt application, puts a scheduler and UI services in scope, and fills a ProgramEnv with the
 * application folder and a serial-port factory. It then creates the forms and runs the event loop.
 * Program::CreateForms builds the main window first and each dialog after it, publishing each as a
 * borrowed frm pointer. The destructor tears them down in an explicit order.
 */
#include "panels/program.h"
#include "core/TfrmJezyki.h"
#include "core/TfrmKonfiguracja.h"
#include "core/appdir.h"
#include "files/TfrmOtworz.h"
#include "panels/TfrmAutowykrywanie.h"
#include "panels/TfrmMain.h"
#include "panels/TfrmOprogramie.h"
#include "panels/TfrmPass.h"
#include "panels/TfrmPasek.h"
#include "platform/port_dialog.h"
#include "platform/qt_serial.h"
#include "platform/scheduler.h"
#include "platform/ui.h"
#include "reports/TfrmKreatorRaportu.h"
#include "reports/TfrmPreview.h"

#include <QApplication>

// Each form is held here by a unique_ptr, while Program's frm pointers only borrow it: a pointer
// dangles once its slot is reset.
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
    // The main window goes last because most dialogs were given it at construction.
    owned_->main.reset();
}

void Program::CreateForms()
{
    auto& o = *owned_;
    // The main window comes first because the later forms take it as a constructor argument and
    // attach takes it. Its FormCreate runs before any dialog exists.
    o.main = std::make_unique<TfrmMain>(*this);
    frmMain = o.main.get();
    frmMain->FormCreate();
    o.pasek = std::make_unique<TfrmPasek>(frmMain);
    frmPasek = o.pasek.get();
    o.pass = std::make_unique<TfrmPass>(*frmMain);
    frmPass = o.pass.get();
    o.jezyki = std::make_unique<TfrmJezyki>(*frmMain);
    frmJezyki = o.jezyki.get();
    o.oprogramie = std::make_unique<TfrmOprogramie>(*frmMain);
    frmOprogramie = o.oprogramie.get();
    o.kreator = std::make_unique<TfrmKreatorRaportu>();
    frmKreatorRaportu = o.kreator.get();
    o.otworz = std::make_unique<TfrmOtworz>();
    frmOtworz = o.otworz.get();
    o.konfiguracja = std::make_unique<TfrmKonfiguracja>(*frmMain);
    frmKonfiguracja = o.konfiguracja.get();
    o.autowykrywanie = std::make_unique<TfrmAutowykrywanie>();
    frmAutowykrywanie = o.autowykrywanie.get();
    // Without a factory, the autodetection form keeps the port its own construction gave it, and
    // attach still runs.
    if (env_.makePort)
        frmAutowykrywanie->port = env_.makePort();
    frmAutowykrywanie->attach(*frmMain); // the link's requests and receive events go through its port
    o.preview = std::make_unique<TfrmPreview>();
    frmPreview = o.preview.get();
}

int RunProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("TEVRALUX");
    QApplication::setApplicationDisplayName("TEVRALUX");
    app.setProperty("HelpFile", "english.HLP"); // the application-wide help file name
    // The scheduler and UI scopes are declared before program, so they are destroyed after it,
    // which the destructor's order relies on.
    QtScheduler scheduler;
    SchedulerScope sched(scheduler);
    QtUiServices ui;
    UiScope uiScope(ui);

    ProgramEnv env;
    env.appDir = AppDirOf(QCoreApplication::applicationFilePath());
    env.makePort = MakeQtSerialPort;
    // A static hook, set before any form exists, so every form already sees it.
    QtUiServices::portDialog = ShowPortSetupDialog;
    Program program(env);
    program.CreateForms();
    program.frmMain->show();
    // exec blocks until the application quits. Then program is destroyed, and its forms go before
    // the UI and scheduler scopes.
    return app.exec();
}
