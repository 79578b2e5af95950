// The areas of the window, created in the order they call each other, the shell's calls that forward to them
// under the program's names, and what the shell announces to them.
#include "files/datafolder.h"
#include "panels/shell/TfrmAutowykrywanie.h"
#include "panels/shell/TfrmMain.h"
#include "panels/dialogs/TfrmPasek.h"
#include "files/TfrmOtworz.h"
#include "panels/dialogs/TfrmPass.h"
#include "panels/shell/program.h"
#include "core/TfrmKonfiguracja.h"
#include "reports/TfrmPreview.h"

// Each area is built only after the areas it is handed by reference. The lambdas stored in
// callbacks look up areas_ when they run, not when they are made, so an area may hold a call into
// an area built further down.
void TfrmMain::CreateAreas()
{
    // The Areas object exists before any lambda below can run, because every lambda reaches the
    // areas through areas_.
    areas_ = std::make_unique<Areas>();
    // The front panel's save question about a block curve is the Off-Line switches' (made after the charts).
    // Where nothing may be asked (an instrument's start inside a reply), the curve files write it by themselves.
    const auto blockCalls = [this](Curve c) {
        // The first call tells the chart whether to drop its curve: true only when the Off-Line
        // switches answer Drop. The second call saves the curve without asking.
        return CurveSaveCalls{
            [this, c] { return areas_->offline->AskBeforeDropping(c, Buttons::YesNoCancel) == offline::Outcome::Drop; },
            [this, c] { areas_->curveFiles->SaveBySelf(c); }};
    };
    Areas& a = *areas_;
    // The status bar is built first, because the link, both front panels, the Off-Line switches
    // and the curve files all take it.
    a.statusBar =
        std::make_unique<StatusBarView>(StatusBarView::Widgets{stb_status, status, statusWl, statusWyl}, session_);
    // The link gets only the pointer. The view stays owned by the areas.
    link_.attachStatus(a.statusBar.get());
    // The lambda reads program_.frmPasek each time it runs, so the progress view uses whatever
    // dialog exists at that moment.
    a.progress = std::make_unique<ProgressView>([this] { return program_.frmPasek; });
    link_.attachObserver(a.progress.get());
    // The shell's TellRead forwards to this object.
    a.replies = std::make_unique<InstrumentReplies>(dispatcher_, session_, link_);
    // These are the fields the snapshot file loads into.
    a.parameterFields.addRoot(pan_v_parametry);
    a.blockChart[0] =
        std::make_unique<ProcessChart>(ProcessChart::Kind::B1, pan_b1_proces, session_, link_, blockCalls(Curve::B1));
    a.blockChart[1] =
        std::make_unique<ProcessChart>(ProcessChart::Kind::B2, pan_b2_proces, session_, link_, blockCalls(Curve::B2));
    // The thermometer and report charts get no save calls; only the two block charts do.
    a.thermoChart = std::make_unique<ProcessChart>(ProcessChart::Kind::Th, pan_t_proces, session_, link_);
    a.reportChart = std::make_unique<ProcessChart>(ProcessChart::Kind::Report, central, session_, link_);
    // Block 1 alone has a group box. Block 2's frame is passed as null.
    a.frontPanels[0] = std::make_unique<BlockFrontPanel>(
        0, BlockFrontPanel::Widgets{pan_b1_proces, grb_v_b1, chb_b1_off}, session_, link_, *a.blockChart[0], *this,
        *a.statusBar);
    a.frontPanels[1] = std::make_unique<BlockFrontPanel>(
        1, BlockFrontPanel::Widgets{pan_b2_proces, nullptr, chb_b2_off}, session_, link_, *a.blockChart[1], *this,
        *a.statusBar);
    a.settings = std::make_unique<SettingsPanel>(pan_v_ustawienia, pan_v_serwis, session_, link_, *this);
    // This needs both front panels, so it follows them.
    a.liveBlink = std::make_unique<LiveBlink>(std::vector{a.frontPanels[0].get(), a.frontPanels[1].get()});
    // The password dialog is looked up on each call, not when the panel is made.
    a.thermometer = std::make_unique<ThermometerPanel>(pan_t_ustawienia, pan_t_proces, session_, link_,
                                                             *a.thermoChart, *this,
                                                             [this]() -> TfrmPass& { return *program_.frmPass; });
    // The data folder is worked out anew on each call from AppDir and the link's three instrument
    // types, so it follows an instrument chosen later. The service level is also read on each
    // call.
    a.snapshot = std::make_unique<SnapshotFile>(SnapshotFile::Context{
        a.parameterFields, *this,
        [this] { return GetDataFolder(AppDir, link_.typeTh(), link_.typeRk(), link_.typeR7()); },
        [this] { return session_.serviceLevelOn(); }, session_.SnapshotFileName, session_.FirmwareVersion()});
    connect(btnLaduj, &QPushButton::clicked, this, [this] { areas_->snapshot->btnLadujClick(); });
    connect(btn_u_do, &QPushButton::clicked, this, [this] { areas_->snapshot->btn_u_doClick(); });
    // This button goes through the shell's btn_u_zClick, the same path the program's name for it
    // uses.
    connect(btn_u_z, &QPushButton::clicked, this, [this] { btn_u_zClick(); });
    OfflineSwitches::Calls offlineCalls;
    offlineCalls.saveChartData = [this](int kind) { return SaveChartData(kind); };
    offlineCalls.autoPort = [this] { return program_.frmKonfiguracja->chbAutoPort->isChecked(); };
    // This reads the detection window's FoundPort at the moment of the call.
    offlineCalls.foundPort = [this] { return program_.frmAutowykrywanie->FoundPort; };
    offlineCalls.startDetection = [this] { link_.StartDetection(); };
    offlineCalls.setCaption = [this](const QString& caption) { setWindowTitle(caption); };
    offlineCalls.saveBySelf = [this](Curve c) { areas_->curveFiles->SaveBySelf(c); };
    // RequireWired gets the area's name and the list of unwired calls before the switches are
    // built.
    RequireWired("OfflineSwitches", offlineCalls.unwired());
    // The switches take the thermometer chart, both block charts, both front panels and the
    // thermometer panel, so they come after all of them.
    a.offline = std::make_unique<OfflineSwitches>(
        OfflineSwitches::Widgets{chb_th_off, chb_b1_off, chb_b2_off, a.thermoChart.get(),
                               {a.blockChart[0].get(), a.blockChart[1].get()},
                               {a.frontPanels[0].get(), a.frontPanels[1].get()}, a.thermometer.get()},
        session_, link_, *this, *a.statusBar, std::move(offlineCalls));
    // The read callback goes through btn_u_odczClick to areas_->actions. That area is built
    // further down and is only reached when the callback runs.
    a.service = std::make_unique<ServicePanel>(pan_v_serwis, session_, link_, *this, [this] { btn_u_odczClick(); });
    a.processReports = std::make_unique<ProcessReports>(
        session_, link_,
        ProcessReports::Charts{{a.blockChart[0].get(), a.blockChart[1].get()}, a.thermoChart.get(), a.reportChart.get()},
        ProcessReports::Dialogs{[this]() -> TfrmKreatorRaportu& { return *program_.frmKreatorRaportu; },
                                [this]() -> TfrmPreview& { return *program_.frmPreview; },
                                [this]() -> TfrmKonfiguracja& { return *program_.frmKonfiguracja; }},
        PanelFields({pan_t_ustawienia}), spb_p1_raport, spb_p2_raport, pan_t_proces);

    a.certificates = std::make_unique<CertificatePanels>(
        CertificatePanels::Widgets{pan_v_sprawdzenie, pan_v_kalibracja}, session_, link_, *this);
    a.parameterReports = CreateParameterReports(
        *this, ReportWidgets{pan_v_sprawdzenie, pan_v_kalibracja, pan_v_serwis, pan_t_ustawienia, spb_laduj_raport});
    // This drop question offers only Yes and No, while the charts' question also offers Cancel.
    const CurveFiles::Calls curveCalls{
        [this](Curve c) {
            return areas_->offline->AskBeforeDropping(c, Buttons::YesNo, false) == offline::Outcome::Drop;
        },
        [this]() -> TfrmOtworz& { return *program_.frmOtworz; },
        [this] { return areas_->offline->blockCurveIsFirstFamily(); }};
    RequireWired("CurveFiles", curveCalls.unwired());
    a.curveFiles = std::make_unique<CurveFiles>(
        CurveFiles::Widgets{*a.blockChart[0], *a.blockChart[1], *a.thermoChart, chb_b1_off, chb_b2_off, chb_th_off,
                          btn_p1_z, btn_p1_do, btn_p2_z, btn_p2_do, pan_t_proces},
        session_, link_, *this, *a.statusBar, curveCalls);
    // The parameter actions take the certificates, settings, service, snapshot and parameter
    // reports areas, so this area is built last of all.
    a.actions = std::make_unique<ParameterActions>(
        ParameterActions::Widgets{pan_v_sprawdzenie, pan_v_ustawienia, pan_v_kalibracja, pan_v_serwis}, session_, link_,
        *this,
        ParameterActions::Areas{*a.certificates, *a.settings, *a.service, *a.snapshot, *a.parameterReports,
                                [this] { session_.ClearPresets(); },
                                [this]() -> TfrmPasek& { return *program_.frmPasek; }});
    connect(btn_u_odcz, &QPushButton::clicked, this, [this] { btn_u_odczClick(); });
    connect(btn_u_zap, &QPushButton::clicked, this, [this] { areas_->actions->Send(); });
    connect(spb_raport, &QToolButton::clicked, this, [this] { areas_->actions->spb_raportClick(); });
}

