#include "panels/offline/CurveFiles.h"

#include "core/utils.h"
#include "files/TfrmOtworz.h"
#include "files/curve_file.h"
#include "files/datafolder.h"
#include "link/link.h"
#include "platform/controls.h"
#include "platform/scheduler.h"
#include "platform/ui.h"
#include "platform/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <utility>

namespace {

// The busy cursor for as long as a file is written or read, whatever way the work ends.
class BusyCursor {
public:
    BusyCursor() { UiServices::current().setBusyCursor(true); }
    ~BusyCursor() { UiServices::current().setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Larger than any curve a week-long run makes (a million points is about 31 MB).
constexpr qint64 kLargestCurveFile = 256LL * 1024 * 1024;

enum class ReadResult { Read, Unreadable, TooLarge };

ReadResult readWholeFile(const QString& path, QByteArray& bytes)
{
    // Only a regular file: a pipe or a device would block the reader.
    if (!IsRegularFile(path))
        return ReadResult::Unreadable;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ReadResult::Unreadable;
    if (f.size() > kLargestCurveFile)
        return ReadResult::TooLarge;
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return ReadResult::Unreadable; // a read that failed half-way is no file
    return ReadResult::Read;
}

// The save dialog's flag is up while it is open, and back as it was however the dialog ends.
class DialogOpen {
public:
    explicit DialogOpen(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~DialogOpen() { flag_ = was_; }
    DialogOpen(const DialogOpen&) = delete;
    DialogOpen& operator=(const DialogOpen&) = delete;

private:
    bool& flag_;
    bool was_;
};

} // namespace

CurveFiles::CurveFiles(const Widgets& widgets, Session& session, Link& link, const LanguageHost& host,
                       StatusLine& statusLine, Calls calls)
    : writeFile([](const QString& path, const QByteArray& bytes) { return WriteWholeFile(path, bytes); }),
      widgets_(widgets), session_(session), statusLine_(statusLine), link_(link), host_(host),
      calls_(std::move(calls))
{
    th_btn_p_z = makeControl<QPushButton>(widgets.thermoProcess, "th_btn_p_z", 410, 4, 70, 25, "z pliku_");
    th_btn_p_do = makeControl<QPushButton>(widgets.thermoProcess, "th_btn_p_do", 486, 4, 70, 25, "do pliku");
    const auto on = [this](QPushButton* b, void (CurveFiles::*handler)()) {
        QObject::connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(widgets.btn_p1_z, &CurveFiles::btn_p1_zClick);
    on(widgets.btn_p1_do, &CurveFiles::btn_p1_doClick);
    on(widgets.btn_p2_z, &CurveFiles::btn_p2_zClick);
    on(widgets.btn_p2_do, &CurveFiles::btn_p2_doClick);
    on(th_btn_p_z, &CurveFiles::th_btn_p_zClick);
    on(th_btn_p_do, &CurveFiles::th_btn_p_doClick);
}

CurveFiles::~CurveFiles()
{
    if (afterReplyTask_)
        if (Scheduler* sched = Scheduler::currentOrNull())
            sched->cancel(afterReplyTask_);
}

// Block 1 is saved as the family it was recorded under, not the one chosen since.
void CurveFiles::btn_p1_doClick() { SaveChartData(chartKindOf(Curve::B1)); }
void CurveFiles::btn_p2_doClick() { SaveChartData(3); }
void CurveFiles::th_btn_p_doClick() { SaveChartData(0); }

int CurveFiles::chartKindOf(Curve c) const
{
    switch (c) {
    case Curve::Th: return 0;
    case Curve::B1: return (calls_.block1FirstFamily ? calls_.block1FirstFamily() : link_.typeRk()) ? 1 : 2;
    case Curve::B2: return 3;
    }
    return 0;
}

CurveChart& CurveFiles::chartOf(Curve c) const
{
    return c == Curve::Th ? widgets_.thermo : c == Curve::B2 ? widgets_.block2 : widgets_.block1;
}

void CurveFiles::report(const TextKey& key, const QString& detail)
{
    UiServices::current().showMessage(detail.isEmpty() ? text(key) : text(key) + "\n" + detail);
}

std::optional<QByteArray> CurveFiles::curveBytes(Curve c) const
{
    using curvefile::Savable;
    const CurveOut ch = chartOf(c).ExportCurve();
    const auto savable = [](const std::optional<double>& v) { return !v || Savable(*v); };
    if (!Savable(ch.curve) || !Savable(ch.leftMin) || !Savable(ch.leftMax))
        return std::nullopt;
    if (c == Curve::Th) {
        if (!Savable(ch.startLine) || !Savable(ch.endLine) || !savable(ch.rangeMin) || !savable(ch.rangeMax))
            return std::nullopt;
        return curvefile::ThermoCurveBytes(
            {ch.curve, ch.startLine, ch.endLine, ch.leftMin, ch.leftMax, ch.curveStart, ch.rangeMin, ch.rangeMax});
    }
    if (!ch.setLine || !Savable(*ch.setLine) || !Savable(ch.bottomMin) || !Savable(ch.bottomMax))
        return std::nullopt;
    for (const std::optional<double>& m : {ch.toleranceHigh, ch.toleranceLow, ch.startMark, ch.endMark})
        if (!savable(m))
            return std::nullopt;
    // The lines as the drawing rule draws them from the stored values: while the save dialog was open the
    // rule left the chart's own lines alone.
    ChartSeries tolHigh(nullptr, QStringLiteral("S3")), tolLow(nullptr, QStringLiteral("S4"));
    ChartSeries start(nullptr, QStringLiteral("S5")), end(nullptr, QStringLiteral("S6"));
    const auto horizontal = [&](ChartSeries& s, const std::optional<double>& v) {
        if (v) {
            s.Add(ch.bottomMin, *v);
            s.Add(ch.bottomMax, *v);
        }
    };
    const auto vertical = [&](ChartSeries& s, const std::optional<double>& v) {
        if (v) {
            s.Add(*v, ch.leftMin);
            s.Add(*v, ch.leftMax);
        }
    };
    horizontal(tolHigh, ch.toleranceHigh);
    horizontal(tolLow, ch.toleranceLow);
    vertical(start, ch.startMark);
    vertical(end, ch.endMark);
    return curvefile::BlockCurveBytes({ch.curve, *ch.setLine, tolHigh, tolLow, start, end, ch.leftMin, ch.leftMax});
}

QString CurveFiles::askFileName(int kind)
{
    const FileFamily family = FamilyOfChartKind(kind);
    FileDialogRequest dialog;
    PrepareSaveDialog(dialog, dkCurveFile, family);
    dialog.initialDir = family.dataFolder(host_.appDir());
    QString path;
    {
        // While the dialog is open, live samples go on arriving and the chart rules leave the axes alone.
        const DialogOpen open(session_.CurveSaveDialogOpen);
        path = UiServices::current().saveFileDialog(dialog);
    }
    if (path.isEmpty())
        return {};
    // The dialog asked about the name as typed; a name the extension changed is asked about here.
    const QString named = WithCurveSuffix(path, dialog.defaultExt);
    if (named != path && QFileInfo::exists(named) &&
        UiServices::current().messageBox(text(keys::CurveFileExists) + "\n" + named, text(keys::kom02),
                                         Buttons::YesNo, MsgIcon::Question) != mrYes)
        return {};
    return named;
}

bool CurveFiles::SaveChartData(int ChartKind)
{
    const FileFamily family = FamilyOfChartKind(ChartKind);
    if (!family.th && !family.rk && !family.r7)
        return false;
    if (session_.CurveSaveDialogOpen) {
        // Asked again from behind its own open dialog: refused, so the curve is kept and the flag stays with
        // the dialog that set it.
        report(keys::kom11, QString());
        return false;
    }
    const Curve c = ChartKind == 0 ? Curve::Th : ChartKind == 3 ? Curve::B2 : Curve::B1;
    const CurveChart& ch = chartOf(c);
    const auto marks = [&ch] {
        const CurveOut out = ch.ExportCurve();
        return std::array{out.startMark, out.endMark, out.toleranceLow, out.toleranceHigh};
    };
    const auto marksBefore = marks();
    const QString path = askFileName(ChartKind);
    if (path.isEmpty())
        return false;
    std::optional<QByteArray> content;
    bool written = false;
    {
        BusyCursor busy;
        content = curveBytes(c);
        // The file is written beside the old one and put in its place only when complete.
        written = content && writeFile && writeFile(path, *content);
    }
    if (!content) {
        report(keys::kom11, text(keys::CurveNotANumber));
        return false;
    }
    if (!written) {
        report(keys::kom11, path);
        return false;
    }
    // A mark that came while the dialog was open is in the file, but the curve changed under the user's eyes:
    // it stays unsaved until saved again.
    if (marks() != marksBefore)
        return true;
    CurveState& state = session_.curve(c);
    state.Unsaved = false;
    state.Since = UnsavedSinceReset();
    return true;
}

QString CurveFiles::SelfSaveName(const QString& folder, const QString& stem, const QDateTime& when,
                                 const QString& suffix)
{
    const QString base = folder + stem + "_" + when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString path = base + "." + suffix;
    for (int n = 2; QFileInfo::exists(path) || IsSymLinkName(path); ++n)
        path = base + "_" + QString::number(n) + "." + suffix;
    return path;
}

void CurveFiles::SaveBySelf(Curve c)
{
    const int kind = chartKindOf(c);
    const FileFamily family = FamilyOfChartKind(kind);
    const QString stem = c == Curve::Th ? QStringLiteral("TH") : c == Curve::B2 ? QStringLiteral("B2") : QStringLiteral("B1");
    const QString path = SelfSaveName(family.dataFolder(host_.appDir()), stem, Scheduler::current().wallNow(),
                                      c == Curve::Th ? QStringLiteral("dbq") : QStringLiteral("dbd"));
    const std::optional<QByteArray> content = curveBytes(c);
    if (content && writeFile && writeFile(path, *content))
        savedBySelf_ << path;
    else
        kept_.push_back({kind, path, content.value_or(QByteArray())}); // empty: nothing can hold this curve
    // The curve has gone to its file or aside: the new one starts with nothing unsaved.
    CurveState& state = session_.curve(c);
    state.Unsaved = false;
    state.Since = UnsavedSinceReset();
    if (!afterReplyTask_)
        afterReplyTask_ = Scheduler::current().schedule(0, [this] { afterReply(); });
}

void CurveFiles::afterReply()
{
    afterReplyTask_ = 0;
    const QStringList saved = std::exchange(savedBySelf_, {});
    const std::vector<Kept> kept = std::exchange(kept_, {});
    if (!saved.isEmpty())
        UiServices::current().notify(text(keys::CurveSavedBySelf) + "\n" + saved.join("\n"));
    for (const Kept& k : kept) {
        if (k.bytes.isEmpty())
            UiServices::current().notify(text(keys::kom11) + "\n" + text(keys::CurveNotANumber));
        else
            offerKept(k, k.path);
    }
}

void CurveFiles::offerKept(const Kept& k, const QString& failedPath)
{
    // The failure and the Save As that follows it are one turn of the notice queue; the kept curve is offered
    // until it is written or the user lets it go (Cancel).
    UiServices::current().notify(text(keys::kom11) + "\n" + failedPath, [this, k] {
        const QString path = askFileName(k.kind);
        if (path.isEmpty())
            return;
        bool written = false;
        {
            BusyCursor busy;
            written = writeFile && writeFile(path, k.bytes);
        }
        if (!written)
            offerKept(k, path);
    });
}

void CurveFiles::LoadCurve(Curve c)
{
    const int kind = chartKindOf(c);
    CurveState& state = session_.curve(c);
    const CurveChart& ch = chartOf(c);
    const auto samples = [&ch] { return ch.ExportCurve().curve.Count(); };
    // The samples the question's answer covered; after a save, newer ones are asked about before they go.
    std::optional<int> savedUpTo;
    if (state.Unsaved && !session_.serviceLevelOn()) {
        if (state.QuestionOpen || !calls_.mayReplace || !calls_.mayReplace(c))
            return; // kept: the curve stays as it is
        if (!state.Unsaved)
            savedUpTo = samples();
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
    if (savedUpTo && samples() != *savedUpTo && !session_.serviceLevelOn()) {
        // Samples came while the file was chosen: they are unsaved, and asked about before the file replaces them.
        state.Unsaved = true;
        if (state.QuestionOpen || !calls_.mayReplace(c))
            return;
    }

    enum class Result { Loaded, Unreadable, TooLarge, NotACurve } result = Result::Loaded;
    int skipped = 0;
    {
        BusyCursor busy;
        QByteArray content;
        switch (readWholeFile(path, content)) {
        case ReadResult::Unreadable: result = Result::Unreadable; break;
        case ReadResult::TooLarge: result = Result::TooLarge; break;
        case ReadResult::Read:
            if (!(c == Curve::Th ? loadThermo(path, content, skipped) : loadBlock(c, path, content, skipped)))
                result = Result::NotACurve;
            break;
        }
    }
    // Told once the work is done, so the box does not show the busy cursor.
    if (result == Result::Unreadable)
        report(keys::kom12, path);
    else if (result == Result::TooLarge)
        report(keys::CurveFileTooLarge, path);
    else if (result == Result::NotACurve)
        report(keys::kom13, path);
    else if (skipped > 0)
        report(keys::CurvePointsSkipped, QString::number(skipped));
}

void CurveFiles::showFile(Curve c, const QString& path)
{
    statusLine_.ShowCurveFile(c, path);
    session_.curve(c).Offline = true;
    CheckBox* box = c == Curve::Th ? widgets_.chb_th_off : c == Curve::B2 ? widgets_.chb_b2_off : widgets_.chb_b1_off;
    if (box)
        box->setChecked(true); // its own handler runs when the box changes state
    link_.MarkOnline(c == Curve::B2 ? 2 : 1, false);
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
    showFile(c, path);
    chartOf(c).LoadBlockCurve(d, takeRange);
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
    showFile(Curve::Th, path);
    widgets_.thermo.LoadThermoCurve(d);
    CurveState& state = session_.curve(Curve::Th);
    state.Unsaved = false;
    state.Since = UnsavedSinceReset();
    skipped = d.skipped;
    return true;
}
