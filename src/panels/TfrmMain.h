#pragma once
// The main window. One class with many handlers, split by area over several files;
// each area's file owns the state that area defines.
#include "core/install_settings.h"
#include "link/link.h"
#include "platform/controls.h"
#include "platform/timer.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <array>

class Program;

class TfrmMain : public QMainWindow, public LinkWindow {
    Q_OBJECT
public:
    explicit TfrmMain(Program& program);
    ~TfrmMain() override;

    Program& program() { return program_; }
    Link& link() { return link_; }

    // ---- life of the program
    void FormCreate();
    void FormShow();
    void timShowTimer();
    void FormClose();
    // The close question; true lets the close go ahead.
    bool FormCloseQuery();
    void Zakocz1Click();
    void FormKeyPress(QChar&) {}

    // ---- translation
    void Translate();

    // Appends a piece to the traffic log of the current minute.
    void AppendTrafficLog(const QString& piece);

    // ---- calls into areas that fill in later; each exists by name now.
    void SetBlockEditMode(QGroupBox* box, bool on);

    // ---- values owned by start-up
    QString AppDir;
    QString LanguageName;
    bool ServiceLogging = false;
    QString HelpFile;

    // ---- service level
    bool ServiceLevelLimited = false;
    bool ServiceLevelFull = false;
    InstallSettings install;
    QString ThermoAccessCode;
    bool ThermoProductionReport = false;
    QString DeviceCaption = "TEVRALUX";

    // ---- off-line switches and unsaved curves
    bool SaveQuestionOpenB1 = false, SaveQuestionOpenB2 = false, SaveQuestionOpenTh = false;
    bool OfflineTh = false, OfflineB1 = false, OfflineB2 = false;
    bool UnsavedCurveTh = false, UnsavedCurveB1 = false, UnsavedCurveB2 = false;
    bool UnsavedThermoSettings = false;
    QDateTime UnsavedSinceTh, UnsavedSinceB1, UnsavedSinceB2;
    bool CurveSaveDialogOpen = false;

    // ---- user settings table: 16 rows of temperature and time
    std::array<std::array<QString, 2>, 16> TT{};
    bool AcceptBuzzerReply = true;

    // ---- polling
    int PollSlot = 1;
    QString PollSlotTime;

    // ---- charts
    std::array<int, 6> ViewModes{}; // X and Y mode of block 1, block 2 and the thermometer chart
    double ToleranceLowB1 = -1, ToleranceHighB1 = -1, StartMarkB1 = -1, EndMarkB1 = -1;
    double ToleranceLowB2 = -1, ToleranceHighB2 = -1, StartMarkB2 = -1, EndMarkB2 = -1;
    double StartMarkTh = -1, EndMarkTh = -1;
    std::array<double, 2> MarkSlot1Th{-1, -1}, MarkSlot2Th{-1, -1}, MarkedRangeTh{-1, -1};
    QTime CurveStartB1, CurveStartB2, CurveStartTh, CurveEndTh, SampleClockB1, SampleClockB2;
    int PlannedSamplesB1 = -1, PlannedSamplesB2 = -1;
    bool ProcessClockPendingB1 = true, ProcessClockPendingB2 = true;
    bool MarkedRangeOpenTh = false;
    // Thermometer chart axes: bottom range, left range, bottom step.
    double thBottomMin = 0, thBottomMax = 720, thLeftMin = -50, thLeftMax = 200;
    QTime thBottomStep{0, 0, 5};

    // ---- point-list scan flags
    bool TestValueSeenB1 = false, TestDateSeenB1 = false, TestValueSeenB2 = false, TestDateSeenB2 = false;
    bool UserCalValueSeenB1 = false, UserCalDateSeenB1 = false, UserCalValueSeenB2 = false, UserCalDateSeenB2 = false;

    // ---- front panels
    int BlockStateB1 = 0, BlockStateB2 = 0;
    QString LastTempB1, LastTimeB1, LastTempB2, LastTimeB2;

    // ---- timers of the window
    Timer timShow{"timShow", 200};
    Timer tmrAutowykrywanie{"tmrAutowykrywanie", 50};

    // ---- components (named as in the form; reachable by name too)
    QMenuBar* MainMenu1 = nullptr;
    QMenu *Plik1 = nullptr, *Ustawienia1 = nullptr, *Pomoc1 = nullptr;
    QAction *Zakocz1 = nullptr, *Komunikacja1 = nullptr, *Jzyk1 = nullptr, *mei_Pytac = nullptr;
    QAction *Tematypomocy1 = nullptr, *Informacjeoprogramie1 = nullptr;
    QMenu* pom_urzadzenia = nullptr;
    QAction *mei_thermo = nullptr, *mei_dralo = nullptr, *mei_r7 = nullptr;

    QWidget* central = nullptr;
    QWidget *pan_thermo = nullptr, *pan_t_proces = nullptr, *pan_t_ustawienia = nullptr;
    QPushButton* Button1 = nullptr;
    QComboBox* th_cob_precyzja = nullptr;
    QWidget *pan_dralo = nullptr, *pan_v_guziki = nullptr, *pan_v_proces = nullptr, *pan_v_parametry = nullptr;
    QWidget *pan_v_raport = nullptr;
    QPushButton *btn_v_Wykres = nullptr, *btn_v_Sprawdzenie = nullptr, *btn_v_Kalibracja = nullptr,
                *btn_v_Ustawienia = nullptr, *btn_b1_serwis_ = nullptr;
    QWidget *pan_b1_proces = nullptr, *pan_b2_proces = nullptr;
    QToolButton *spb_p1_raport = nullptr, *spb_p2_raport = nullptr;
    QPushButton *btn_p1_z = nullptr, *btn_p1_do = nullptr, *btn_p2_z = nullptr, *btn_p2_do = nullptr;
    QWidget *pan_v_sprawdzenie = nullptr, *pan_v_kalibracja = nullptr, *pan_v_ustawienia = nullptr,
            *pan_v_serwis = nullptr;
    QToolButton *spb_raport = nullptr, *spb_laduj_raport = nullptr;
    QPushButton *btnLaduj = nullptr, *btn_u_zap = nullptr, *btn_u_odcz = nullptr, *btn_u_do = nullptr,
                *btn_u_z = nullptr;
    QGroupBox *grbKaLewy = nullptr, *grbKaPrawy = nullptr, *grbSpLewy = nullptr, *grbSpPrawy = nullptr;
    CheckBox *chb_b1_kal = nullptr, *chb_b2_kal = nullptr, *chb_b1_spr = nullptr, *chb_b2_spr = nullptr;
    QRadioButton *rbt_u_buzer_wl = nullptr, *rbt_u_buzer_wyl = nullptr;
    QWidget* panOffline = nullptr;
    QLabel* labOffline = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    StatusBar* stb_status = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildForm();
    void resetWorkingState();

    Program& program_;
    Link link_;
};
