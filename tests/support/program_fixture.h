#pragma once
// Builds the whole program headless: virtual time, scripted answers, a temporary program folder holding the
// shipped language files (so messages and captions are the real texts) and a loopback serial port.
#include "panels/shell/TfrmMain.h"
#include "support/control_lookup.h"
#include "support/qt_print.h"
#include "panels/shell/program.h"
#include "platform/scheduler.h"
#include "platform/serial.h"
#include "support/scripted_ui.h"
#include "instrument_sim.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <stdexcept>

class ProgramHarness {
public:
    ProgramHarness()
        : schedScope_(sched), uiScope_(ui)
    {
        // Without its folder the program would run in "/" and leave its files there for the next test.
        if (!tmp.isValid())
            throw std::runtime_error("no program folder: " + tmp.errorString().toStdString());
        appDir = tmp.path() + "/";
        for (const char* name : {"english.lng", "polski.lng"})
            if (!QFile::copy(QStringLiteral(TEVRALUX_DATA_DIR "/") + name, appDir + name))
                throw std::runtime_error(std::string("no language file ") + name);
    }
    ~ProgramHarness()
    {
        if (sim)
            sim->detach();
        program.reset();
        // The program names the application after the instrument; the next test starts from the name it had.
        QCoreApplication::setApplicationName(appName_);
    }

    // Creates the forms (the main window's creation step runs).
    Program& create()
    {
        ProgramEnv env;
        env.appDir = appDir;
        env.makePort = [this] {
            auto p = std::make_unique<LoopbackPort>();
            port = p.get();
            return std::unique_ptr<SerialPort>(std::move(p));
        };
        env.quit = [this] {
            if (onQuit)
                onQuit();
        };
        program = std::make_unique<Program>(env);
        program->CreateForms();
        return *program;
    }
    // Creates, shows the main window and runs the one-shot start-up continuation.
    Program& start()
    {
        create();
        main().show();
        sched.advance(200);
        return *program;
    }
    // Creates the program with a simulated instrument on portName, found after "COM1" in the port list, and
    // shows the main window; onRequest sees every request the program writes, on any port.
    InstrumentSim& createWithInstrument(InstrumentKind kind, const QString& portName = "COM1",
                                        std::function<void(const QByteArray&)> onRequest = {})
    {
        create();
        port->ports = portName == "COM1" ? QStringList{"COM1"} : QStringList{"COM1", portName};
        sim = std::make_unique<InstrumentSim>(kind);
        sim->attach(*port);
        port->onWrite = [this, portName, onRequest](const QByteArray& bytes) {
            if (onRequest)
                onRequest(bytes);
            if (port->name() == portName)
                sim->receive(bytes);
        };
        main().show();
        return *sim;
    }
    TfrmMain& main() { return *program->frmMain; }
    // The service panel's port picture shows the open port.
    bool portPictureShowsOpen()
    {
        return control<QLabel>(main(), "status")->pixmap().toImage() == control<QLabel>(main(), "statusWl")->pixmap().toImage();
    }

    // Writes a file in the program folder (CR LF line ends).
    void writeFile(const QString& name, const QString& content)
    {
        QString c = content;
        c.replace("\r\n", "\n").replace("\n", "\r\n");
        QFile f(appDir + name);
        QDir().mkpath(QFileInfo(f).absolutePath());
        f.open(QIODevice::WriteOnly);
        f.write(c.toLatin1());
    }
    QString readFile(const QString& name) const
    {
        QFile f(appDir + name);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll());
    }

    // Not the default name, which holds the application name: an identification makes that the
    // instrument's caption ("TEVRALUX RK/ RK5/ RLK "), and a "/" in it names a folder that is not there.
    QTemporaryDir tmp{QDir::tempPath() + "/tevralux-XXXXXX"};
    QString appDir;
    VirtualScheduler sched;
    ScriptedUi ui;
    LoopbackPort* port = nullptr;
    std::unique_ptr<Program> program;
    std::unique_ptr<InstrumentSim> sim; // from createWithInstrument
    std::function<void()> onQuit; // the program ended its message loop

private:
    const QString appName_ = QCoreApplication::applicationName();
    SchedulerScope schedScope_;
    UiScope uiScope_;
};