// ChartKind is 0 for the thermometer, 1 for the first-family block, and 2 or 3 for the
// second-family blocks.
bool TfrmMain::SaveChartData(int ChartKind) { return areas_->curveFiles->SaveChartData(ChartKind); }

// Snapshot file: loads SnapshotFileName into the parameter panels.
void TfrmMain::btn_u_zClick() { areas_->snapshot->btn_u_zClick(); }

void TfrmMain::btn_us2_odczrejblClick() { areas_->service->btn_us2_odczrejblClick(); }

std::vector<Announced*> TfrmMain::listeners() const
{
    // The certificate boxes before the buzzer buttons, as the link's loss and return have always set them.
    const Areas& a = *areas_;
    // Only these four areas hear announcements, and they hear them in this order. The curve files,
    // the Off-Line switches and the charts hear none.
    return {a.certificates.get(), a.settings.get(), a.service.get(), a.thermometer.get()};
}

void TfrmMain::announce(void (Announced::*event)())
{
    // Each listener's member is called through the pointer, in listener order.
    for (Announced* a : listeners())
        (a->*event)();
}

void TfrmMain::AnnounceLinkDown()
{
    // The flag is set before the areas hear the news, so the next link up is announced once.
    linkDown_ = true;
    announce(&Announced::LinkDown);
}

void TfrmMain::AnnounceFamilyChosen(Family f, bool identified)
{
    // FamilyChosen takes arguments, so it cannot go through announce, which calls only members
    // that take none.
    for (Announced* a : listeners())
        a->FamilyChosen(f, identified);
}

// The link's news of a read goes to the areas that show those tables.
void TfrmMain::TellRead(ReadNews news) { areas_->replies->TellRead(news); }
