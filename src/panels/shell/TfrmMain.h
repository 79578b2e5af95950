#pragma once
// The main window: the shell that owns the areas. It holds the panel tree, the menus, the status bar, the
// layout rule, the instrument choice, the service login and the guard before the model's reply frame; the state
// the areas share is the Session, and the model's handlers (src/instrument) apply every reply code.
#include "core/language.h"
#include "link/link.h"
#include "panels/shell/areas.h"
#include "panels/shared/announcements.h"
#include "instrument/dispatcher.h"
#include "panels/shared/session.h"
#include "platform/controls.h"
#include "platform/timer.h"

#include <QComboBox>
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

// Unticks a radio button even when it is the checked one of its exclusive group.
void UntickRadio(QRadioButton* b);

class TfrmMain : public QMainWindow, public LinkWindow, public LanguageHost {
    Q_OBJECT
public:
    explicit TfrmMain(Program& program);
    ~TfrmMain() override;

    Program& program() { return program_; }
    Link& link() { return link_; }
    Session& session() { return session_; }
    ReplyDispatcher& dispatcher() { return dispatcher_; }
    Areas& areas() { return *areas_; }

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
    QString GetText(const TextKey& k) const { return ::GetText(static_cast<const TextSource&>(*this), k); }
    QString appDir() const override { return AppDir; }
    QString languageName() const override { return LanguageName; }
    void setLanguageName(const QString& name) override { LanguageName = name; }
    void translateAllWindows() override;
    void Jzyk1Click();
    void Informacjeoprogramie1Click();
    void mei_PytacClick();

    // ---- the link's view of the window: sending, queues, receive path, parser (TfrmMain_link.cpp)
    QString Text(const QString& section, const QString& key) override;
    bool ApplyReply(const QString& ReplyCode, const QString& Text, bool LastLine) override;
    void ReplyRecognised() override;
    void LinkCameUp() override;
    void TellRead(ReadNews news) override;

    // ---- panel switching and layout
    void FormResize();
    void btn_v_WykresClick();
    void btn_v_SprawdzenieClick();
    void btn_v_KalibracjaClick();
    void btn_v_UstawieniaClick();
    void btn_b1_serwis_Click();
    void Tematypomocy1Click();
    // The read sequence of the visible parameter panel (TfrmMain_actions.cpp).
    void btn_u_odczClick();

    // ---- the link's view of the window: watchdog, polling and port (TfrmMain_port.cpp)
    void LinkLost() override;
    void LinkLostOffline(bool th, bool rk, bool r7) override;
    void ShowOfflineChoice() override;
    void ShowDetectionWindow() override { tmrAutowykrywanie.setEnabled(true); }
    void tmrAutowykrywanieTimer();
    void sbStatusClick();
    void Komunikacja1Click();
    static QPixmap PortPicture(bool open);

    // ---- instrument choice, status bar and service login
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

    // ---- calls into the areas under the program's names (TfrmMain_areas.cpp), forwarded to the area that owns them.
    // Writes the curve of a chart kind (0 thermometer, 1 first-family block, 2 and 3 second-family blocks);
    // true when it was saved.
    bool SaveChartData(int ChartKind);
    // Loads the snapshot file into the parameter panels.
    void btn_u_zClick();
    // Reads the error register.
    void btn_us2_odczrejblClick();

    // ---- start-up values and the window's timers, for reading
    QString helpFile() const { return HelpFile; }
    bool serviceLogging() const { return ServiceLogging; }
    const Timer& showTimer() const { return timShow; }
    const Timer& detectionWindowTimer() const { return tmrAutowykrywanie; }
    // The program ends: the window's timers stop.
    void StopTimers();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildForm();
    void wirePortControls();
    // A parameter panel opened; with `loadSnapshot` the newest snapshot of the serial shown is loaded into it.
    void ShowParameterPanel(QWidget* own, QPushButton* button, bool loadSnapshot = true);
    void ChooseDevice(Family f);
    void ServiceLogin();
    void ApplyIdentification(const QString& word);
    // The shell draws the identification and what the model tells the user.
    void subscribeToModel();
    // Builds the areas into the containers of the form (TfrmMain_areas.cpp).
    void CreateAreas();
    void showServiceView(bool closedSettings);
    // The block panels and every area follow the family; identified: the instrument said it.
    void ApplyFamilyLayout(Family f, bool identified);
    // Block 1's frame is named after the block only when there are two.
    void SetBlock1Caption(Family f);
    // The device menu's tick and status panel 1 name the instrument.
    void MarkDevice(Family f);
    void TickDeviceMenu(std::optional<Family> f);
    // The captions the instrument set, put back after a translation has set the table's.
    void RestoreInstrumentCaptions();
    void resetWorkingState();
    // Every area hears what the shell announces, in the order the areas were made.
    std::vector<Announced*> listeners() const;
    void announce(void (Announced::*event)());
    void AnnounceLinkDown();
    void AnnounceFamilyChosen(Family f, bool identified);
    void EndServiceLevel();

    Program& program_;
    Link link_;
    Session session_{link_};
    ReplyDispatcher dispatcher_;
    std::unique_ptr<Areas> areas_; // TfrmMain_areas.cpp
    // Link up is announced once after the link was down.
    bool linkDown_ = false;

    // ---- values owned by start-up
    QString AppDir;
    QString LanguageName;
    bool ServiceLogging = false;
    QString HelpFile;

    // ---- timers of the window
    Timer timShow{"timShow", 200};
    Timer tmrAutowykrywanie{"tmrAutowykrywanie", 50};

    // ---- components (named as in the form; others reach them by name)
    QMenuBar* MainMenu1 = nullptr;
    QMenu *Plik1 = nullptr, *Ustawienia1 = nullptr, *Pomoc1 = nullptr;
    QAction *Zakocz1 = nullptr, *Komunikacja1 = nullptr, *Jzyk1 = nullptr, *mei_Pytac = nullptr;
    QAction *Tematypomocy1 = nullptr, *Informacjeoprogramie1 = nullptr;
    QMenu* pom_urzadzenia = nullptr;
    QAction *mei_thermo = nullptr, *mei_dralo = nullptr, *mei_r7 = nullptr;

    QWidget* central = nullptr;
    QWidget *pan_thermo = nullptr, *pan_t_proces = nullptr, *pan_t_ustawienia = nullptr;
    QPushButton* Button1 = nullptr;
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
    QWidget* panOffline = nullptr;
    QLabel* labOffline = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    StatusBar* stb_status = nullptr;
    CheckBox *chb_th_off = nullptr, *chb_b1_off = nullptr, *chb_b2_off = nullptr;
    QGroupBox* grb_v_b1 = nullptr;
    QToolButton* SpeedButton16 = nullptr;
    QToolButton* SpeedButton15 = nullptr; // the port button of the service panel
    QLabel *status = nullptr, *statusWl = nullptr, *statusWyl = nullptr; // port picture: shown, open, closed
};
