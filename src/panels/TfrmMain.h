#pragma once
// The main window. One class with many handlers, split by area over several files;
// each area's file owns the state that area defines.
#include "core/install_settings.h"
#include "core/language.h"
#include "link/link.h"
#include "platform/controls.h"
#include "platform/timer.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <array>

class Program;

class TfrmMain : public QMainWindow, public LinkWindow, public LanguageHost {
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

    // ---- translation (TfrmMain_translate.cpp)
    void Translate();
    // The text of a key of the language in use, read anew from the language file.
    QString GetText(const QString& section, const QString& key) const override;
    QString appDir() const override { return AppDir; }
    QString languageName() const override { return LanguageName; }
    void setLanguageName(const QString& name) override { LanguageName = name; }
    void translateAllWindows() override;
    void Jzyk1Click();
    void Informacjeoprogramie1Click();
    void mei_PytacClick();
    // Block instrument state the translation shows again (written by the reply dispatcher).
    QString InstrumentSerial, FirmwareVersion;
    bool ErrorRegisterEmpty = false;

    // ---- the link's view of the window: sending, queues, receive path, parser (TfrmMain_link.cpp)
    QString Text(const QString& section, const QString& key) override;
    bool ApplyReply(const QString& ReplyCode, const QString& Text, bool LastLine) override;
    QString StatusText(int panel) override;
    void SetStatusText(int panel, const QString& text) override;
    void ReplyRecognised() override;
    void PointListLeftBlock1(bool testPoints) override;
    void ClearTemperatureTableViews() override;
    bool ProgressVisible() override;
    int ProgressMax() override;
    void SetProgressMax(int max) override;
    void SetProgressLabel(const QString& text) override;
    void StepProgress() override;
    void CloseProgress() override;
    void CloseProgressFailed() override;

    // ---- panel switching and layout
    void FormResize();
    void btn_v_WykresClick();
    void btn_v_SprawdzenieClick();
    void btn_v_KalibracjaClick();
    void btn_v_UstawieniaClick();
    void btn_b1_serwis_Click();
    void Tematypomocy1Click();
    // The newest snapshot file of the serial number in the service panel; empty when none.
    QString NewestSnapshotFile();
    QString SnapshotFileName;
    // Filled by later areas: load the snapshot, read the panel's data, read the error register.
    void btn_u_zClick();
    void btn_u_odczClick();
    void btn_us2_odczrejblClick();

    // ---- the link's view of the window: watchdog, polling and port (TfrmMain_port.cpp)
    void LinkLost() override;
    void LinkLostOffline(bool th, bool rk, bool r7) override;
    void ShowOfflineChoice() override;
    void ShowPortState(bool open) override;
    void tmrAutowykrywanieTimer();
    void sbStatusClick();
    void Komunikacja1Click();
    // Certificate editing off: the check and calibration boxes, their tick boxes, the buzzer buttons.
    void CertificateEditingOff();
    static QPixmap PortPicture(bool open);

    // ---- instrument choice, status bar and service login
    enum class Family { Th, Rk, R7 };
    // The instrument's name in status panel 1 and the window caption of a family.
    static QString DeviceName(Family f);
    static QString DeviceCaptionOf(Family f) { return "TEVRALUX " + DeviceName(f); }
    void stb_statusMouseDown(int X);
    void mei_thermoClick();
    void mei_draloClick();
    void mei_r7Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void SpeedButton16Click();
    void Button1Click();
    // True while no instrument is live (the chosen type's Off-Line boxes ticked, or no type).
    bool NothingLive() const;
    // The unsaved-curve question; returns the answer (Cancel counts as No for the callers that say so).
    int AskSaveCurve(bool& questionOpen, const QString& text);
    // Writes the curve of a chart kind (0 thermometer, 1 first-family block, 2 and 3 second-family blocks);
    // true when it was saved.
    bool SaveChartData(int ChartKind);

    // ---- the reply dispatcher
    void th_btn_odczytClick();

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
    QLineEdit* edi_b2_us_sn = nullptr;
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
    CheckBox *chb_th_off = nullptr, *chb_b1_off = nullptr, *chb_b2_off = nullptr;
    std::array<QPushButton*, 8> btnCopy{}; // btn1 .. btn8: move buttons between the blocks' certificate halves
    QGroupBox* grb_v_b1 = nullptr;
    QLineEdit *th_edi_sn = nullptr, *th_edi_v = nullptr;
    QToolButton* SpeedButton16 = nullptr;
    QToolButton* SpeedButton15 = nullptr; // the port button of the service panel
    QLabel *status = nullptr, *statusWl = nullptr, *statusWyl = nullptr; // port picture: shown, open, closed

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildForm();
    void wirePortControls();
    void ShowParameterPanel(QWidget* own, QPushButton* button);
    void ChooseDevice(Family f);
    void ServiceLogin();
    void ApplyIdentification(const QString& word);
    void ApplyNotDone();
    void ApplyGroupCase(const QString& ReplyCode, const QString& Text, bool LastLine);
    // Asks before a curve with unsaved data is dropped; false when that question is already on screen.
    bool AskBeforeDroppingCurve(bool& unsaved, bool& questionOpen, QDateTime& since, const QString& text, int kind);
    std::vector<QWidget*> block2ServiceFields() const;
    void showServiceView(bool closedSettings);
    void ApplyFamilyLayout(Family f);
    // The device menu's tick and status panel 1 name the instrument.
    void MarkDevice(Family f);
    void resetWorkingState();

    Program& program_;
    Link link_;
};
