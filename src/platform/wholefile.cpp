#include "platform/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativeName(const QString& path) { return QFile::encodeName(path); }

// A file that is a link to another is written where the link points, and stays a link.
QString resolved(const QString& path)
{
    if (!IsSymLinkName(path))
        return path;
    const QString target = QFileInfo(path).symLinkTarget();
    return target.isEmpty() ? path : target;
}

} // namespace

WholeFile::WholeFile(const QString& path) : final_(resolved(path)) {}

WholeFile::~WholeFile() { cancel(); }

bool WholeFile::fail(const char* what)
{
    error_ = QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(what), final_, QString::fromLocal8Bit(std::strerror(errno)));
    failed_ = true;
    return false;
}

bool WholeFile::open()
{
    if (fd_ >= 0 || failed_)
        return false;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = final_ + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        // 0666 as any new file gets it, the user's umask applied.
        const int fd = ::open(nativeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = name;
            struct stat old {};
            // The file it replaces keeps its permissions; where they cannot be copied the new file keeps the
            // ones it was made with, which is no reason to lose the data.
            if (::stat(nativeName(final_).constData(), &old) == 0 && S_ISREG(old.st_mode))
                (void)::fchmod(fd_, old.st_mode & 07777);
            return true;
        }
        if (errno != EEXIST)
            return fail("cannot create a file beside");
    }
    return fail("cannot create a file beside");
}

bool WholeFile::write(QByteArrayView bytes)
{
    if (fd_ < 0 || failed_)
        return false;
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC; // nothing taken and no reason given: as good as a full disk
            return fail("cannot write");
        }
        p += n;
        left -= n;
    }
    return true;
}

bool WholeFile::commit()
{
    if (fd_ < 0 || failed_) {
        cancel();
        return false;
    }
    // A file system may take the bytes and refuse the space only when they go to the disk.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        fail("cannot write");
        cancel();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail("cannot write");
        cancel();
        return false;
    }
    if (::rename(nativeName(temp_).constData(), nativeName(final_).constData()) != 0) {
        fail("cannot replace");
        cancel();
        return false;
    }
    temp_.clear();
    return true;
}

void WholeFile::cancel()
{
    if (fd_ >= 0) {
        ::close(fd_); // the file goes below: how its close went does not matter
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(nativeName(temp_).constData());
        temp_.clear();
    }
    failed_ = true;
}

bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error)
{
    WholeFile f(path);
    const bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

bool IsSymLinkName(const QString& path) { return QFileInfo(path).isSymLink(); }
