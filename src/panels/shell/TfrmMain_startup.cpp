// Life of the program around the main window: creation, the start-up continuation, the close.
#include "core/TfrmKonfiguracja.h"
#include "core/appdir.h"
#include "core/startup.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "panels/shell/TfrmMain.h"
#include "panels/shell/program.h"
#include "platform/formats.h"
#include "platform/ui.h"
#include "reports/TfrmPreview.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

// The order matters: the form's widgets exist before the link is attached to the window and the
// areas are built, and the model subscription comes last. FormCreate is a separate step that
// Program::CreateForms calls right after construction.
TfrmMain::TfrmMain(Program& program) : program_(program)
{
    buildForm();
    link_.attachWindow(this);
    CreateAreas();
    subscribeToModel();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::resetWorkingState()
{
    session_.reset(AppDir);
}

void TfrmMain::FormCreate()
{
    // AppDir is needed by every later step, so it is set first. resetWorkingState, the data
    // folders, the language and the window keys are all read relative to it.
    AppDir = program_.env().appDir;
    link_.setAppDir(AppDir);
    resetWorkingState();
    DeleteRefusalNotes(AppDir);
    CreateDataFolders(AppDir);
    LanguageName = ReadLanguageName(AppDir);
    // For example, an AppDir of "C:/prog/" and a language "english" give "C:/prog/english.hlp".
    // Translate sets it again the same way.
    HelpFile = AppDir + LanguageName + ".hlp";
    Translate();

    link_.resetState();
    // Numbers and times use "." and ":" everywhere: the fmt:: conversions never look at the locale.

    const MainWindowKeys k = ReadMainWindowKeys(AppDir, UiServices::current().screenSize());
    // Index 0 is block 1 and index 1 is block 2. FormClose writes the same four keys back.
    session_.blocks[0].LastTemp = k.t1;
    session_.blocks[0].LastTime = k.c1;
    session_.blocks[1].LastTemp = k.t2;
    session_.blocks[1].LastTime = k.c2;
    // An index outside the combo's items gives no selection (-1) rather than an error.
    areas_->thermometer->SetPrecisionIndex(k.prec);
    // Size and position are applied only for the normal and minimized states. A maximized window
    // keeps its default geometry, and an unknown state string changes neither geometry nor state.
    if (k.wsState == "wsNormal" || k.wsState == "wsMinimized") {
        resize(k.width, k.height);
        move(k.left, k.top);
    }
    if (k.wsState == "wsNormal")
        setWindowState(Qt::WindowNoState);
    else if (k.wsState == "wsMaximized")
        setWindowState(Qt::WindowMaximized);
    else if (k.wsState == "wsMinimized")
        setWindowState(Qt::WindowMinimized);
    spb_raport->raise();
    btnLaduj->raise();
}

void TfrmMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Spontaneous shows come from the window system, for example a restore. Only a show the
    // program itself triggers starts the timer, so the start-up continuation does not run again on
    // each restore.
    if (!e->spontaneous())
        FormShow();
}

void TfrmMain::keyPressEvent(QKeyEvent* e)
{
    // The window's key press has its handler, which has nothing to do.
    if (!e->text().isEmpty()) {
        QChar key = e->text().front();
        // Only the first character of the key's text reaches the handler. Keys without text, such
        // as arrows, skip it.
        FormKeyPress(key);
    }
    QMainWindow::keyPressEvent(e);
}

// The continuation runs from the timer, so it starts only after the window has been shown and the
// event loop is running.
void TfrmMain::FormShow() { timShow.setEnabled(true); }

