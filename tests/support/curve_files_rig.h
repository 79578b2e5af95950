#pragma once
// The curve files' area on its own, for its tests and its benchmark: the three process charts, their Off-Line
// boxes and buttons, the open/delete dialog, virtual time, scripted answers and a program folder of its own.
// Texts show their keys; `askSave` answers the save question, which the rig acts on as the Off-Line
// switches do in the program: No lets the curve go, Yes saves it and lets it go only when saved.
#include "files/TfrmOtworz.h"
#include "link/link.h"
#include "panels/offline/CurveFiles.h"
#include "panels/process/ProcessChart.h"
#include "panels/shared/session.h"
#include "platform/controls.h"
#include "platform/scheduler.h"
#include "support/scripted_ui.h"
#include "support/key_texts.h"
#include "support/status_line_record.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <optional>
#include "support/link_probe.h"

struct CurveFilesRig {
    QTemporaryDir tmp{QDir::tempPath() + "/tevralux-curves-XXXXXX"};
    QString appDir = tmp.path() + "/";
    VirtualScheduler sched;
    SchedulerScope schedScope{sched};
    ScriptedUi ui;
    UiScope uiScope{ui};
    Link link;
    Session session{link};
    KeyTexts texts{appDir};
    QWidget b1Panel, b2Panel, thPanel;
    ProcessChart b1{ProcessChart::Kind::B1, &b1Panel, session, link};
    ProcessChart b2{ProcessChart::Kind::B2, &b2Panel, session, link};
    ProcessChart th{ProcessChart::Kind::Th, &thPanel, session, link};
    CheckBox chb_b1_off{&b1Panel}, chb_b2_off{&b2Panel}, chb_th_off{&thPanel};
    QPushButton btn_p1_z{&b1Panel}, btn_p1_do{&b1Panel}, btn_p2_z{&b2Panel}, btn_p2_do{&b2Panel};
    TfrmOtworz otworz{texts};
    StatusLineRecord statusLine{session};
    std::map<Curve, QString>& status = statusLine.curveFile;
    std::function<int(Curve)> askSave;
    // The family block 1's curve was recorded under; unset: the family in use.
    std::optional<bool> block1FirstFamily;
    CurveFiles files{CurveFiles::Widgets{b1, b2, th, &chb_b1_off, &chb_b2_off, &chb_th_off, &btn_p1_z, &btn_p1_do,
                                       &btn_p2_z, &btn_p2_do, &thPanel},
                     session, link, texts, statusLine,
                     CurveFiles::Calls{[this](Curve c) { return mayReplace(c); },
                                       [this]() -> TfrmOtworz& { return otworz; },
                                       [this] { return block1FirstFamily.value_or(link.typeRk()); }}};

    bool mayReplace(Curve c)
    {
        const int answer = askSave ? askSave(c) : int(mrCancel);
        if (answer == mrNo)
            return true;
        const bool first = block1FirstFamily.value_or(link.typeRk());
        return answer == mrYes && files.SaveChartData(c == Curve::Th ? 0 : c == Curve::B2 ? 3 : first ? 1 : 2);
    }

    void family(bool th, bool rk, bool r7)
    {
        probe(link).TypeTh = th;
        probe(link).TypeRk = rk;
        probe(link).TypeR7 = r7;
    }
    // The user picks a file in the open/delete dialog (by its path, as more files would give it).
    void pickFile(const QString& path)
    {
        ui.answer(mrOk, [path](const ScriptedUi::Call&, Form* f) {
            auto* d = static_cast<TfrmOtworz*>(f);
            d->FileName = path;
            d->setModalResult(mrOk);
        });
    }
    // The user names the file in the save dialog; `whileOpen` runs while it is on screen.
    void name(const QString& path, std::function<void()> whileOpen = {})
    {
        ui.script.push_back(ScriptedUi::Answer{mrOk, path, [whileOpen](const ScriptedUi::Call&, Form*) {
                                                   if (whileOpen)
                                                       whileOpen();
                                               }});
    }
};
