#include "files/snapshot.h"
#include "files/datafolder.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "platform/wholefile.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace snapshot {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kBlank = QStringLiteral(" ");

QString flag(bool on) { return on ? kTrue : kFalse; }
bool isFlag(const QString& s) { return s == kTrue || s == kFalse; }

// A line of the file, or empty past the end of a shorter file.
QString at(const QStringList& lines, int i) { return i < lines.size() ? lines[i] : QString(); }

// One value per line: a line break inside a value would shift every line after it.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// The eight lines of one block's check or calibration certificate, from `first`: date, standard identifier,
// certificate number, standard's calibration date, four remark lines.
struct Certificate {
    int first;
    QString tag; // "b1_sp", "b2_sp", "b1_ka", "b2_ka"
    QString date() const { return "dtp_" + tag; }
    QString standard() const { return "edi_" + tag + "_i"; }
    QString number() const { return "edi_" + tag + "_s"; }
    QString standardDate() const { return "dtp_" + tag + "_wzorc"; }
    QString remarks() const { return "mem_" + tag + "_uwagi"; }
};
const Certificate kCertificates[] = {{1, "b1_sp"}, {9, "b2_sp"}, {17, "b1_ka"}, {25, "b2_ka"}};

// What the reader does with a service line.
enum class Use {
    Record,       // kept only as a record
    Take,         // the control takes the stored text (a date picker only a text that reads as a date)
    IntoEmpty,    // only into an empty edit, and only a line that is not empty
    BlankAsOne,   // Take; written as a single blank when the edit holds only blanks
    Version,      // written from the firmware version the instrument gave; read into the version edit
};
struct ServiceLine {
    int line;
    const char* name;
    Use use;
};
const ServiceLine kServiceLines[] = {
    {195, "edi_b2_us_sn", Use::Take},          {196, "dtp_b2_us_dp", Use::Take},
    {197, "rbt_b2_us_buzer_wl", Use::Record},  {199, "dtp_b2_us_ds", Use::Take},
    {200, "edi_b1_us_a", Use::Take},           {201, "edi_b2_us_a", Use::BlankAsOne},
    {202, "edi_b1_us_b", Use::Take},           {203, "edi_b2_us_b", Use::BlankAsOne},
    {204, "dtp_b1_us_data", Use::Take},        {205, "dtp_b2_us_data", Use::Take},
    {206, "edi_b1_us_idwz", Use::IntoEmpty},   {207, "edi_b2_us_idwz", Use::IntoEmpty},
    {208, "edi_b1_us_idwzp", Use::IntoEmpty},  {209, "edi_b2_us_idwzp", Use::IntoEmpty},
    {210, "edi_b2_us_v", Use::Version},
};

constexpr int kUserTemps = 33, kUserTimes = 49, kUserBuzzer = 66, kErrorRegister = 211;
// Service temperature row r (1..16) takes five lines from 62 + 5r, time row r three lines from 144 + 3r.
int serviceTempLine(int r) { return 62 + 5 * r; }
int serviceTimeLine(int r) { return 144 + 3 * r; }
const int kBlankLines[] = {0, 65, 198};

} // namespace

std::optional<QString> FileNameFor(const QString& serial, const QDate& day)
{
    if (!IsSafeNamePart(serial))
        return std::nullopt;
    return "_" + serial + "_" + day.toString(QStringLiteral("yyyy-MM-dd")) + ".txt";
}

bool IsFileNameOf(const QString& name, const QString& serial)
{
    const QString prefix = "_" + serial + "_", suffix = QStringLiteral(".txt");
    if (!IsSafeNamePart(serial) || name.size() != prefix.size() + 10 + suffix.size() || !name.startsWith(prefix) ||
        !name.endsWith(suffix))
        return false;
    const QString day = name.mid(prefix.size(), 10);
    for (int i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? day[i] != QLatin1Char('-') : (day[i] < QLatin1Char('0') || day[i] > QLatin1Char('9')))
            return false;
    }
    return QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid();
}

QString NewestIn(const QString& folder, const QString& serial)
{
    if (!IsSafeNamePart(serial))
        return {};
    QString newest;
    // Every name that matches has the same prefix and a fixed-width date, so name order is date order.
    for (const QString& name : ListFiles(folder, "_" + serial + "_", ".txt"))
        if (IsFileNameOf(name, serial) && name > newest)
            newest = name;
    return newest.isEmpty() ? QString() : folder + newest;
}