void TfrmMain::timShowTimer()
{
    // The timer is disabled first, so the continuation runs only once per show.
    timShow.setEnabled(false);

    // Certificate editing stays off until the link comes up.
    AnnounceLinkDown();
    session_.AcceptBuzzerReplyAgain();

    TfrmAutowykrywanie& det = *program_.frmAutowykrywanie;
    SerialPort* port = det.port.get();
    // The port is null when the environment gave no makePort. Port settings, the sync method and
    // the buffer sizes are then all skipped.
    if (port)
        LoadPortSettings(*port, ConfigFileName(AppDir));

    const ConfKeys c = ReadConfKeys(AppDir);
    TfrmKonfiguracja& konf = *program_.frmKonfiguracja;
    konf.chb_autozapis->setChecked(IsTrue(c.zap));
    konf.edi_nazwa->setText(c.nazwa);
    ServiceLogging = IsTrue(c.serv);
    link_.setServiceLogging(ServiceLogging);
    if (ServiceLogging)
        UiServices::current().showMessage("Service Mode");
    // A value that is not a number gives -1.
    konf.UserIndex = fmt::strToIntDef(c.uzytk, -1);
    konf.chbAutoPort->setChecked(IsTrue(c.auto_port));
    program_.frmPreview->chbBW->setChecked(IsTrue(c.czb));

    struct Mode { const char* text; SyncMethod m; };
    // The stored text is compared with each of the three names. If none matches, nothing is logged
    // and no sync method is set.
    for (const Mode& m : {Mode{"smNone", SyncMethod::None}, Mode{"smThreadSync", SyncMethod::ThreadSync},
                          Mode{"smWindowSync", SyncMethod::WindowSync}}) {
        if (c.smWindowSync != QLatin1String(m.text))
            continue;
        if (ServiceLogging)
            link_.appendTrafficLog(QString("\r\nSyncMethod=") + m.text + "\r\n");
        if (port && !port->setSyncMethod(m.m))
            UiServices::current().showMessage("Error SyncMethod");
    }

    if (ServiceLogging)
        link_.appendTrafficLog("\r\nBuffer=" + c.Buffer + "\r\n");
    // A number such as "4096" sets both buffers to 4096. Text that does not parse leaves the
    // port's sizes as they were.
    if (const auto size = fmt::strToInt(c.Buffer); size && port) {
        port->inputBufferSize = *size;
        port->outputBufferSize = *size;
    }

    pan_thermo->hide();
    pan_dralo->hide();

    // With automatic port choice the link starts detection; otherwise it only starts its watchdog
    // on the configured port.
    if (konf.chbAutoPort->isChecked()) {
        link_.StartDetection();
    } else {
        link_.StartWatchdog();
    }

    konf.FormShow();
}

// Program::Quit calls this as well, so no start-up or detection tick runs after the close.
void TfrmMain::StopTimers()
{
    timShow.setEnabled(false);
    tmrAutowykrywanie.setEnabled(false);
}

bool TfrmMain::FormCloseQuery() { return areas_->offline->FormCloseQuery(); }

void TfrmMain::closeEvent(QCloseEvent* e)
{
    // The Off-Line area can refuse, for example over an unsaved curve. Ignoring the event keeps
    // the window open, and nothing is saved or stopped.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
    // Quit runs after the keys are written. It hides the other windows, stops timers and ends the
    // loop.
    program_.Quit();
}

// The menu item goes through close(), so it gets the same close query as the window's close
// button.
void TfrmMain::Zakocz1Click() { close(); }

void TfrmMain::FormClose()
{
    // The port is closed before the keys are written.
    link_.ClosePort();
    CloseKeys k;
    // The state is stored as its name, which FormCreate compares with "wsNormal", "wsMaximized"
    // and "wsMinimized".
    k.wsState = WindowStateName(windowState());
    k.t1 = session_.blocks[0].LastTemp;
    k.c1 = session_.blocks[0].LastTime;
    k.t2 = session_.blocks[1].LastTemp;
    k.c2 = session_.blocks[1].LastTime;
    k.prec = areas_->thermometer->PrecisionIndex();
    // The same measures that creation applies (resize and move), so a close and a start round-trip.
    k.width = width();
    k.height = height();
    k.top = y();
    k.left = x();
    WriteCloseKeys(AppDir, k);
}
