#pragma once
// The instrument snapshot file: one text file per heating-block instrument and day that records what the
// parameter panels show, written after a send or certify and read back for the fields only the file keeps
// (certificate numbers, standards' dates, remarks, the service panel's factory data).
//
// Lines 0 to 211, CR LF between lines and none after the last; line 211 is the error register, which may run
// on over more lines. Every control is read and written by name through PanelFields.
#include "core/language.h"
#include "platform/panel_fields.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace snapshot {

inline constexpr int kLineCount = 212;
// A file that ends at line 210 still loads: the reader never uses line 211.
inline constexpr int kMinLines = 211;
// Remarks are stored as the first four lines of their box, wrapped at this many characters per line (about
// what the box shows at its default font), so the file never depends on the window's size.
inline constexpr int kRemarkLineChars = 50;
// Nothing larger is a snapshot; the picker refuses it before reading it whole.
inline constexpr qint64 kMaxFileBytes = 1 << 20;

// "_" + serial + "_" + yyyy-mm-dd + ".txt"; nullopt for a serial that is not usable.
std::optional<QString> FileNameFor(const QString& serial, const QDate& day);
// Whether name is exactly a snapshot name of that serial (case counts, the date a real one).
bool IsFileNameOf(const QString& name, const QString& serial);
// The newest snapshot of serial in folder (which ends in a separator); empty when there is none.
QString NewestIn(const QString& folder, const QString& serial);

// The four remark lines of a box's text: each of its lines wrapped at kRemarkLineChars (at the last blank
// that fits, else hard), missing lines empty; whatever runs past four lines is joined to the fourth with
// blanks, so no text is lost.
QStringList RemarkLines(const QString& text);

// The file's lines from the panels' controls and the firmware version.
QStringList BuildLines(const PanelFields& fields, const QString& firmwareVersion);
// Whether lines have a snapshot's form: at least kMinLines, the blank lines blank, the flags "True"/"False".
bool HasSnapshotForm(const QStringList& lines);
// The lines of a snapshot file; nullopt when it cannot be read, is too large or is no snapshot.
std::optional<QStringList> ReadFile(const QString& path);

// Which parameter panel a load fills.
enum class Panel { None, Check, Calibration, Service };
Panel VisiblePanel(const PanelFields& fields);
// Fills the panel from a snapshot's lines.
void Apply(const QStringList& lines, Panel panel, const PanelFields& fields);
// What the panel shows when there is no snapshot: the certificate fields the file would have filled, emptied.
void ClearCertificateFields(Panel panel, const PanelFields& fields);
// The certificate fields of both panels for another instrument: each block takes them from `lines` (that
// instrument's snapshot) where the reader would, and is emptied where the reader would leave it as it is
// (no snapshot, a null date, another standard identifier), so nothing of the instrument before stays.
void CertificatesForInstrument(const std::optional<QStringList>& lines, const PanelFields& fields);

} // namespace snapshot

// The writer, the reader and the picker, on the parameter panels (the root of `fields`).
class SnapshotFile {
public:
    struct Context {
        PanelFields fields;                  // rooted at the parameter panels
        const TextSource& texts;
        std::function<QString()> dataFolder; // the current family's data folder, with a trailing separator
        std::function<bool()> serviceLevelOn;
        QString& snapshotFileName;           // the session's SnapshotFileName
        const QString& firmwareVersion;      // the session's FirmwareVersion
    };
    explicit SnapshotFile(Context c) : c_(std::move(c)) {}

    // Writes today's snapshot of the instrument in the service panel. False when nothing was written (a bad
    // serial number, No or Cancel to the overwrite question, a failed write), so the caller does not load
    // an older snapshot over what the user typed. `failedText` replaces kom11 before the path of a failed
    // write (an action says what it wrote to the instrument before).
    bool btn_u_doClick(const QString& failedText = {});
    // Loads SnapshotFileName into the visible parameter panel.
    void btn_u_zClick();
    // Lets the user pick a snapshot file and loads it.
    void btnLadujClick();
    // The newest snapshot of the serial number in the service panel; empty when none.
    QString NewestSnapshotFile() const;
    // A parameter panel was opened: the newest snapshot becomes SnapshotFileName and is loaded.
    void LoadNewest();
    // A complete read of the service data brought `serial`. The certificate fields the instrument does not store
    // (certificate numbers, standards' dates, remarks) belong to the serial read before them: for another
    // serial both panels' fields come from its newest snapshot, or are emptied (CertificatesForInstrument).
    void ServiceDataRead(const QString& serial);

    // The lines last written or read.
    const QStringList& workingCopy() const { return lines_; }

private:
    QString text(const TextKey& k) const;
    void refuse(const QString& path) const;

    Context c_;
    QStringList lines_;
    QString certificateSerial_; // the serial the certificate fields belong to; none before the first read
};
