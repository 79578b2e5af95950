#pragma once
// The curve files of the process charts: the to-file buttons and SaveChartData, the from-file buttons and their
// loaders. The formats are files/curve_file.h; the open/delete dialog is TfrmOtworz.
#include "core/language.h"
#include "panels/shared/curve_displays.h"
#include "panels/shared/session.h"
#include "panels/shared/status_line.h"
#include "platform/wiring.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <optional>
#include <vector>
#include <QPushButton>
#include <functional>

class CheckBox;
class Link;
class TfrmOtworz;

class CurveFiles : public QObject {
public:
    // The charts and the controls of the process panels the files work with.
    struct Widgets {
        CurveChart& block1;
        CurveChart& block2;
        CurveChart& thermo;
        CheckBox *chb_b1_off, *chb_b2_off, *chb_th_off;
        QPushButton *btn_p1_z, *btn_p1_do, *btn_p2_z, *btn_p2_do;
        QWidget* thermoProcess; // pan_t_proces: the thermometer's to-file and from-file buttons are built into it
    };
    // What the files ask of the shell and of the areas built beside them.
    struct Calls {
        // The unsaved-curve question about a curve (Yes, No), its guard up while it is on screen: true when the
        // curve may be replaced (No, or Yes and saved).
        std::function<bool(Curve)> mayReplace;
        std::function<TfrmOtworz&()> openDialog;
        // The block-1 curve was recorded under the first family (its file kind and folder follow it).
        std::function<bool()> block1FirstFamily;
        QStringList unwired() const
        {
            return UnwiredCalls("mayReplace", mayReplace, "openDialog", openDialog,
                                "block1FirstFamily", block1FirstFamily);
        }
    };

    CurveFiles(const Widgets& widgets, Session& session, Link& link, const LanguageHost& host, StatusLine& statusLine,
               Calls calls);

    // Asks for a file name and writes the chart of a kind (0 thermometer, 1 first-family block, 2 block 1 and
    // 3 block 2 of the second family); true after a complete write. The kind decides the file's family: its
    // folder, filter and extension.
    bool SaveChartData(int ChartKind);

    // A curve about to be replaced where nothing may be asked (inside a reply): written by itself into the data
    // folder of its kind as B<block>_<yyyy-MM-dd>_<HH-mm-ss> (TH_... for the thermometer) plus the kind's
    // extension, never over an existing file; its flag and stamp reset. After the reply one message names the
    // files; a curve that could not be written is kept aside and offered in the save dialog then.
    void SaveBySelf(Curve c);
    // The name SaveBySelf gives a curve saved at `when` in folder: never one that exists.
    static QString SelfSaveName(const QString& folder, const QString& stem, const QDateTime& when,
                                const QString& suffix);

    ~CurveFiles() override;

    // To-file and from-file buttons.
    void btn_p1_doClick();
    void btn_p2_doClick();
    void th_btn_p_doClick();
    void btn_p1_zClick() { LoadCurve(Curve::B1); }
    void btn_p2_zClick() { LoadCurve(Curve::B2); }
    void th_btn_p_zClick() { LoadCurve(Curve::Th); }

    // Writes a whole file or nothing (tests put failures in here).
    std::function<bool(const QString& path, const QByteArray& bytes)> writeFile;

    QPushButton *th_btn_p_z = nullptr, *th_btn_p_do = nullptr;

private:
    void LoadCurve(Curve c);
    // The file's bytes of a curve, its marks and tolerances from the chart's stored values; none when the curve
    // holds a value no curve file can hold.
    std::optional<QByteArray> curveBytes(Curve c) const;
    // The save dialog for a curve of a kind: the chosen path with the kind's extension, after the overwrite
    // question for a name the extension changed; empty when cancelled.
    QString askFileName(int kind);
    // What is told after the reply in which curves were written by themselves.
    void afterReply();
    int chartKindOf(Curve c) const;
    CurveChart& chartOf(Curve c) const;
    // Put a file's curve on its chart; false, and nothing changed, for a file that is no such curve.
    bool loadBlock(Curve c, const QString& path, const QByteArray& file, int& skipped);
    bool loadThermo(const QString& path, const QByteArray& file, int& skipped);
    void showFile(Curve c, const QString& path);
    void report(const TextKey& key, const QString& detail);
    QString text(const TextKey& k) const { return GetText(host_, k); }

    Widgets widgets_;
    Session& session_;
    StatusLine& statusLine_;
    Link& link_;
    const LanguageHost& host_;
    Calls calls_;
    // Curves written by themselves in this reply, and curves that could not be (kind and file bytes).
    QStringList savedBySelf_;
    struct Kept {
        int kind;
        QString path;
        QByteArray bytes;
    };
    std::vector<Kept> kept_;
    // Tells that a kept curve could not be written to `failedPath` and offers it for saving again.
    void offerKept(const Kept& k, const QString& failedPath);
    std::uint64_t afterReplyTask_ = 0;
};
