#pragma once
// Serves an InstrumentSim on a pseudo-terminal, so the program (or anything else) can open the slave
// side like a serial device. Runs on the Qt event loop; the replies keep their pacing through the
// current scheduler.
#include <QByteArray>
#include <QObject>
#include <QString>

class InstrumentSim;
class QSocketNotifier;

class PtyServer : public QObject {
public:
    explicit PtyServer(InstrumentSim& sim, QObject* parent = nullptr);
    ~PtyServer() override;

    // Opens the master, unlocks the slave and puts it in raw mode; false with errorText() on failure.
    bool open();
    void close();
    bool isOpen() const { return master_ >= 0; }
    QString slavePath() const { return slavePath_; }
    // A fixed path that names the terminal while it is open (a symbolic link, re-pointed at every open and
    // removed at close), so a program that opened it finds the device again after a replug.
    void setLinkPath(const QString& path) { linkPath_ = path; }
    QString linkPath() const { return linkPath_; }
    QString errorText() const { return error_; }
    int masterFd() const { return master_; }

    // Hands whatever the slave side has written to the simulator (the read notifier calls this).
    void readPending();

private:
    void write(const QByteArray& bytes);
    void flush();
    bool fail(const QString& what);

    InstrumentSim& sim_;
    int master_ = -1;
    int slave_ = -1; // kept open so the master never sees a hang-up between clients
    QString slavePath_;
    QString linkPath_;
    QString error_;
    QByteArray out_;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
};