QStringList RemarkLines(const QString& text)
{
    struct Piece {
        QString text;
        QString joint; // what stood between this piece and the one before: a blank or nothing (a hard cut)
    };
    std::vector<Piece> pieces;
    QString all = text;
    all.remove(QLatin1Char('\r'));
    if (!all.isEmpty()) {
        QString joint = QString();
        for (QString para : all.split(QLatin1Char('\n'))) {
            while (para.size() > kRemarkLineChars) {
                const qsizetype cut = para.lastIndexOf(QLatin1Char(' '), kRemarkLineChars);
                if (cut > 0) {
                    pieces.push_back({para.left(cut), joint});
                    para = para.mid(cut + 1);
                    joint = kBlank;
                } else {
                    pieces.push_back({para.left(kRemarkLineChars), joint});
                    para = para.mid(kRemarkLineChars);
                    joint = QString();
                }
            }
            pieces.push_back({para, joint});
            joint = kBlank; // a line break of the box becomes a blank when lines are joined
        }
    }
    QStringList out;
    for (size_t i = 0; i < pieces.size() && i < 4; ++i)
        out << pieces[i].text;
    for (size_t i = 4; i < pieces.size(); ++i)
        out[3] += pieces[i].joint + pieces[i].text;
    while (out.size() < 4)
        out << QString();
    return out;
}

QStringList BuildLines(const PanelFields& f, const QString& firmwareVersion)
{
    QStringList lines(kErrorRegister, kBlank);
    auto put = [&lines](int i, const QString& v) { lines[i] = oneLine(v); };

    for (const Certificate& c : kCertificates) {
        put(c.first, f.text(c.date()));
        put(c.first + 1, f.text(c.standard()));
        put(c.first + 2, f.text(c.number()));
        put(c.first + 3, f.text(c.standardDate()));
        const QStringList remarks = RemarkLines(f.text(c.remarks()));
        for (int i = 0; i < 4; ++i)
            lines[c.first + 4 + i] = remarks[i];
    }
    // Only entries the user may change are recorded.
    for (int n = 1; n <= 16; ++n)
        for (const auto& [first, prefix] : {std::pair{kUserTemps, "edi_u_t"}, std::pair{kUserTimes, "edi_u_c"}}) {
            const QString name = prefix + QString::number(n);
            put(first + n - 1, f.shown(name) && f.color(name) == clWindow ? f.text(name) : kBlank);
        }
    put(kUserBuzzer, flag(f.checked("rbt_u_buzer_wl")));

    for (int r = 1; r <= 16; ++r) {
        const QString n = QString::number(r);
        const int t = serviceTempLine(r);
        const bool used = f.checked("chb_b2_us_tu" + n), second = used && f.checked("chb_b2_us_ts" + n);
        put(t, used ? f.text("edi_b2_us_t" + n) : QStringLiteral("0"));
        put(t + 1, flag(used));
        put(t + 2, flag(second));
        put(t + 3, second ? f.text("edi_b1_us_z" + n) : QString());
        put(t + 4, second ? f.text("edi_b2_us_z" + n) : QString());

        const int c = serviceTimeLine(r);
        const bool timeUsed = f.checked("chb_b2_us_cu" + n);
        put(c, timeUsed ? f.text("edi_b2_us_c" + n) : QStringLiteral("0"));
        put(c + 1, flag(timeUsed));
        put(c + 2, flag(timeUsed && f.checked("chb_b2_us_cs" + n)));
    }

    for (const ServiceLine& s : kServiceLines) {
        QString v = s.use == Use::Version ? firmwareVersion : f.text(s.name);
        if (s.use == Use::BlankAsOne && v.trimmed().isEmpty())
            v = kBlank;
        put(s.line, v);
    }
    // The error register keeps its own line breaks: it is the last value and may run on.
    QString reg = f.text("mem_b2_us_err");
    reg.remove(QLatin1Char('\r'));
    lines << reg.split(QLatin1Char('\n'));
    return lines;
}

