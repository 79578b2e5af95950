#pragma once
// A whole file is on the disk or not there at all. The bytes go to a new file beside the final one; every write,
// the sync to the disk and the close are checked (a full disk may refuse bytes at any of them), and only a
// complete file takes the final name, in one step. On any failure the new file goes, and a file that had the
// name before is left as it was.
#include <QByteArrayView>
#include <QString>

class WholeFile {
public:
    explicit WholeFile(const QString& path);
    ~WholeFile(); // a file not committed is cancelled
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Creates the new file beside the final one.
    bool open();
    // All of the bytes, or false (and every later call fails).
    bool write(QByteArrayView bytes);
    // Syncs, closes and renames the new file to the final name; false, and nothing new left, when any of it fails.
    bool commit();
    // Removes the new file; the final name keeps what it had.
    void cancel();

    // The new file's name, for a writer that opens the file by name itself (a PDF printer); commit() then
    // syncs and renames what that writer left there.
    const QString& newFileName() const { return temp_; }
    const QString& errorString() const { return error_; }

private:
    bool fail(const char* what);

    QString final_;
    QString temp_;
    int fd_ = -1;
    bool failed_ = false;
    QString error_;
};

// The whole of `bytes` as the file `path`, through WholeFile; false when the file is not on the disk, and
// then an existing file of that name is as it was.
bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

// The name itself is a symbolic link (also one that points nowhere); the folders on the way to it may be links.
// A file the program names in one of its folders is never written through such a name: a link planted there
// would carry the bytes to a file outside the folder.
bool IsSymLinkName(const QString& path);
