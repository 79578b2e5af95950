#include "panels/thermometer/ThermometerPanel.h"
#include "files/datafolder.h"
#include "panels/shared/field_rules.h"
#include "link/link.h"
#include "panels/shared/session.h"
#include "panels/thermometer/thermometer_internal.h"
#include "platform/formats.h"
#include "platform/scheduler.h"
#include "platform/textfile.h"
#include "platform/ui.h"

#include <QFileInfo>

// The thermometer's settings file: its lines, their check, and the save and load of the panel.

namespace thermo {

QString EscapeNote(const QString& note)
{
    // A note of one line without the mark is written as it stands, so older readers see it unchanged.
    if (!note.contains(u'\n') && !note.contains(u'\r') && !note.startsWith(EscapedNoteMark))
        return note;
    QString out = EscapedNoteMark;
    for (const QChar ch : note) {
        if (ch == '\\')
            out += QStringLiteral("\\\\");
        else if (ch == '\n')
            out += QStringLiteral("\\n");
        else if (ch != '\r')
            out += ch;
    }
    return out;
}

QString UnescapeNote(const QString& line)
{
    if (!line.startsWith(EscapedNoteMark))
        return line; // written without escapes: every backslash is the note's own
    QString out;
    for (qsizetype i = 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == 'n')) {
            out += line[i + 1] == 'n' ? QChar('\n') : QChar('\\');
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

QStringList SettingsFileLines(const Settings& s)
{
    return {s.serial,
            s.version,
            s.standardId,
            s.certificate,
            fmt::dateToStr(s.standardDate),
            EscapeNote(s.standardNotes),
            fmt::dateToStr(s.calibrationDate),
            s.a,
            s.b,
            s.w1,
            s.w2,
            s.t1,
            s.t2,
            EscapeNote(s.calibrationNotes)};
}

std::optional<int> BadSettingsLine(const QStringList& lines)
{
    const auto numberOrEmpty = [](const QString& t) { return t.trimmed().isEmpty() || fmt::strToFloat(t); };
    for (int i = 0; i < int(lines.size()); ++i) {
        const bool date = i == 4 || i == 6, number = i >= 7 && i <= 12;
        if ((date && !fmt::strToDate(lines[i])) || (number && !numberOrEmpty(lines[i])))
            return i;
    }
    return std::nullopt;
}

std::optional<Settings> ParseSettingsFile(const QStringList& in)
{
    QStringList lines = in;
    if (lines.size() == 15 && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 14 || BadSettingsLine(lines))
        return std::nullopt;
    const auto standardDate = fmt::strToDate(lines[4]);
    const auto calibrationDate = fmt::strToDate(lines[6]);
    Settings s;
    s.serial = lines[0];
    s.version = lines[1];
    s.standardId = lines[2];
    s.certificate = lines[3];
    s.standardDate = *standardDate;
    s.standardNotes = UnescapeNote(lines[5]);
    s.calibrationDate = *calibrationDate;
    s.a = lines[7];
    s.b = lines[8];
    s.w1 = lines[9];
    s.w2 = lines[10];
    s.t1 = lines[11];
    s.t2 = lines[12];
    s.calibrationNotes = UnescapeNote(lines[13]);
    return s;
}

QString SettingsFileName(const QString& serial, const QDate& today)
{
    // A serial loaded off-line may hold anything: one that is no safe part of a file name is left out.
    return "_" + (IsSafeNamePart(serial) ? serial : QString()) + "_" + today.toString(QStringLiteral("yyyy-MM-dd"));
}

QString SettingsFileFilter(const QString& description)
{
    return description + QStringLiteral(" (*.dat)|*.dat|(*.txt)|*.txt|(*.*)|*.*");
}

} // namespace thermo

thermo::Settings ThermometerPanel::CurrentSettings() const
{
    thermo::Settings s;
    s.serial = th_edi_sn->text();
    s.version = th_edi_v->text();
    s.standardId = th_edi_id->text();
    s.certificate = th_edi_sw->text();
    s.standardDate = th_dtp_dw->date();
    s.standardNotes = th_mem_wz_uwag->toPlainText();
    s.calibrationDate = th_dtp_data_kal->date();
    s.a = th_edi_a->text();
    s.b = th_edi_b->text();
    s.w1 = th_edi_w1->text();
    s.w2 = th_edi_w2->text();
    s.t1 = th_edi_t1->text();
    s.t2 = th_edi_t2->text();
    s.calibrationNotes = th_mem_kal_uwag->toPlainText();
    return s;
}
FileDialogRequest ThermometerPanel::SettingsFileDialog() const
{
    // The settings file's own filter, every time: never one a curve or report dialog left behind.
    FileDialogRequest req;
    req.initialDir = GetDataFolder(host_.appDir(), link_.typeTh(), link_.typeRk(), link_.typeR7());
    req.filter = thermo::SettingsFileFilter(text(keys::ThermoSettingsFiles));
    req.defaultExt = QStringLiteral("dat");
    return req;
}

bool ThermometerPanel::th_btn_doClick()
{
    // Checked as a load would check it, before the dialog: a file this program writes it can read back.
    const thermo::Settings s = CurrentSettings();
    const QStringList lines = thermo::SettingsFileLines(s);
    if (const auto bad = thermo::BadSettingsLine(lines)) {
        message(keys::ThermoBadField, " " + FieldName(*bad));
        FieldOfLine(*bad)->setFocus();
        return false;
    }
    for (int i = 0; i < int(lines.size()); ++i)
        if (const QString chars = fieldrules::Uncarried(lines[i]); !chars.isEmpty()) {
            message(keys::Uncarried, " " + chars + ". " + text(keys::FieldLabel) + " " + FieldName(i));
            FieldOfLine(i)->setFocus();
            return false;
        }
    FileDialogRequest req = SettingsFileDialog();
    req.fileName = thermo::SettingsFileName(s.serial, Scheduler::current().wallNow().date());
    const QString path = UiServices::current().saveFileDialog(req);
    if (path.isEmpty())
        return false;
    if (!text::writeLines(path, lines)) {
        // Not saved: the flag and the marks stay, so the close question still comes.
        message(keys::kom11, " " + path);
        return false;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{th_edi_id, th_edi_sw, th_dtp_dw, th_mem_wz_uwag, th_edi_w1,
                                                       th_edi_w2, th_edi_t1, th_edi_t2, th_mem_kal_uwag})
        if (colorOf(w) != clBtnFace)
            setColor(w, clWindow);
    session_.UnsavedThermoSettings = false;
    return true;
}

void ThermometerPanel::th_btn_zClick()
{
    const QString path = UiServices::current().openFileDialog(SettingsFileDialog());
    if (path.isEmpty())
        return;
    // A settings file is a few hundred bytes: a huge one is not read into memory at all.
    constexpr qint64 MaxSettingsFile = qint64(256) * 1024 * 1024;
    const auto lines = QFileInfo(path).size() > MaxSettingsFile ? std::nullopt : text::readLines(path);
    const auto settings = lines ? thermo::ParseSettingsFile(*lines) : std::nullopt;
    if (!settings) {
        message(keys::kom13);
        return;
    }
    // On-line, the instrument's own serial number and version stay: a file's are only shown.
    const bool live = link_.online() && link_.thermometer();
    if (live && (settings->serial != th_edi_sn->text() || settings->version != th_edi_v->text()))
        message(keys::ThermoOtherInstrument, " " + settings->serial + " " + settings->version);
    // The A and B read from the instrument stay what a recompute folds the points into: the thermometer holds
    // them, not the file's.
    ShowSettings(*settings, !live);
    abRecomputed_ = false;
    session_.UnsavedThermoSettings = false;
}

void ThermometerPanel::ShowSettings(const thermo::Settings& s, bool takeSerialAndVersion)
{
    Filling f(*this);
    if (takeSerialAndVersion) {
        th_edi_sn->setText(s.serial);
        th_edi_v->setText(s.version);
    }
    th_edi_id->setText(s.standardId);
    th_edi_sw->setText(s.certificate);
    th_dtp_dw->setDate(s.standardDate);
    th_mem_wz_uwag->setPlainText(s.standardNotes);
    th_dtp_data_kal->setDate(s.calibrationDate);
    th_edi_a->setText(s.a);
    th_edi_b->setText(s.b);
    th_edi_w1->setText(s.w1);
    th_edi_w2->setText(s.w2);
    th_edi_t1->setText(s.t1);
    th_edi_t2->setText(s.t2);
    th_mem_kal_uwag->setPlainText(s.calibrationNotes);
    // Locked calibration fields stay locked-looking.
    for (QWidget* w : std::initializer_list<QWidget*>{th_edi_id, th_edi_sw, th_dtp_dw, th_mem_wz_uwag,
                                                       th_dtp_data_kal, th_edi_a, th_edi_b, th_edi_w1, th_edi_w2,
                                                       th_edi_t1, th_edi_t2, th_mem_kal_uwag})
        if (colorOf(w) != clBtnFace)
            setColor(w, clWindow);
}

QWidget* ThermometerPanel::FieldOfLine(int line) const
{
    const std::array<QWidget*, 14> fields{th_edi_sn, th_edi_v,  th_edi_id,       th_edi_sw, th_dtp_dw,
                                          th_mem_wz_uwag, th_dtp_data_kal, th_edi_a, th_edi_b, th_edi_w1,
                                          th_edi_w2, th_edi_t1, th_edi_t2, th_mem_kal_uwag};
    return fields.at(size_t(line));
}

QString ThermometerPanel::FieldName(int line) const
{
    const std::array<QLabel*, 14> labels{th_lab_u_sn, th_lab_u_v, th_lab_u_idwz, th_lab_u_nrsw, th_lab_u_dw,
                                         th_lab_u_wz_Uwagi, th_lab_dk, th_lab_a, th_lab_b, th_lab_w,
                                         th_lab_w, th_lab_t, th_lab_t, th_lab_kal_uwagi};
    QString name = labels.at(size_t(line))->text().trimmed();
    if (name.endsWith(u':'))
        name.chop(1);
    if (line >= 9 && line <= 12)
        name += " " + QString::number(line % 2 == 1 ? 1 : 2); // "Standard 1", "Q-Lin 2"
    return name;
}