bool HasSnapshotForm(const QStringList& lines)
{
    if (lines.size() < kMinLines)
        return false;
    for (int i : kBlankLines)
        if (!lines[i].trimmed().isEmpty())
            return false;
    if (!isFlag(lines[kUserBuzzer]) || !isFlag(lines[197]))
        return false;
    for (int r = 1; r <= 16; ++r) {
        const int t = serviceTempLine(r), c = serviceTimeLine(r);
        if (!isFlag(lines[t + 1]) || !isFlag(lines[t + 2]) || !isFlag(lines[c + 1]) || !isFlag(lines[c + 2]))
            return false;
    }
    return true;
}

std::optional<QStringList> ReadFile(const QString& path)
{
    if (QFileInfo(path).size() > kMaxFileBytes)
        return std::nullopt;
    auto lines = text::readLines(path);
    if (!lines || !HasSnapshotForm(*lines))
        return std::nullopt;
    return lines;
}

Panel VisiblePanel(const PanelFields& f)
{
    // The service panel stays visible behind the one shown, so the check and calibration panels come first.
    if (f.shown("pan_v_sprawdzenie"))
        return Panel::Check;
    if (f.shown("pan_v_kalibracja"))
        return Panel::Calibration;
    if (f.shown("pan_v_serwis"))
        return Panel::Service;
    return Panel::None;
}

namespace {

// The two certificates a panel shows: check (block 1, block 2) or calibration.
std::pair<const Certificate*, const Certificate*> certificatesOf(Panel panel)
{
    if (panel == Panel::Check)
        return {&kCertificates[0], &kCertificates[1]};
    if (panel == Panel::Calibration)
        return {&kCertificates[2], &kCertificates[3]};
    return {nullptr, nullptr};
}

// Only a certified block (a date set) of the same standard (exactly) takes the file's fields.
bool takesCertificate(const QStringList& lines, const Certificate& c, const PanelFields& f)
{
    return f.date(c.date()) != fmt::NullDate() && f.text(c.standard()) == at(lines, c.first + 1);
}

// Block 2's calibration remarks end with a line trimmed of blanks.
bool trimsLastRemark(const Certificate& c) { return &c == &kCertificates[3]; }

void applyCertificate(const QStringList& lines, const Certificate& c, const PanelFields& f)
{
    if (!takesCertificate(lines, c, f))
        return;
    f.setText(c.number(), at(lines, c.first + 2));
    f.setText(c.standardDate(), at(lines, c.first + 3));
    QStringList remarks;
    for (int i = 0; i < 4; ++i)
        remarks << at(lines, c.first + 4 + i);
    if (trimsLastRemark(c))
        remarks[3] = remarks[3].trimmed();
    f.setText(c.remarks(), remarks.join(QLatin1Char('\n')).trimmed());
}

} // namespace

void Apply(const QStringList& lines, Panel panel, const PanelFields& f)
{
    if (const auto [b1, b2] = certificatesOf(panel); b1) {
        applyCertificate(lines, *b1, f);
        applyCertificate(lines, *b2, f);
        return;
    }
    if (panel != Panel::Service)
        return;
    for (const ServiceLine& s : kServiceLines) {
        const QString v = at(lines, s.line);
        switch (s.use) {
        case Use::Record:
            break;
        case Use::IntoEmpty:
            if (!v.isEmpty() && f.text(s.name).isEmpty())
                f.setText(s.name, v);
            break;
        case Use::Take:
        case Use::BlankAsOne:
        case Use::Version:
            f.setText(s.name, v);
            break;
        }
    }
}

namespace {
void clearCertificate(const Certificate& c, const PanelFields& f)
{
    f.setText(c.number(), QString());
    f.setDate(c.standardDate(), fmt::NullDate());
    f.setText(c.remarks(), QString());
}
} // namespace

void ClearCertificateFields(Panel panel, const PanelFields& f)
{
    const auto [b1, b2] = certificatesOf(panel);
    if (!b1)
        return;
    for (const Certificate* c : {b1, b2})
        clearCertificate(*c, f);
}

void CertificatesForInstrument(const std::optional<QStringList>& lines, const PanelFields& f)
{
    for (const Certificate& c : kCertificates) {
        if (lines && takesCertificate(*lines, c, f))
            applyCertificate(*lines, c, f);
        else
            clearCertificate(c, f);
    }
}

} // namespace snapshot

