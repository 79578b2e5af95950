// The main window's form data: the panel tree with its names and start states.
#include "panels/shell/TfrmMain.h"

namespace {
// Every panel of the tree comes from here: named for lookup, aligned by setAlign, and visible
// unless the caller passes false; the defaults fill the parent's client area.
QWidget* panel(QWidget* parent, const QString& name, Align a = Align::Client, bool visible = true)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    // A panel paints its own background, so one raised over another hides it.
    p->setAutoFillBackground(true);
    p->setVisible(visible);
    setAlign(p, a);
    return p;
}
} // namespace

// A checked auto-exclusive radio button ignores setChecked(false), so exclusivity is lifted for
// the untick and then put back as it was; ChooseDevice's refusal and ShowOfflineChoice rely on
// this to leave all three choices clear.
void UntickRadio(QRadioButton* b)
{
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(exclusive);
}

// The tree starts with no instrument: the thermometer, heating-block and off-line choice panels
// are hidden, and the Off-Line boxes are ticked.
void TfrmMain::buildForm()
{
    setObjectName("frmMain");
    setWindowTitle("TEVRALUX");
    // FormResize never shrinks anything because of this minimum.
    setMinimumSize(800, 600);
    resize(800, 600);

    // Menu
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    setMenuBar(MainMenu1);
    Plik1 = MainMenu1->addMenu("Plik");
    Plik1->setObjectName("Plik1");
    Zakocz1 = Plik1->addAction("Zakończ");
    Zakocz1->setObjectName("Zakocz1");
    Ustawienia1 = MainMenu1->addMenu("Ustawienia");
    Ustawienia1->setObjectName("Ustawienia1");
    Komunikacja1 = Ustawienia1->addAction("Komunikacja");
    Komunikacja1->setObjectName("Komunikacja1");
    Jzyk1 = Ustawienia1->addAction("Język");
    Jzyk1->setObjectName("Jzyk1");
    mei_Pytac = Ustawienia1->addAction("Konfiguracja");
    mei_Pytac->setObjectName("mei_Pytac");
    Pomoc1 = MainMenu1->addMenu("Pomoc");
    Pomoc1->setObjectName("Pomoc1");
    Tematypomocy1 = Pomoc1->addAction("Tematy pomocy");
    Tematypomocy1->setObjectName("Tematypomocy1");
    Informacjeoprogramie1 = Pomoc1->addAction("Informacje o programie");
    Informacjeoprogramie1->setObjectName("Informacjeoprogramie1");
    connect(Zakocz1, &QAction::triggered, this, [this] { Zakocz1Click(); });
    connect(Tematypomocy1, &QAction::triggered, this, [this] { Tematypomocy1Click(); });
    connect(Jzyk1, &QAction::triggered, this, [this] { Jzyk1Click(); });
    connect(mei_Pytac, &QAction::triggered, this, [this] { mei_PytacClick(); });
    connect(Informacjeoprogramie1, &QAction::triggered, this, [this] { Informacjeoprogramie1Click(); });

    // Device popup menu
    pom_urzadzenia = new QMenu(this);
    pom_urzadzenia->setObjectName("pom_urzadzenia");
    mei_thermo = pom_urzadzenia->addAction("Q-Lin");
    mei_thermo->setObjectName("mei_thermo");
    mei_dralo = pom_urzadzenia->addAction("RK/ RK5/ RLK ");
    mei_dralo->setObjectName("mei_dralo");
    mei_r7 = pom_urzadzenia->addAction("R7 / R8");
    mei_r7->setObjectName("mei_r7");
    // Each item is checkable so TickDeviceMenu can tick the current family. Qt toggles a checkable
    // action on its own when it is triggered, which is why a refused ChooseDevice ticks the menu
    // again from the family it had.
    for (QAction* a : {mei_thermo, mei_dralo, mei_r7})
        a->setCheckable(true);

    central = new QWidget(this);
    central->setObjectName("central");
    setCentralWidget(central);

    // Status bar: 8 numbered panels
    stb_status = new StatusBar(central);
    stb_status->setObjectName("stb_status");
    stb_status->setPanelCount(8);
    // stb_statusMouseDown hit-tests against the current widths. With these, X below 30 (the "OFF"
    // panel) starts detection or the watchdog, X from 30 to 180 opens the device popup, and X from
    // 210 to 260 opens the service login.
    const int widths[8] = {30, 150, 30, 50, 30, 50, 300, 50};
    for (int i = 0; i < 8; ++i)
        stb_status->setPanelWidth(i, widths[i]);
    stb_status->setPanelText(0, "OFF");
    // MarkDevice replaces this text with the chosen family's name.
    stb_status->setPanelText(1, "brak urządzenia");
    setAlign(stb_status, Align::Bottom);

    // Thermometer
    pan_thermo = panel(central, "pan_thermo", Align::Client, false);
    pan_t_proces = panel(pan_thermo, "pan_t_proces", Align::Client, false);
    pan_t_ustawienia = panel(pan_thermo, "pan_t_ustawienia", Align::Client, false);
    Button1 = makeControl<QPushButton>(pan_t_ustawienia, "Button1", 760, 4, 25, 25, "X");

    // Heating blocks
    pan_dralo = panel(central, "pan_dralo", Align::Client, false);
    pan_v_guziki = panel(pan_dralo, "pan_v_guziki", Align::Top);
    pan_v_guziki->resize(pan_v_guziki->width(), 41);
    // FormResize spaces these four 180-wide buttons with five equal gaps. For a row 800 wide, the
    // gap is round((800 - 720) / 5) = 16, giving x = 16, 212, 408, 604.
    btn_v_Wykres = makeControl<QPushButton>(pan_v_guziki, "btn_v_Wykres", 8, 8, 180, 25);
    btn_v_Sprawdzenie = makeControl<QPushButton>(pan_v_guziki, "btn_v_Sprawdzenie", 204, 8, 180, 25);
    btn_v_Kalibracja = makeControl<QPushButton>(pan_v_guziki, "btn_v_Kalibracja", 400, 8, 180, 25);
    btn_v_Ustawienia = makeControl<QPushButton>(pan_v_guziki, "btn_v_Ustawienia", 596, 8, 180, 25);
    btn_b1_serwis_ = makeControl<QPushButton>(pan_v_guziki, "btn_b1_serwis_", 0, 0, 10, 10);
    btn_b1_serwis_->hide();
    setAlign(pan_v_guziki, Align::Top);

    pan_v_proces = panel(pan_dralo, "pan_v_proces", Align::Client, false);
    // FormResize sets the widths: width - 16 for one block, or about half each for R7. For an
    // 800-wide window, both blocks are 392 wide and block 2 moves to x = 392.
    pan_b1_proces = makeControl<QWidget>(pan_v_proces, "pan_b1_proces", 4, 0, 784, 480);
    pan_b2_proces = makeControl<QWidget>(pan_v_proces, "pan_b2_proces", 400, 0, 392, 480);
    // FormResize moves these to the block's width - 67. With a block 784 wide that is 717, the
    // same as the form value, and 392 - 67 = 325 matches block 2's buttons.
    spb_p1_raport = makeControl<QToolButton>(pan_b1_proces, "spb_p1_raport", 717, 8, 60, 25);
    btn_p1_z = makeControl<QPushButton>(pan_b1_proces, "btn_p1_z", 717, 40, 60, 25);
    btn_p1_do = makeControl<QPushButton>(pan_b1_proces, "btn_p1_do", 717, 72, 60, 25);
    spb_p2_raport = makeControl<QToolButton>(pan_b2_proces, "spb_p2_raport", 325, 8, 60, 25);
    btn_p2_z = makeControl<QPushButton>(pan_b2_proces, "btn_p2_z", 325, 40, 60, 25);
    btn_p2_do = makeControl<QPushButton>(pan_b2_proces, "btn_p2_do", 325, 72, 60, 25);

    pan_v_parametry = panel(pan_dralo, "pan_v_parametry", Align::Client, false);
    pan_v_sprawdzenie = panel(pan_v_parametry, "pan_v_sprawdzenie");
    pan_v_kalibracja = panel(pan_v_parametry, "pan_v_kalibracja");
    pan_v_ustawienia = panel(pan_v_parametry, "pan_v_ustawienia");
    pan_v_serwis = panel(pan_v_parametry, "pan_v_serwis", Align::Client, false); // shown by the login only
    // ShowParameterPanel sets this button's caption to Send or Report and shows it. The service
    // login raises it and btnLaduj over the panels.
    spb_raport = makeControl<QToolButton>(pan_v_parametry, "spb_raport", 600, 440, 90, 25);
    spb_laduj_raport = makeControl<QToolButton>(pan_v_parametry, "spb_laduj_raport", 500, 440, 90, 25);
    btnLaduj = makeControl<QPushButton>(pan_v_parametry, "btnLaduj", 400, 440, 90, 25, ">");
    btn_u_zap = makeControl<QPushButton>(pan_v_parametry, "btn_u_zap", 0, 0, 10, 10);
    btn_u_odcz = makeControl<QPushButton>(pan_v_parametry, "btn_u_odcz", 0, 0, 10, 10);
    btn_u_do = makeControl<QPushButton>(pan_v_parametry, "btn_u_do", 0, 0, 10, 10, "Zapisz do pliku");
    btn_u_z = makeControl<QPushButton>(pan_v_parametry, "btn_u_z", 0, 0, 10, 10, "Odczytaj z pliku");
    // These stay hidden. ShowParameterPanel and btn_b1_serwis_Click enable them, and
    // btn_b1_serwis_Click runs btn_u_odcz's handler directly.
    for (QWidget* w : {static_cast<QWidget*>(btn_u_zap), static_cast<QWidget*>(btn_u_odcz),
                       static_cast<QWidget*>(btn_u_do), static_cast<QWidget*>(btn_u_z)})
        w->hide();
    pan_v_raport = panel(pan_dralo, "pan_v_raport", Align::Client, false);

    // Off-Line boxes and the block-1 frame
    chb_th_off = makeControl<CheckBox>(pan_t_proces, "chb_th_off", 120, 8, 100, 17, "Off-Line");
    chb_b1_off = makeControl<CheckBox>(pan_b1_proces, "chb_b1_off", 8, 8, 100, 17, "Off-Line");
    chb_b2_off = makeControl<CheckBox>(pan_b2_proces, "chb_b2_off", 8, 8, 100, 17, "Off-Line");
    // Ticked in the form: off-line until the first identification unticks them.
    for (CheckBox* c : {chb_th_off, chb_b1_off, chb_b2_off})
        c->setChecked(true);
    // SetBlock1Caption gives this frame a title only for R7 and leaves it blank for the one-block
    // family.
    grb_v_b1 = makeControl<QGroupBox>(pan_b1_proces, "grb_v_b1", 8, 30, 300, 200);
    SpeedButton16 = makeControl<QToolButton>(pan_v_serwis, "SpeedButton16", 760, 4, 25, 25);
    SpeedButton16->setText("X");

    // Device choice
    panOffline = makeControl<QWidget>(central, "panOffline", 250, 150, 300, 150);
    panOffline->hide();
    labOffline = makeControl<QLabel>(panOffline, "labOffline", 8, 8, 284, 20);
    // Each button ticks its menu item and then runs the same ChooseDevice path as the popup.
    RadioButton1 = makeControl<QRadioButton>(panOffline, "RadioButton1", 24, 40, 250, 20, "Q-Lin");
    RadioButton2 = makeControl<QRadioButton>(panOffline, "RadioButton2", 24, 70, 250, 20, "RK/ RK5/ RLK ");
    RadioButton3 = makeControl<QRadioButton>(panOffline, "RadioButton3", 24, 100, 250, 20, "R7 / R8");

    // Port button and port picture of the service panel
    SpeedButton15 = makeControl<QToolButton>(pan_v_serwis, "SpeedButton15", 8, 440, 25, 25);
    status = makeControl<QLabel>(pan_v_serwis, "status", 40, 444, 16, 16);
    statusWl = makeControl<QLabel>(pan_v_serwis, "statusWl", 0, 0, 16, 16);
    statusWyl = makeControl<QLabel>(pan_v_serwis, "statusWyl", 0, 0, 16, 16);
    // statusWl and statusWyl stay hidden and only hold the two pictures from PortPicture, green
    // for open and red for closed. The visible label starts with the closed one.
    statusWl->setPixmap(PortPicture(true));
    statusWyl->setPixmap(PortPicture(false));
    statusWl->hide();
    statusWyl->hide();
    status->setPixmap(statusWyl->pixmap());

    // Hidden timers are ours, not widgets; they are reached through the window.
    timShow.OnTimer = [this] { timShowTimer(); };
    // Only the click's X is passed on, since the status bar's panels are laid out side by side.
    stb_status->OnMouseDown = [this](int x, int) { stb_statusMouseDown(x); };
    connect(mei_thermo, &QAction::triggered, this, [this] { mei_thermoClick(); });
    connect(mei_dralo, &QAction::triggered, this, [this] { mei_draloClick(); });
    connect(mei_r7, &QAction::triggered, this, [this] { mei_r7Click(); });
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { SpeedButton16Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // This must come after Komunikacja1 and SpeedButton15 exist, because it connects their
    // signals. It also sets the autodetection timer's handler.
    wirePortControls();
    connect(btn_v_Wykres, &QPushButton::clicked, this, [this] { btn_v_WykresClick(); });
    connect(btn_v_Sprawdzenie, &QPushButton::clicked, this, [this] { btn_v_SprawdzenieClick(); });
    connect(btn_v_Kalibracja, &QPushButton::clicked, this, [this] { btn_v_KalibracjaClick(); });
    connect(btn_v_Ustawienia, &QPushButton::clicked, this, [this] { btn_v_UstawieniaClick(); });
}
