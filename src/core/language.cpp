/*
 * Supplies the program's texts in the chosen language and puts them on its windows. Texts come
 * from <language>.lng in the program folder, parsed again only when its content changes, with
 * built-in English and then MissingText as fallbacks. A static table maps each section and key to
 * a window, a control found by object name and a target (caption, hint, column title or memo
 * line); TranslateWindow applies one window's rows through the setters. LoadToolkitTranslation
 * keeps Qt's own catalogue matched to the language.
 */
#include "core/language.h"
#include "core/utils.h"
#include "platform/inifile.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>
#include <memory>

TextSource::~TextSource() = default;

// "Polski" and "English" match without regard to case or surrounding blanks; any other name goes
// to QLocale, so "de" gives "de_DE", and a name it cannot read gives an empty text.
QString LanguageLocale(const QString& languageName)
{
    const QString name = languageName.trimmed().toLower();
    if (name == QLatin1String("polski"))
        return QStringLiteral("pl");
    if (name == QLatin1String("english"))
        return QStringLiteral("en");
    // QLocale turns any text it cannot read into the C locale.
    const QLocale l(languageName);
    return l.language() == QLocale::C ? QString() : l.name();
}

// Keeps at most one translator from here installed. Asking again for the language last loaded
// returns true at once; any other request first removes and deletes the installed one, so English,
// an unknown name or a catalogue that fails to load leave none installed and return false.
bool LoadToolkitTranslation(const QString& languageName)
{
    // Set only after a load succeeds, so a language that failed is tried again on its next
    // request.
    static QTranslator* installed = nullptr;
    static QString installedFor;
    if (!QCoreApplication::instance())
        return false;
    if (installed && installedFor == languageName)
        return true;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QString locale = LanguageLocale(languageName);
    if (locale.isEmpty() || locale.startsWith(QLatin1String("en")))
        return false; // Qt's own texts are English
    // Parented to the application, so one never replaced is freed with it.
    auto* t = new QTranslator(QCoreApplication::instance());
    // "qt" is the catalogue that pulls in the others (qtbase: buttons and dialogs).
    if (!t->load(QLocale(locale), QStringLiteral("qt"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    installedFor = languageName;
    return true;
}

void TextSource::TranslateForm(QWidget& form) const { TranslateWindow(form, *this); }

// Searches the added texts, comparing section and key without regard to case; an empty result
// means the key has no built-in English.
QString BuiltInText(const TextKey& k)
{
    struct Added {
        TextKey key;
        const char* english;
    };
// Each entry of TEVRALUX_ADDED_TEXT_KEYS becomes an Added pairing its keys constant with its
// English text; its section and key arguments are not used here.
#define TEVRALUX_ADDED_TEXT(name, section, key, english) Added{keys::name, english},
    static const Added added[] = {TEVRALUX_ADDED_TEXT_KEYS(TEVRALUX_ADDED_TEXT)};
#undef TEVRALUX_ADDED_TEXT
    for (const Added& a : added)
        if (a.key.section.compare(k.section, Qt::CaseInsensitive) == 0
            && a.key.key.compare(k.key, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(a.english);
    return {};
}

namespace {

// The language file as last parsed. Every look-up still reads the file; only while its bytes stay the same is
// the parse reused (a translation looks up a thousand keys). Null when the file cannot be opened.
const IniFile* parsedLanguageFile(const QString& path)
{
    // One entry shared by every look-up: the path and bytes last parsed, and their parse.
    static struct {
        QString path;
        QByteArray bytes;
        std::unique_ptr<IniFile> ini;
    } last;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    QByteArray bytes = f.readAll();
    // The whole content is the cache key, so an edit to the file takes effect on the next look-up;
    // a different path also reparses.
    if (!last.ini || last.path != path || last.bytes != bytes) {
        last.ini = std::make_unique<IniFile>(path);
        last.path = path;
        last.bytes = std::move(bytes);
    }
    // A parse the reader found unreadable stays cached too, and each look-up of the same bytes
    // then gives null.
    return last.ini->readable() ? last.ini.get() : nullptr;
}

} // namespace

// The fallback is the key's built-in English, else MissingText. When the file parses, a blank
// section or key gives an empty text rather than the fallback; when it cannot be opened,
// ReadIniStrings is asked with the same fallback.
QString GetText(const QString& appDir, const QString& languageName, const QString& section, const QString& key)
{
    const QString path = appDir + languageName + ".lng";
    const QString builtIn = BuiltInText({section, key});
    const QString fallback = builtIn.isEmpty() ? MissingText : builtIn;
    QString value;
    if (const IniFile* ini = parsedLanguageFile(path)) {
        if (!section.trimmed().isEmpty() && !key.trimmed().isEmpty())
            value = ini->readString(section, key, fallback);
    } else {
        // A missing file gives the fallback; one that cannot be read is reported by the reader.
        QStringList values{QString()};
        ReadIniStrings(path, {section}, {key}, values, {fallback});
        value = values.value(0);
    }
    // The ini reader has dropped the blanks around the value; blanks before a "#" stay part of the text.
    const qsizetype hash = value.indexOf('#');
    // Everything from the first "#" is cut, fallback included: "Open  # menu" gives "Open  ", so
    // no text can carry a "#" of its own.
    return hash >= 0 ? value.left(hash) : value;
}

// ---------------------------------------------------------------------------------------------------------
// The table

namespace {

// in() and sec() set the window and section stamped on every row added after them until changed;
// each adder returns the builder so calls chain.
struct TableBuilder {
    std::vector<TranslationRow> rows;
    QString window;
    QString section;

    TableBuilder& in(const QString& w) { window = w; return *this; }
    TableBuilder& sec(const QString& s) { section = s; return *this; }
    // Captions: pairs of key and control.
    TableBuilder& captions(std::initializer_list<std::pair<const char*, const char*>> pairs)
    {
        for (const auto& [key, control] : pairs)
            rows.push_back({window, section, key, control, TextTarget::Caption, 0});
        return *this;
    }
    TableBuilder& title(const char* key)
    {
        // An empty control name makes apply set the window's own title.
        rows.push_back({window, section, key, QString(), TextTarget::Caption, 0});
        return *this;
    }
    // Keys prefix1 .. prefixN setting target index 0 .. N-1 of one control.
    TableBuilder& numbered(const QString& prefix, int n, const QString& control, TextTarget t)
    {
        // numbered("stgKol", 3, "stg_v_ka_b1", Column) adds stgKol1..stgKol3 for columns 0..2.
        for (int i = 1; i <= n; ++i)
            rows.push_back({window, section, prefix + QString::number(i), control, t, i - 1});
        return *this;
    }
    // Hints of the key images imgZ1<suffix> .. imgZ<n><suffix>, each keyed by its own name.
    TableBuilder& keyHints(const QString& suffix, int n)
    {
        // keyHints("B1", 7) gives imgZ1B1 to imgZ7B1, each naming both its key and its control.
        for (int i = 1; i <= n; ++i) {
            const QString name = "imgZ" + QString::number(i) + suffix;
            rows.push_back({window, section, name, name, TextTarget::Hint, 0});
        }
        return *this;
    }
};

// One key may feed several controls, as labIdWz and labUwagi do, and one control name may appear
// under two windows, as Label1 does; the window name keeps them apart. Line rows must stay in
// ascending order, since the first empties its memo.
std::vector<TranslationRow> buildTable()
{
    TableBuilder b;

    // ---- main window
    b.in("frmMain");
    // Sections only group keys in the language file; the window set by in() decides where rows
    // land, so every frmMain row targets a child of that window whatever its section.
    b.sec("menu").captions({{"meiPlik", "Plik1"}, {"meiZakoncz", "Zakocz1"}, {"meiUstawienia", "Ustawienia1"},
                            {"meiKomunikacja", "Komunikacja1"}, {"meiJezyk", "Jzyk1"},
                            {"meiKonfiguracja", "mei_Pytac"}, {"meiPomoc", "Pomoc1"},
                            {"meiTematy", "Tematypomocy1"}, {"meiInformacje", "Informacjeoprogramie1"}});
    b.sec("panDraloParametry")
        .captions({{"btnWykres", "btn_v_Wykres"}, {"btnSprawdzenie", "btn_v_Sprawdzenie"},
                   {"btnKalibracja", "btn_v_Kalibracja"}, {"btnUstawienia", "btn_v_Ustawienia"},
                   {"spb_laduj_raport", "spb_laduj_raport"}, {"btnRaport", "spb_raport"}});
    b.sec("panDraloProces")
        .captions({{"btnZpliku1", "btn_p1_z"}, {"btnDoPliku1", "btn_p1_do"}, {"btnZpliku2", "btn_p2_z"},
                   {"btnDoPliku2", "btn_p2_do"}, {"grbBlok1", "grb_v_b1"}, {"grbBlok2", "grb_v_b2"},
                   {"btnRaport1", "spb_p1_raport"}, {"btnRaport2", "spb_p2_raport"}});
    b.sec("panDraloUstawienia")
        .captions({{"labOpisZakladki", "lab_ustaw"}, {"labTemperatura", "lab_u_temp"}, {"labCzas", "lab_u_czas"},
                   {"labBuzzer", "lab_u_buz"}, {"chbOn", "rbt_u_buzer_wl"}, {"chbOff", "rbt_u_buzer_wyl"},
                   {"labRejestrBl", "rk_sp1_lab_rejbl"}, {"grbDaneFab", "grb_u_danefabr"},
                   {"grbDzwieki", "grb_u_dzwieki"}});
    b.sec("panDraloSprawdzenie")
        .captions({{"labData1", "rk_sp1_lab_data"}, {"labData2", "rk_sp2_lab_data"},
                   {"labWzorzec1", "rk_sp1_grb_wzorzec"}, {"labWzorzec2", "rk_sp2_grb_wzorzec"},
                   {"labIdWz1", "rk_sp1_lab_idwz"}, {"labIdWz2", "rk_sp2_lab_idwz"},
                   {"labNrSw1", "rk_sp1_lab_nrsw"}, {"labNrSw2", "rk_sp2_lab_nrsw"},
                   {"labDataWz1", "rk_sp1_lab_dw"}, {"labDataWz2", "rk_sp2_lab_dw"},
                   {"labUwagi1", "rk_sp1_lab_uwagi"}, {"labUwagi2", "rk_sp2_lab_uwagi"},
                   {"grbPanel1", "grbSpLewy"}, {"grbPanel2", "grbSpPrawy"}, {"labOpisZakladki", "rk_sp_lab"},
                   {"labOpisT1", "pan_v_spr_t1"}, {"labOpisT2", "pan_v_spr_t2"}, {"chb_b1_spr", "chb_b1_spr"},
                   {"chb_b2_spr", "chb_b2_spr"}})
        .numbered("stgKol", 2, "stg_v_sp_b1", TextTarget::Column);
    b.sec("panDraloKalibracja")
        .captions({{"labData1", "lab_b1_kal_dat"}, {"labData2", "lab_b2_kal_dat"}, {"labWzorzec1", "lab_b1_kal_wz"},
                   {"labWzorzec2", "lab_b2_kal_wz"}, {"labIdWz1", "lab_k1_idwz"}, {"labIdWz2", "lab_k2_idwz"},
                   {"labNrSw1", "lab_k1_nrsw"}, {"labNrSw2", "lab_k2_nrsw"}, {"labDataWz1", "lab_k1_dw"},
                   {"labDataWz2", "lab_k2_dw"}, {"labUwagi1", "lab_k1_uwagi"}, {"labUwagi2", "lab_k2_uwagi"},
                   {"labOpisZakladki", "lab_kalib"}, {"grbPanel1", "grbKaLewy"}, {"grbPanel2", "grbKaPrawy"},
                   {"labOpisT1", "pan_v_kan_t1"}, {"labOpisT2", "pan_v_kan_t2"}, {"chb_b1_kal", "chb_b1_kal"},
                   {"chb_b2_kal", "chb_b2_kal"}})
        .numbered("stgKol", 3, "stg_v_ka_b1", TextTarget::Column);
    b.sec("panDraloSerwis")
        .captions({{"labCzas", "lab_us2_czas"}, {"labTemperatura", "lab_us2_temp"}, {"labCALP", "lab_us2_calp"},
                   {"labZmierzona1", "lab_us1_z"}, {"labZmierzona2", "lab_us2_z"},
                   {"labDataCALP", "lab_us1_datacalp"}, {"grbDaneFabryczne", "grb_us2_danefabr"},
                   {"labNrSeryjny", "lab_us2_sn"}, {"labWersjaOprog", "lab_us2_v"}, {"labDataProd", "lab_us2_dp"},
                   {"labDataSerw", "lab_us2_ds"}, {"spbDzisiaj", "spbDzisiaj"}, {"grbDzwieki", "grb_us2_dzwieki"},
                   {"labBuzzer", "lab_us2_buzzer"}, {"chbOn", "rbt_b2_us_buzer_wl"},
                   {"chbOff", "rbt_b2_us_buzer_wyl"}, {"grbKalibracja", "grb_us2_kalib"},
                   {"labCALL", "lab_us2_call"}, {"labA", "lab_us2_a"}, {"labB", "lab_us2_b"},
                   {"labDataCALL", "lab_us2_datacall"}, {"labIdWz", "lab_us2_idwz"}, {"labIdWz", "lab_us2_idwzp"},
                   {"labRejBl", "lab_us2_rejbl"}, {"btnKasuj", "btn_us2_kasuj"},
                   {"btnOdczytaj", "btn_us2_odczrejbl"}});
    b.sec("grbPomocSprawdzenie").numbered("linia", 10, "mem_sp_help", TextTarget::Line);
    b.sec("grbPomocKalibracja").numbered("linia", 10, "mem_ka_help", TextTarget::Line);
    b.sec("panThermoProces")
        .captions({{"btnZpliku", "th_btn_p_z"}, {"btnDoPliku", "th_btn_p_do"}, {"btnRaport", "th_spb_k_raport"}});
    b.sec("panThermoUstawienia")
        .captions({{"grbDaneFabryczne", "th_grb_u_danefabr"}, {"labNrSeryjny", "th_lab_u_sn"},
                   {"labWersjaOprog", "th_lab_u_v"}, {"grbWzorzec", "th_gb_u_wzorzec"},
                   {"labIdentyfikator", "th_lab_u_idwz"}, {"labNrSwiadectwa", "th_lab_u_nrsw"},
                   {"labDataWzorcowania", "th_lab_u_dw"}, {"labUwagi", "th_lab_u_wz_Uwagi"},
                   {"labUwagi", "th_lab_kal_uwagi"}, {"chbEdytuj", "th_chb_edycja"},
                   {"grbKalibracja", "th_gb_kalibracja"}, {"labDataKalibracji", "th_lab_dk"},
                   {"labWspA", "th_lab_a"}, {"labWspB", "th_lab_b"}, {"btnFabryczne", "th_btn_fabryczne"},
                   {"labWzorzec", "th_lab_w"}, {"labQlin", "th_lab_t"}, {"btnPrzelicz", "th_btn_przelicz"},
                   {"btnWyczysc", "th_btn_wyczysc"}, {"btnZapisz", "th_btn_zapisz"}, {"btnDoPliku", "th_btn_do"},
                   {"btnOdczyt", "th_btn_odczyt"}, {"btnZpliku", "th_btn_z"}, {"btnRaport", "th_spb_raport"}});
    b.sec("panKlawiszkiB1").keyHints("B1", 7);
    b.sec("panKlawiszkiB2").keyHints("B2", 7);
    b.sec("panKlawiszkiTH").keyHints("TH", 10);
    b.sec("panOffLine").captions({{"labOpis1", "labOffline"}});

    // ---- dialogs
    b.in("frmJezyki").sec("frmJezyki").title("naglowek").captions({{"labOpis", "Label1"}, {"btnPotwierdz", "potwierdz"}});
    b.in("frmKonfiguracja").sec("frmKonfiguracja").title("naglowek")
        .captions({{"tsZakladka1", "ts_daneuz"}, {"labOpis1", "lab_du"}, {"labOpis2", "lab_nazwa_uzytk"},
                   {"tsZakladka2", "ts_zap"}, {"tsZakladka4", "ts_pol"}, {"chbOpcja2", "chbAutoPort"},
                   {"btnPotwierdz", "btnPotwierdz"}, {"btnAnuluj", "btnAnuluj"}});
    b.in("frmAutowykrywanie").sec("frmAutowykrywanie").title("naglowek")
        .captions({{"labOpis", "Label1"}, {"btnAnuluj", "SpeedButton1"}});
    b.in("frmPass").sec("frmSerwis").title("naglowek")
        .captions({{"labOpis", "lab_pytanie"}, {"btnAnuluj", "btn_Anuluj"}, {"btnPotwierdz", "btn_Potwierdz"}});
    b.in("frmOprogramie").sec("frmOprogramie").title("naglowek")
        .captions({{"labOpis1", "autor"}, {"labOpis2", "wspolpraca"}, {"btnZamknij", "zamknij"}});
    b.in("frmOtworz").sec("frmOtworz").title("naglowek")
        .numbered("livPlikiK", 3, "livPliki", TextTarget::Column)
        .captions({{"btnWiecej", "btnWiecej"}, {"btnSkasuj", "btnSkasuj"}, {"btnAnuluj", "btnAnuluj"},
                   {"btnOtworz", "btnOtworz"}});
    b.in("frmKreatorRaportu").sec("frmKreatorRaportu").title("naglowek")
        .captions({{"labOpis1", "lab_nazwa"}, {"labOpis2", "lab_uwagi"}, {"btnRaport", "btnRaport"}});
    // The preview borrows its one text from the configuration dialog's section.
    b.in("frmPreview").sec("frmKonfiguracja").captions({{"chbOpcja3", "chbBW"}});
    return std::move(b.rows);
}

// An empty control name targets the window itself; otherwise a descendant with that object name is
// looked up at any depth.
void apply(QWidget& window, const TranslationRow& row, const TextSource& texts)
{
    QObject* control = &window;
    if (!row.control.isEmpty()) {
        control = window.findChild<QObject*>(row.control);
        if (!control)
            return; // not built yet: it picks its text up at the next translation
    }
    const QString text = texts.GetText(row.section, row.key);
    switch (row.target) {
    case TextTarget::Caption:
        if (control == &window)
            window.setWindowTitle(text);
        else
            SetCaption(control, text);
        break;
    case TextTarget::Hint:
        // Set as a property, so a control without a declared tooltip still takes it as a dynamic
        // property.
        control->setProperty("toolTip", text);
        break;
    case TextTarget::Column:
        SetColumnTitle(control, row.index, text);
        break;
    case TextTarget::Line:
        // Emptying on the first line means lines left from before never survive a retranslation.
        if (row.index == 0)
            SetMemoLine(control, -1, QString()); // empties it
        SetMemoLine(control, row.index, text);
        break;
    }
}

// Only properties declared in the meta-object count; a dynamic property set earlier does not.
bool hasProperty(const QObject* o, const char* name) { return o->metaObject()->indexOfProperty(name) >= 0; }

QTableWidget* titleRowGrid(const QObject* view)
{
    // A grid without a header of its own keeps its titles in the fixed row 0, as the program's grids do; so
    // does one whose header only shows row 0 ("titleRow").
    auto* grid = qobject_cast<QTableWidget*>(const_cast<QObject*>(view));
    // A grid with a visible header and no titleRow gives null and so is handled as any item view,
    // its titles set as model header data.
    return grid && (grid->horizontalHeader()->isHidden() || grid->property("titleRow").toBool()) ? grid : nullptr;
}

} // namespace

const std::vector<TranslationRow>& TranslationTable()
{
    // Built on first use and shared for the rest of the run.
    static const std::vector<TranslationRow> table = buildTable();
    return table;
}

void TranslateWindow(QWidget& window, const TextSource& texts)
{
    TranslateWindow(window, window.objectName(), texts);
}

void TranslateWindow(QWidget& window, const QString& windowName, const TextSource& texts)
{
    // Each call scans the whole table; rows of other windows are skipped.
    for (const TranslationRow& row : TranslationTable())
        if (row.window == windowName)
            apply(window, row, texts);
}

// Message(11) gives section komunikaty, key kom11; Message(5) gives kom05, the 2 being a minimum
// width, so 123 gives kom123.
TextKey Message(int number)
{
    return {QStringLiteral("komunikaty"), QStringLiteral("kom%1").arg(number, 2, 10, QChar('0'))};
}

const std::vector<TextKey>& RunTimeTextKeys()
{
#define TEVRALUX_LIST_KEY(name, section, key) keys::name,
#define TEVRALUX_LIST_ADDED_KEY(name, section, key, english) keys::name,
    // Run-time keys come first, then the added ones, both expanded once from their X-macro lists.
    static const std::vector<TextKey> list = {TEVRALUX_RUN_TIME_TEXT_KEYS(TEVRALUX_LIST_KEY)
                                                  TEVRALUX_ADDED_TEXT_KEYS(TEVRALUX_LIST_ADDED_KEY)};
#undef TEVRALUX_LIST_ADDED_KEY
#undef TEVRALUX_LIST_KEY
    return list;
}

// Built-in English replaces only a text equal to MissingText; an empty text from the source is
// returned as it is, and a key without a built-in keeps MissingText.
QString GetText(const TextSource& texts, const TextKey& k)
{
    const QString text = texts.GetText(k.section, k.key);
    if (text != MissingText)
        return text;
    const QString builtIn = BuiltInText(k);
    return builtIn.isEmpty() ? text : builtIn;
}

// Table keys come first, then run-time keys; one equal to a listed key without regard to case is
// dropped, keeping the first spelling. Each addition scans the list, so cost grows with the square
// of the key count.
std::vector<TextKey> ProgramTextKeys()
{
    std::vector<TextKey> all;
    auto add = [&all](const TextKey& k) {
        for (const TextKey& seen : all)
            if (seen.section.compare(k.section, Qt::CaseInsensitive) == 0
                && seen.key.compare(k.key, Qt::CaseInsensitive) == 0)
                return;
        all.push_back(k);
    };
    for (const TranslationRow& row : TranslationTable())
        add({row.section, row.key});
    for (const TextKey& k : RunTimeTextKeys())
        add(k);
    return all;
}

// ---------------------------------------------------------------------------------------------------------
// Setters

void SetCaption(QObject* control, const QString& text)
{
    // A page added to a QTabWidget sits inside the tab widget's inner stack, so the walk climbs to
    // the nearest tab widget; if the widget is one of its pages the tab text is set, otherwise the
    // walk stops there.
    if (auto* w = qobject_cast<QWidget*>(control)) {
        // A page of a page control shows its caption on its tab.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                if (const int i = tabs->indexOf(w); i >= 0) {
                    tabs->setTabText(i, text);
                    return;
                }
                break;
            }
    }
    // Labels and buttons take text, group boxes title; a control with neither is left unchanged.
    if (hasProperty(control, "text"))
        control->setProperty("text", text);
    else if (hasProperty(control, "title"))
        control->setProperty("title", text);
}

void SetColumnTitle(QObject* view, int column, const QString& text)
{
    // Row 0's cell is written, created when absent; a grid without rows or a column past the last
    // is left alone.
    if (QTableWidget* grid = titleRowGrid(view)) {
        if (grid->rowCount() < 1 || column >= grid->columnCount())
            return;
        if (QTableWidgetItem* cell = grid->item(0, column))
            cell->setText(text);
        else
            grid->setItem(0, column, new QTableWidgetItem(text));
    } else if (auto* tree = qobject_cast<QTreeWidget*>(view)) {
        tree->headerItem()->setText(column, text);
    } else if (auto* v = qobject_cast<QAbstractItemView*>(view); v && v->model()) {
        v->model()->setHeaderData(column, Qt::Horizontal, text);
    }
}

// Reads titles from the same places, in the same order of kinds, as SetColumnTitle; any other
// object gives an empty text.
QString ColumnTitle(const QObject* view, int column)
{
    if (QTableWidget* grid = titleRowGrid(view)) {
        const QTableWidgetItem* cell = grid->item(0, column);
        return cell ? cell->text() : QString();
    }
    if (auto* tree = qobject_cast<const QTreeWidget*>(view))
        return tree->headerItem()->text(column);
    if (auto* v = qobject_cast<const QAbstractItemView*>(view); v && v->model())
        return v->model()->headerData(column, Qt::Horizontal).toString();
    return {};
}

void SetMemoLine(QObject* memo, int line, const QString& text)
{
    QStringList lines;
    auto* plain = qobject_cast<QPlainTextEdit*>(memo);
    auto* rich = qobject_cast<QTextEdit*>(memo);
    if (plain)
        lines = plain->toPlainText().split('\n');
    else if (rich)
        lines = rich->toPlainText().split('\n');
    else
        return;
    if (line < 0) {
        lines.clear();
    } else {
        if (lines.size() == 1 && lines[0].isEmpty())
            lines.clear(); // an empty memo has no lines
        while (lines.size() <= line)
            lines << QString();
        lines[line] = text;
    }
    if (plain)
        plain->setPlainText(lines.join('\n'));
    else
        rich->setPlainText(lines.join('\n'));
}
