#pragma once
// The program block: creates the forms in their order and keeps them to the end.
#include <QString>
#include <functional>
#include <memory>

class SerialPort;
class TfrmMain;
class TfrmPasek;
class TfrmPass;
class TfrmJezyki;
class TfrmOprogramie;
class TfrmKreatorRaportu;
class TfrmOtworz;
class TfrmKonfiguracja;
class TfrmAutowykrywanie;
class TfrmPreview;

// What one run of the program is built on. The scheduler and the user-interface services
// are the current ones (Scheduler::current(), UiServices::current()).
struct ProgramEnv {
    QString appDir; // the program's folder, with a trailing separator
    // Makes the serial port; the real program uses the system's serial ports.
    std::function<std::unique_ptr<SerialPort>()> makePort;
    // Ends the message loop; the real program quits the application.
    std::function<void()> quit;
};

// The application title (the taskbar's name of the program): "TEVRALUX", then the identified instrument's
// caption. Kept as the application name; the display name stays empty, so the toolkit appends nothing to
// any window's caption.
void SetApplicationTitle(const QString& title);

class Program {
public:
    explicit Program(ProgramEnv env);
    ~Program();

    // Creates the forms, the main window first; each form's creation step runs as it is created, and each
    // dialog translates itself from the main window's language.
    void CreateForms();
    // The main window has closed: every other window goes, the program's timers stop and the loop ends,
    // whatever non-modal window (detection, progress) is still shown.
    void Quit();

    const ProgramEnv& env() const { return env_; }

    TfrmMain* frmMain = nullptr;
    TfrmPasek* frmPasek = nullptr;
    TfrmPass* frmPass = nullptr;
    TfrmJezyki* frmJezyki = nullptr;
    TfrmOprogramie* frmOprogramie = nullptr;
    TfrmKreatorRaportu* frmKreatorRaportu = nullptr;
    TfrmOtworz* frmOtworz = nullptr;
    TfrmKonfiguracja* frmKonfiguracja = nullptr;
    TfrmAutowykrywanie* frmAutowykrywanie = nullptr;
    TfrmPreview* frmPreview = nullptr;

private:
    ProgramEnv env_;
    struct Owned;
    std::unique_ptr<Owned> owned_;
};

// The program block of the real program: application title, forms, message loop.
int RunProgram(int argc, char** argv);
