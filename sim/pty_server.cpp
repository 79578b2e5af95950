/*
 * Exposes the simulator on a pseudo-terminal. open() creates and unlocks the pair, sets the slave
 * to raw mode at 2400 baud, makes the master non-blocking and routes the simulator's reply bytes
 * into write(). readPending() passes what a client writes on the slave to the simulator. Replies
 * wait in out_, and flush() writes as much as the terminal takes. close() undoes all of this,
 * including the optional link path, and open() calls it first so the server can be opened again.
 */
#include "pty_server.h"

#include "instrument_sim.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PtyServer::PtyServer(InstrumentSim& sim, QObject* parent) : QObject(parent), sim_(sim) {}

PtyServer::~PtyServer() { close(); }

// The message is built from errno before close() runs, and close() leaves the server as if it had
// never been opened.
bool PtyServer::fail(const QString& what)
{
    error_ = what + ": " + QString::fromLocal8Bit(std::strerror(errno));
    close();
    return false;
}

bool PtyServer::open()
{
    close();
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return fail("posix_openpt");
    if (grantpt(master_) != 0)
        return fail("grantpt");
    if (unlockpt(master_) != 0)
        return fail("unlockpt");
    char name[256];
    if (ptsname_r(master_, name, sizeof name) != 0)
        return fail("ptsname_r");
    slavePath_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0)
        return fail("open " + slavePath_);
    termios tio{};
    if (tcgetattr(slave_, &tio) != 0)
        return fail("tcgetattr");
    cfmakeraw(&tio);
    cfsetispeed(&tio, B2400);
    cfsetospeed(&tio, B2400);
    if (tcsetattr(slave_, TCSANOW, &tio) != 0)
        return fail("tcsetattr");
    // Non-blocking mode lets readPending() stop at EAGAIN and keeps flush() from stalling the
    // event loop on a full terminal buffer.
    const int flags = fcntl(master_, F_GETFL);
    if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl");

    readNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] { readPending(); });
    writeNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Write, this);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, [this] { flush(); });
    sim_.setSink([this](const QByteArray& bytes) { write(bytes); });
    if (!linkPath_.isEmpty()) {
        // Re-pointed in one step: the path never names nothing while the device is plugged in.
        const QByteArray link = linkPath_.toLocal8Bit();
        // A leftover ".new" name is unlinked first because symlink() refuses a name that already
        // exists; rename() then replaces the link in one step.
        const QByteArray fresh = link + ".new";
        ::unlink(fresh.constData());
        if (::symlink(name, fresh.constData()) != 0)
            return fail("symlink " + QString::fromLocal8Bit(fresh));
        if (::rename(fresh.constData(), link.constData()) != 0)
            return fail("rename to " + linkPath_);
    }
    return true;
}

void PtyServer::close()
{
    // The sink is cleared only when a terminal was open, so close() on a server that was never
    // opened leaves a sink set elsewhere alone.
    if (master_ >= 0)
        sim_.setSink(nullptr);
    delete readNotifier_;
    readNotifier_ = nullptr;
    delete writeNotifier_;
    writeNotifier_ = nullptr;
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
    out_.clear();
    if (!linkPath_.isEmpty()) {
        // The device is gone: its path goes with it, as a pulled adapter's does.
        const QFileInfo link(linkPath_);
        // The link is removed only while it still points at this terminal, so a link pointed
        // elsewhere stays.
        if (link.isSymLink() && link.symLinkTarget() == slavePath_)
            ::unlink(linkPath_.toLocal8Bit().constData());
    }
}

void PtyServer::readPending()
{
    char buf[512];
    for (;;) {
        // Reading goes on until nothing is left, because one notification may cover several
        // writes; a read of zero also ends the loop.
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            sim_.receive(QByteArray(buf, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return; // EAGAIN: all read; anything else: nothing to hand on
    }
}

void PtyServer::write(const QByteArray& bytes)
{
    out_ += bytes;
    flush();
}

void PtyServer::flush()
{
    while (!out_.isEmpty() && master_ >= 0) {
        const ssize_t n = ::write(master_, out_.constData(), size_t(out_.size()));
        if (n > 0) {
            out_.remove(0, int(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            break; // the terminal's buffer is full: wait until it drains
        } else {
            out_.clear(); // the terminal is gone; the bytes go with it, as on a pulled cable
        }
    }
    // The write notifier is on only while bytes wait, so it does not keep firing on a writable
    // master.
    if (writeNotifier_)
        writeNotifier_->setEnabled(!out_.isEmpty());
}