QString SnapshotFile::text(const TextKey& k) const { return GetText(c_.texts, k); }

void SnapshotFile::refuse(const QString& path) const
{
    UiServices::current().showMessage(text(keys::kom13) + " " + path);
}

bool SnapshotFile::btn_u_doClick(const QString& failedText)
{
    const QString serial = c_.fields.text("edi_b2_us_sn");
    const QDate today = Scheduler::current().wallNow().date();
    const QString folder = c_.dataFolder();
    const auto name = snapshot::FileNameFor(serial, today);
    if (!name) {
        // Never a name outside the data folder or one that another serial's search would find.
        UiServices::current().showMessage(text(keys::kom11) + " " + folder + "_" + serial + "_" +
                                          today.toString(QStringLiteral("yyyy-MM-dd")) + ".txt");
        return false;
    }
    const QString path = folder + *name;
    c_.snapshotFileName = path;
    lines_ = snapshot::BuildLines(c_.fields, c_.firmwareVersion);
    // Characters the code page cannot carry would come back as "?": the file is not written, they are named.
    if (const QString chars = text::uncarried(lines_.join(QString())); !chars.isEmpty()) {
        UiServices::current().showMessage(text(keys::Uncarried) + " " + chars);
        return false;
    }

    const QString failed = failedText.isEmpty() ? text(keys::kom11) : failedText;
    // A link planted under the day's name would carry the file outside the data folder.
    if (IsSymLinkName(path)) {
        UiServices::current().showMessage(failed + " " + path);
        return false;
    }
    if (QFileInfo::exists(path) && c_.serviceLevelOn() &&
        UiServices::current().messageBox(text(keys::kom33) + "\r\n" + path, text(keys::kom02),
                                         Buttons::YesNoCancel, MsgIcon::Question) != mrYes)
        return false;
    // The old file is replaced only once the new one is whole (a temporary file renamed over it).
    if (!text::writeAll(path, lines_.join(QStringLiteral("\r\n")))) {
        UiServices::current().showMessage(failed + " " + path);
        return false;
    }
    return true;
}

void SnapshotFile::btn_u_zClick()
{
    const snapshot::Panel panel = snapshot::VisiblePanel(c_.fields);
    const QString path = c_.snapshotFileName;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        snapshot::ClearCertificateFields(panel, c_.fields);
        return;
    }
    // A file that is no snapshot changes nothing; the user is told which file it was.
    const auto lines = snapshot::ReadFile(path);
    if (!lines) {
        refuse(path);
        return;
    }
    lines_ = *lines;
    snapshot::Apply(lines_, panel, c_.fields);
}

void SnapshotFile::btnLadujClick()
{
    FileDialogRequest req;
    req.initialDir = c_.dataFolder();
    req.filter = QStringLiteral("Txt (*.txt)|*.txt");
    req.defaultExt = QStringLiteral("txt");
    const QString path = UiServices::current().openFileDialog(req);
    if (!path.isEmpty() && !snapshot::ReadFile(path)) {
        // Refused before it becomes the current snapshot, so nothing changes.
        refuse(path);
        return;
    }
    c_.snapshotFileName = path;
    btn_u_zClick();
}

QString SnapshotFile::NewestSnapshotFile() const
{
    return snapshot::NewestIn(c_.dataFolder(), c_.fields.text("edi_b2_us_sn"));
}

void SnapshotFile::ServiceDataRead(const QString& serial)
{
    if (serial == certificateSerial_)
        return; // the same instrument: what was typed or loaded for it stays
    certificateSerial_ = serial;
    const QString path = snapshot::NewestIn(c_.dataFolder(), serial);
    std::optional<QStringList> lines;
    if (!path.isEmpty())
        lines = snapshot::ReadFile(path);
    c_.snapshotFileName = lines ? path : QString();
    if (lines)
        lines_ = *lines;
    snapshot::CertificatesForInstrument(lines, c_.fields);
}

void SnapshotFile::LoadNewest()
{
    try {
        c_.snapshotFileName = NewestSnapshotFile();
    } catch (...) {
        c_.snapshotFileName.clear(); // any error on the way leaves no snapshot to load
    }
    btn_u_zClick();
}
