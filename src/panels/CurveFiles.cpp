#include "panels/CurveFiles.h"

#include "core/utils.h"
#include "files/TfrmOtworz.h"
#include "files/curve_file.h"
#include "files/datafolder.h"
#include "link/link.h"
#include "panels/ProcessChart.h"
#include "platform/controls.h"
#include "platform/ui.h"

#include <QFile>
#include <cmath>

namespace {

// The chart's series takes the file's points; it keeps its own colour, pen and drawing.
void takePoints(ChartSeries& target, ChartSeries& points)
{
    points.setColor(target.Color());
    points.setPenWidth(target.PenWidth());
    points.setDrawing(target.drawing());
    target.Assign(points);
}

// The busy cursor for as long as a file is written or read, whatever way the work ends.
class BusyCursor {
public:
    BusyCursor() { UiServices::current().setBusyCursor(true); }
    ~BusyCursor() { UiServices::current().setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt; // a read that failed half-way is no file
    return bytes;
}

} // namespace

CurveFiles::CurveFiles(const Parts& parts, Session& session, Link& link, const LanguageHost& host, Calls calls)
    : writeFile(curvefile::WriteWholeFile), parts_(parts), session_(session), link_(link), host_(host), calls_(std::move(calls))
{
    th_btn_p_z = makeControl<QPushButton>(parts.thermoProcess, "th_btn_p_z", 410, 4, 70, 25, "z pliku_");
    th_btn_p_do = makeControl<QPushButton>(parts.thermoProcess, "th_btn_p_do", 486, 4, 70, 25, "do pliku");
    const auto on = [this](QPushButton* b, void (CurveFiles::*handler)()) {
        QObject::connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(parts.btn_p1_z, &CurveFiles::btn_p1_zClick);
    on(parts.btn_p1_do, &CurveFiles::btn_p1_doClick);
    on(parts.btn_p2_z, &CurveFiles::btn_p2_zClick);
    on(parts.btn_p2_do, &CurveFiles::btn_p2_doClick);
    on(th_btn_p_z, &CurveFiles::th_btn_p_zClick);
    on(th_btn_p_do, &CurveFiles::th_btn_p_doClick);
}

void CurveFiles::btn_p1_doClick() { SaveChartData(link_.TypeRk ? 1 : 2); }
void CurveFiles::btn_p2_doClick() { SaveChartData(3); }
void CurveFiles::th_btn_p_doClick() { SaveChartData(0); }

int CurveFiles::chartKindOf(Curve c) const
{
    switch (c) {
    case Curve::Th: return 0;
    case Curve::B1: return link_.TypeRk ? 1 : 2;
    case Curve::B2: return 3;
    }
    return 0;
}

ProcessChart& CurveFiles::chartOf(Curve c)
{
    return c == Curve::Th ? parts_.thermo : c == Curve::B2 ? parts_.block2 : parts_.block1;
}

void CurveFiles::report(const TextKey& key, const QString& detail)
{
    UiServices::current().showMessage(detail.isEmpty() ? text(key) : text(key) + "\n" + detail);
}

bool CurveFiles::SaveChartData(int ChartKind)
{
    const FileFamily family = FamilyOfChartKind(ChartKind);
    if (!family.th && !family.rk && !family.r7)
        return false;
    if (session_.CurveSaveDialogOpen) {
        // Asked again from behind its own open dialog (a reply's question): refused, so the curve is kept and the
        // flag stays with the dialog that set it.
        report(keys::kom11, QString());
        return false;
    }
    FileDialogRequest dialog;
    PrepareSaveDialog(dialog, dkCurveFile, family);
    dialog.initialDir = family.dataFolder(host_.appDir());
    QString path;
    {
        // While the dialog is open, live samples go on arriving and the chart rules leave the axes alone.
        session_.CurveSaveDialogOpen = true;
        struct Close {
            bool& open;
            ~Close() { open = false; }
        } close{session_.CurveSaveDialogOpen};
        path = UiServices::current().saveFileDialog(dialog);
    }
    if (path.isEmpty())
        return false;
    path = WithDefaultSuffix(path, dialog.defaultExt);

    const Curve c = ChartKind == 0 ? Curve::Th : ChartKind == 3 ? Curve::B2 : Curve::B1;
    const ProcessChart& ch = chartOf(c);
    const ChartAxis& left = ch.chart->LeftAxis();
    bool written = false;
    {
        BusyCursor busy;
        const QByteArray content =
            c == Curve::Th
                ? curvefile::ThermoCurveBytes({*ch.curve, *ch.startLine, *ch.endLine, left.Minimum(), left.Maximum(),
                                              ch.CurveStart, ch.MarkedRange.first, ch.MarkedRange.second})
                : curvefile::BlockCurveBytes({*ch.curve, *ch.setLine, *ch.tolHigh, *ch.tolLow, *ch.startLine,
                                             *ch.endLine, left.Minimum(), left.Maximum()});
        // The file is written beside the old one and put in its place only when complete.
        written = writeFile && writeFile(path, content);
    }
    if (!written) {
        report(keys::kom11, path);
        return false;
    }
    CurveState& state = session_.curve(c);
    state.Unsaved = false;
    state.Since = UnsavedSinceReset();
    return true;
}

void CurveFiles::LoadCurve(Curve c)
{
    const int kind = chartKindOf(c);
    CurveState& state = session_.curve(c);
    if (state.Unsaved && !session_.serviceLevelOn()) {
        if (state.QuestionOpen || !calls_.askSave)
            return;
        const int answer = calls_.askSave(c);
        if (answer == mrYes) {
            if (!SaveChartData(kind))
                return; // not saved: the curve stays as it is
        } else if (answer != mrNo) {
            return;
        }
        // No: the curve goes only when a file actually replaces it.
    }

    const FileFamily family = FamilyOfChartKind(kind);
    TfrmOtworz& dialog = calls_.openDialog();
    dialog.OtworzflbPliki.Mask = c == Curve::Th ? QStringLiteral("*.dbq") : QStringLiteral("*.dbd");
    dialog.OpenDialog1 = {};
    PrepareOpenDialog(dialog.OpenDialog1, dkCurveFile, family, host_.appDir());
    dialog.OpenDialog1.initialDir = family.dataFolder(host_.appDir());
    dialog.DataFolder = [this, family] { return family.dataFolder(host_.appDir()); };
    if (dialog.ShowModal() != mrOk)
        return; // nothing chosen: nothing changes
    const QString path = dialog.FileName;

    enum class Result { Loaded, Unreadable, NotACurve } result = Result::Loaded;
    int skipped = 0;
    {
        BusyCursor busy;
        const std::optional<QByteArray> content = readWholeFile(path);
        if (!content)
            result = Result::Unreadable;
        else if (!(c == Curve::Th ? loadThermo(path, *content, skipped) : loadBlock(c, path, *content, skipped)))
            result = Result::NotACurve;
    }
    // Told once the work is done, so the box does not show the busy cursor.
    if (result == Result::Unreadable)
        report(keys::kom12, path);
    else if (result == Result::NotACurve)
        report(keys::kom13, path);
    else if (skipped > 0)
        report(keys::CurvePointsSkipped, QString::number(skipped));
}

void CurveFiles::showFile(Curve c, const QString& path)
{
    calls_.setStatus(c == Curve::B2 ? 7 : 6, path);
    session_.curve(c).Offline = true;
    CheckBox* box = c == Curve::Th ? parts_.chb_th_off : c == Curve::B2 ? parts_.chb_b2_off : parts_.chb_b1_off;
    if (box)
        box->setChecked(true); // its own handler runs when the box changes state
    (c == Curve::B2 ? link_.OnlineB2 : link_.Online) = false;
}

bool CurveFiles::loadBlock(Curve c, const QString& path, const QByteArray& file, int& skipped)
{
    curvefile::BlockCurveData d;
    if (!curvefile::ReadBlockCurve(file, d))
        return false;
    // Block 2 shows the file's left-axis range; block 1 keeps its own.
    const bool takeRange = c == Curve::B2;
    if (takeRange && !(d.axisMin && d.axisMax))
        return false;

    ProcessChart& ch = chartOf(c);
    showFile(c, path);
    for (ChartSeries* s : {ch.curve, ch.setLine, ch.tolHigh, ch.tolLow, ch.startLine, ch.endLine})
        s->Clear();
    if (takeRange) {
        ChartAxis& left = ch.chart->LeftAxis();
        left.setAutomatic(false);
        SetAxisRange(session_.CurveSaveDialogOpen, left, *d.axisMin, *d.axisMax);
    }
    takePoints(*ch.setLine, d.setLine);
    takePoints(*ch.curve, d.curve);
    ch.ToleranceHigh = d.toleranceHigh;
    ch.ToleranceLow = d.toleranceLow;
    ch.StartMark = d.startMark;
    ch.EndMark = d.endMark;
    // The labels count from the start line, as the live curve's did from its process start.
    ch.CurveStart.reset();
    if (d.startMark && std::fabs(*d.startMark) < 1e9)
        ch.CurveStart = int(((std::llround(*d.startMark * 5) % 86400) + 86400) % 86400);
    // The drawing rules once for the whole curve: they end where running them after every point would.
    ch.AfterDraw();
    ch.chart->Refresh();
    CurveState& state = session_.curve(c);
    state.Unsaved = false;
    state.Since = UnsavedSinceReset();
    skipped = d.skipped;
    return true;
}

bool CurveFiles::loadThermo(const QString& path, const QByteArray& file, int& skipped)
{
    curvefile::ThermoCurveData d;
    if (!curvefile::ReadThermoCurve(file, d))
        return false;
    ProcessChart& ch = parts_.thermo;
    ch.imgZ4THClick(); // the loaded curve is shown whole
    showFile(Curve::Th, path);
    for (ChartSeries* s : {ch.curve, ch.startLine, ch.endLine})
        s->Clear();
    ChartAxis& left = ch.chart->LeftAxis();
    left.setAutomatic(false);
    SetAxisRange(session_.CurveSaveDialogOpen, left, d.axisMin, d.axisMax);
    takePoints(*ch.curve, d.readings);
    takePoints(*ch.startLine, d.startLine);
    takePoints(*ch.endLine, d.endLine);
    ch.StartMark = d.startMark;
    ch.EndMark = d.endMark;
    ch.CurveStart = d.curveStart;
    ch.MarkedRange = {d.rangeMin, d.rangeMax};
    ch.MarkedRangeOpen = false;
    ch.chart->BottomAxis().setAutomatic(false);
    CurveState& state = session_.curve(Curve::Th);
    state.Unsaved = false;
    state.Since = UnsavedSinceReset();
    ch.AfterDraw();
    ch.chart->Refresh();
    skipped = d.skipped;
    return true;
}
