#pragma once
// Language files and the translation of windows.
//
// A language file is AppDir + language name + ".lng": an ini file in the program's code page with one section
// per window or panel, "komunikaty" for messages and questions and "panPostep" for the progress window.
// Every look-up reads the file anew (its parse is reused only while its bytes are the same), so an edited file shows
// at the next look-up.
//
// Most captions are set through one table of rows (window, section, key, control, what to set). A window's
// Translate applies its rows with TranslateWindow and then sets what depends on its state. A control that does
// not exist (yet) is skipped, so a panel built later picks its texts up at the next translation.
#include "platform/form.h"
#include <QString>
#include <vector>

class QObject;
class QWidget;

// The text of key in section of AppDir + languageName + ".lng": the value up to its first "#", blanks before
// the "#" kept. When the file, the section or the key is missing: the key's built-in English text if the program
// added it (TEVRALUX_ADDED_TEXT_KEYS), MissingText otherwise.
QString GetText(const QString& appDir, const QString& languageName, const QString& section, const QString& key);

inline const QString MissingText = QStringLiteral("(?\?\?)"); // three question marks in brackets

// Where texts come from: the language in use now. A form translated from it applies its rows of the table.
class TextSource : public FormTexts {
public:
    ~TextSource() override;
    virtual QString GetText(const QString& section, const QString& key) const = 0;
    void TranslateForm(QWidget& form) const override;
};

// What the dialogs need of the program's language; the main window provides it.
class LanguageHost : public TextSource {
public:
    virtual QString appDir() const = 0;
    virtual QString languageName() const = 0;
    virtual void setLanguageName(const QString& name) = 0;
    // Translates every window again, in the order a language change requires.
    virtual void translateAllWindows() = 0;
};

struct TextKey {
    QString section;
    QString key;
    bool operator==(const TextKey& o) const { return section == o.section && key == o.key; }
};

// Keys the program reads at run time rather than through the table: every message and question, the progress
// texts, and captions it builds or switches while it runs. Name, section, key; RunTimeTextKeys() lists these and
// the added keys below, so the language files are checked against what the code asks for.
#define TEVRALUX_RUN_TIME_TEXT_KEYS(X)                                                                       \
    X(kom01, "komunikaty", "kom01") X(kom02, "komunikaty", "kom02") X(kom03, "komunikaty", "kom03")           \
    X(kom04, "komunikaty", "kom04") X(kom05, "komunikaty", "kom05") X(kom06, "komunikaty", "kom06")           \
    X(kom07, "komunikaty", "kom07") X(kom08, "komunikaty", "kom08") X(kom09, "komunikaty", "kom09")           \
    X(kom10, "komunikaty", "kom10") X(kom11, "komunikaty", "kom11") X(kom12, "komunikaty", "kom12")           \
    X(kom13, "komunikaty", "kom13") X(kom14, "komunikaty", "kom14") X(kom15, "komunikaty", "kom15")           \
    X(kom16, "komunikaty", "kom16") X(kom17, "komunikaty", "kom17") X(kom18, "komunikaty", "kom18")           \
    X(kom19, "komunikaty", "kom19") X(kom20, "komunikaty", "kom20") X(kom21, "komunikaty", "kom21")           \
    X(kom22, "komunikaty", "kom22") X(kom23, "komunikaty", "kom23") X(kom24, "komunikaty", "kom24")           \
    X(kom25, "komunikaty", "kom25") X(kom26, "komunikaty", "kom26") X(kom27, "komunikaty", "kom27")           \
    X(kom28, "komunikaty", "kom28") X(kom29, "komunikaty", "kom29") X(kom30, "komunikaty", "kom30")           \
    X(kom31, "komunikaty", "kom31") X(kom32, "komunikaty", "kom32") X(kom33, "komunikaty", "kom33")           \
    /* progress window: writing, reading */                                                                  \
    X(ProgressWriting, "panPostep", "zapis") X(ProgressReading, "panPostep", "odczyt")                       \
    /* the two lines of the settings panel's factory-data memo, built with their values */                   \
    X(SettingsMemoSerial, "panDraloUstawienia", "memLinia1")                                                  \
    X(SettingsMemoVersion, "panDraloUstawienia", "memLinia2")                                                 \
    /* the parameter panels' action button: report on the check and calibration panels, send on settings */  \
    X(ActionReport, "panDraloParametry", "btnRaport") X(ActionSend, "panDraloParametry", "btnZapisz")          \
    /* captions of the second family, set by the instrument choice and the identification */                 \
    X(Block1Caption, "panDraloProces", "grbBlok1") X(Block2Caption, "panDraloProces", "grbBlok2")              \
    X(CheckBlock1Caption, "panDraloSprawdzenie", "grbPanel1")                                                 \
    X(CheckBlock2Caption, "panDraloSprawdzenie", "grbPanel2")                                                 \
    X(CalibrationBlock1Caption, "panDraloKalibracja", "grbPanel1")                                           \
    X(CalibrationBlock2Caption, "panDraloKalibracja", "grbPanel2")                                           \
    /* the certificate panels' standard-identifier labels, which name a field certify cannot send */         \
    X(CheckStandardId1, "panDraloSprawdzenie", "labIdWz1") X(CheckStandardId2, "panDraloSprawdzenie", "labIdWz2") \
    X(CalibrationStandardId1, "panDraloKalibracja", "labIdWz1")                                              \
    X(CalibrationStandardId2, "panDraloKalibracja", "labIdWz2")                                              \
    /* the service panel's serial-number label, which names the serial in a message */                       \
    X(ServiceSerialLabel, "panDraloSerwis", "labNrSeryjny")                                                  \
    /* the settings send names the columns of a value it cannot send */                                      \
    X(SettingsTemperatureColumn, "panDraloUstawienia", "labTemperatura")                                    \
    X(SettingsTimeColumn, "panDraloUstawienia", "labCzas")                                                  \
    /* the panels a field of the instrument's data file belongs to, as a refusal names it */                \
    X(CheckPanelName, "panDraloParametry", "btnSprawdzenie")                                                 \
    X(CalibrationPanelName, "panDraloParametry", "btnKalibracja")                                            \
    X(SettingsPanelName, "panDraloParametry", "btnUstawienia")

// Keys the program adds to the language file's own: each has a built-in English text, used when a language file
// lacks the key, so that a user's older or own language file never shows MissingText there. Name, section, key,
// English text (the same as english.lng's).
#define TEVRALUX_ADDED_TEXT_KEYS(X)                                                                          \
    /* the link's own messages: a write the thermometer refused, queued writes dropped, ports not allowed */  \
    X(WriteRefused, "komunikaty", "kom34",                                                                   \
      "The thermometer refused the write: its access code is missing or wrong.")                             \
    X(WritesCutShort, "komunikaty", "kom35",                                                                 \
      "The instrument stopped answering: not everything was sent, and nothing more was done.")               \
    X(NoPermission, "komunikaty", "kom36",                                                                   \
      "No permission to open the port. Add your user to the device's group (for example dialout) and log in " \
      "again:")                                                                                              \
    /* the front panel: a preset whose code the start request cannot carry */                                \
    X(PresetCodeOutOfRange, "komunikaty", "kodPresetu",                                                      \
      "The chosen preset has a code the instrument cannot take (0 to 15): the process was not started.")     \
    /* the thermometer panel: an access code not set up, inputs a recompute or write refuses, a settings    \
       file of another thermometer, the settings files' name in the file dialogs */                          \
    X(ThermoCodeNotSet, "komunikaty", "kom_th_kod",                                                          \
      "The thermometer's access code is not set up in installation.ini: calibration editing stays locked.")  \
    X(ThermoNotANumber, "komunikaty", "kom_th_liczba", "A, B and the reference points must be numbers.")     \
    X(ThermoSamePoints, "komunikaty", "kom_th_punkty", "The two thermometer readings T1 and T2 must differ.") \
    X(ThermoNoVersion, "komunikaty", "kom_th_wersja",                                                        \
      "The firmware version is not known: read the thermometer first.")                                      \
    X(ThermoOtherInstrument, "komunikaty", "kom_th_inny",                                                    \
      "The file belongs to another thermometer; the serial number and version read from the instrument "     \
      "stay, and Recompute starts from the A and B read from it. In the file:")                                                                                  \
    X(ThermoSettingsFiles, "panThermoUstawienia", "plikUstawien", "Thermometer settings")                    \
    /* the front panel: a stop with no set values reported or chosen */                                      \
    X(StopWithoutCodes, "komunikaty", "kom_stop_kody", "The block was not stopped: the instrument has not reported its set values and none is chosen.") \
    /* the thermometer panel: a read without an access code, points folded in already or giving no usable \
       line, a settings-file field that cannot be saved (the field follows), a step that did not complete */ \
    X(ThermoReadWithoutCode, "komunikaty", "kom_th_kod_odczyt", "A and B stay empty: the thermometer's access code is not set up. Set ThermoAccessCode in the [access] section of installation.ini.") \
    X(FieldLabel, "komunikaty", "kom_pole_nazwa", "Field:") \
    X(ThermoCodeRefused, "komunikaty", "kom_th_kod_zly", "A and B stay empty: the thermometer did not take the access code set up in installation.ini. Check ThermoAccessCode in the [access] section.") \
    X(ThermoPointsUsed, "komunikaty", "kom_th_uzyte", "These reference points are in the calibration written to the thermometer already: change a point before recomputing.") \
    X(ThermoPointsUnusable, "komunikaty", "kom_th_nachylenie", "These reference points give no usable calibration (the slope is more than 0.5 away from 1, or the result is not a number); nothing was changed. Points:") \
    X(ThermoBadField, "komunikaty", "kom_th_pole", "Nothing was saved: this field does not hold a valid value. Field:") \
    X(ThermoNotDone, "komunikaty", "kom_th_krok", "Not completed, nothing more was done:") \
    /* a field the wire or the file cannot carry: characters of no code page, too long, too many decimals;   \
       a settings temperature refused (the field follows) */                                                 \
    X(Uncarried, "komunikaty", "kom_kodowanie", "Nothing was sent or saved: the configured code page cannot carry these characters:") \
    X(TooWide, "komunikaty", "kom_dlugosc", "Nothing was sent: the field is longer than the instrument keeps. Field:") \
    X(MoreThanTenths, "komunikaty", "kom_dziesiate", "Nothing was sent: a measured value has at most one digit after the point. Field:") \
    /* a paste an edit refused: longer than the field may be (its width follows the field), no measured      \
       value, or no number */                                                                                \
    X(PasteTooLong, "komunikaty", "kom_wklej_dlugosc", "The pasted text was not taken: the field would be longer than it may be. Field:") \
    X(PasteNotTenths, "komunikaty", "kom_wklej_liczba", "The pasted text was not taken: the field takes a number (a measured value with at most one digit after the point). Field:") \
    X(PasteNotANumber, "komunikaty", "kom_wklej_numer", "The pasted text was not taken: the field takes a number (digits, at most one point, a minus only in front). Field:") \
    /* a date picker: typed keys that name no date (they follow, then the field) */                          \
    X(NoSuchDate, "komunikaty", "kom_data_brak", "There is no such date; the field keeps the date it had:") \
    X(SettingsNotWholeDegrees, "komunikaty", "kom_u_temp", "Nothing was sent: a temperature is whole degrees, 1 to 999. Field:") \
    /* the service panel: a value the send refuses (the field's name follows), the serial "+" at its end */  \
    X(ServiceEmptyValue, "komunikaty", "kom_us_pusty", "Nothing was sent: a row in use needs a value. Field:") \
    X(ServiceNotWholeDegrees, "komunikaty", "kom_us_temp",                                                   \
      "Nothing was sent: a service temperature is whole degrees, 1 to 999. Field:")                          \
    X(ServiceNotATime, "komunikaty", "kom_us_czas",                                                          \
      "Nothing was sent: a time is HH:MM (for example 07:30) or cont. Field:")                               \
    X(ServiceNotANumber, "komunikaty", "kom_us_liczba", "Nothing was sent: a measured value must be a number. Field:") \
    X(ServiceBadCoefficient, "komunikaty", "kom_us_wsp",                                                     \
      "Nothing was sent: A and B must be numbers of at most 8 characters. Field:")                           \
    X(ServiceControlCharacters, "komunikaty", "kom_us_znaki",                                                \
      "Nothing was sent: control characters cannot be sent. Field:")                                         \
    X(ServiceSerialAtEnd, "komunikaty", "kom_us_sn",                                                         \
      "The serial number cannot go past 9999, or a serial would be given twice:")                            \
    /* the action button: which step of its batch did not complete, a field the instrument cannot store */  \
    X(StepFailed, "komunikaty", "kom_krok", "Not completed, so nothing more was done:") \
    X(StepSend, "komunikaty", "krok_zapis", "sending the data to the instrument.")                           \
    X(StepCertifyCheck, "komunikaty", "krok_spr", "certifying the check points.")                            \
    X(StepCertifyCalibration, "komunikaty", "krok_kal", "certifying the calibration points.")                \
    X(StepReadBack, "komunikaty", "krok_odczyt", "reading the data back from the instrument.")               \
    X(ControlCharacters, "komunikaty", "kom_znaki",                                                          \
      "Nothing was sent: this field holds control characters, which the instrument cannot store:")           \
    /* the reports: a template or a saved report that cannot be read, named in the message */               \
    X(ReportFileUnreadable, "komunikaty", "kom_raport_plik", "The report file could not be read:")           \
    /* every check before the first write: what a refusal says, the field named after it; an "er" to a     \
       write and the fields written before it; a file not saved after the instrument was written */          \
    X(UncarriedPrinted, "komunikaty", "kom_kodowanie_druk",                                                  \
      "Nothing was printed: the configured code page cannot carry these characters:")                       \
    X(TemplateUnusable, "komunikaty", "kom_szablon", "Nothing was done: the report template is missing or empty:") \
    X(IdNotKept, "komunikaty", "kom_id_wersja",                                                              \
      "Nothing was sent: below firmware 2.181 the instrument keeps no standard identifier. Read the service " \
      "data again to clear the field. Field:")                                                               \
    X(SnapshotNameUnusable, "komunikaty", "kom_nazwa_pliku",                                                 \
      "Nothing was sent: the instrument's data file cannot be named after this serial number. Field:")       \
    X(PrintedNotANumber, "komunikaty", "kom_druk_liczba", "Nothing was printed: this field holds no number. Field:") \
    X(ThermoABRecomputed, "komunikaty", "kom_th_ab_przeliczone",                                             \
      "Nothing was printed: A and B were recomputed and not written to the thermometer. Fields:")            \
    X(InstrumentRefusedField, "komunikaty", "kom_er_pole",                                                   \
      "The instrument refused this value, and nothing after it was sent. Field:")                            \
    X(WrittenBefore, "komunikaty", "kom_er_przed", "Written before it:")                                     \
    X(NothingWrittenBefore, "komunikaty", "kom_er_nic", "Nothing was written before it.")                    \
    X(WrittenFileNotSaved, "komunikaty", "kom_zapis_plik",                                                   \
      "The data were written to the instrument, but this file could not be saved:")                          \
    X(ServicePanelName, "panDraloParametry", "panelSerwis", "Service")                                       \
    /* the settings send: refused while its reads do not hold (they are read again), a value it cannot send */ \
    X(SettingsNotRead, "komunikaty", "kom_u_odczyt",                                                         \
      "Nothing was sent: the settings had not been read completely since the instrument was found or last "  \
      "written.")                                                                                            \
    X(SettingsBadValue, "komunikaty", "kom_u_wartosc", "Nothing was sent. This value cannot be sent:")       \
    /* curve files: points of a loaded file left out because they could not be read (their number follows) */ \
    X(CurvePointsSkipped, "komunikaty", "kom_pominiete", "Points of the file that could not be read were left out:") \
    /* the help menu: the help file the desktop could not open (its name follows) */                        \
    X(HelpNotOpened, "komunikaty", "kom_pomoc", "The help file cannot be opened:") \
    /* curve files: a curve written by itself (its path follows), a file too large to load, a curve holding \
       a value no curve file can hold, a name that exists already */                                          \
    X(CurveSavedBySelf, "komunikaty", "kom_zapisano", "A new curve has begun; the unsaved curve before it was saved to:") \
    X(CurveFileTooLarge, "komunikaty", "kom_za_duzy", "The file is too large to be a curve file (more than 256 MiB):") \
    X(CurveNotANumber, "komunikaty", "kom_nie_liczba", "The curve holds a value that is no number and cannot be saved; it stays unsaved.") \
    X(CurveFileExists, "komunikaty", "kom_istnieje", "The file already exists. Replace it?") \
    /* the parameter actions: a read batch that did not complete, and the names of its reads */             \
    X(ReadsIncomplete, "komunikaty", "kom_odczyt_niepelny", "These reads did not complete:")                 \
    X(ReadServiceData, "komunikaty", "odczyt_s", "service data")                                             \
    X(ReadTemperatureTable, "komunikaty", "odczyt_t", "temperature table")                                   \
    X(ReadTimeTable, "komunikaty", "odczyt_c", "time table")                                                 \
    X(ReadStatus, "komunikaty", "odczyt_h", "status")                                                        \
    X(ReadTestPoints, "komunikaty", "odczyt_n", "check points")                                              \
    X(ReadCalibrationPoints, "komunikaty", "odczyt_u", "calibration points")                                 \
    X(ReadCalibrationData, "komunikaty", "odczyt_k", "calibration data")                                     \
    X(ReadErrorRegister, "komunikaty", "odczyt_m", "error register")                                         \
    /* the same line the program does not know ended the instrument's reads again and again: the read it     \
       ended follows, then the line */                                                                       \
    X(LineEndedRead, "komunikaty", "kom_linia_nieznana",                                                     \
      "The instrument keeps sending a line the program does not know, so a read could not complete; the "    \
      "program looks for the instrument again now and then. The read it ended:")                            \
    /* another batch still runs: the step waits for nothing and does not start */                           \
    X(LinkBusy, "komunikaty", "kom_zajety", "The instrument is still busy with an earlier task.")            \
    X(StepRead, "komunikaty", "krok_czytaj", "reading the data from the instrument.")                        \
    /* the service send and certify refuse while their reads do not hold; those reads ran again instead */  \
    X(ServiceNotRead, "komunikaty", "kom_us_odczyt",                                                         \
      "Nothing was sent: the service data had not been read completely since the instrument was found or "   \
      "last written.")                                                                                       \
    /* the service send: a table the instrument answered in the user form, which brings no service row */    \
    X(ServiceUserForm, "komunikaty", "kom_us_forma",                                                         \
      "Nothing was sent: the instrument answered in the user form, so the service rows of these tables were " \
      "not read:")                                                                                           \
    X(CertifyMissing, "komunikaty", "kom_cert_brak", "Nothing was certified. Missing:")                       \
    X(CertifyNoRead, "komunikaty", "cert_odczyt",                                                            \
      "a complete read of the points and the serial number since the instrument was found or last written")   \
    X(ReadAgainCheck, "komunikaty", "kom_odczytano", "The data were read from the instrument again: check "  \
      "them and press the button again.")                                                                    \
    X(CertifyNoValue, "komunikaty", "cert_wartosc", "a point with a value")                                  \
    X(CertifyNoDate, "komunikaty", "cert_data", "the certificate date")                                      \
    X(CertifyNoStandard, "komunikaty", "kom_cert_wzorzec",                                                   \
      "Nothing was certified: no reference standard is named. To type its identifier, tick")

namespace keys {
#define TEVRALUX_DECLARE_KEY(name, section, key) inline const TextKey name{QStringLiteral(section), QStringLiteral(key)};
#define TEVRALUX_DECLARE_ADDED_KEY(name, section, key, english) TEVRALUX_DECLARE_KEY(name, section, key)
TEVRALUX_RUN_TIME_TEXT_KEYS(TEVRALUX_DECLARE_KEY)
TEVRALUX_ADDED_TEXT_KEYS(TEVRALUX_DECLARE_ADDED_KEY)
#undef TEVRALUX_DECLARE_ADDED_KEY
#undef TEVRALUX_DECLARE_KEY
} // namespace keys

// What a row of the translation table sets.
enum class TextTarget {
    Caption, // the control's text or title (a page: its tab); with no control, the window's title
    Hint,    // the tool tip
    Column,  // the title of column `index` of a grid or list
    Line,    // line `index` of a memo; line 0 empties the memo first
};

struct TranslationRow {
    QString window;  // objectName of the window
    QString section;
    QString key;
    QString control; // objectName of the control; empty for the window itself
    TextTarget target = TextTarget::Caption;
    int index = 0;
};

// Every row of every window, in the order of translation.
const std::vector<TranslationRow>& TranslationTable();

// Applies the rows of the window's name (window.objectName()) in order.
void TranslateWindow(QWidget& window, const TextSource& texts);
// Applies the rows of windowName to window (for a window whose rows are kept under another name).
void TranslateWindow(QWidget& window, const QString& windowName, const TextSource& texts);

// The keys of TEVRALUX_RUN_TIME_TEXT_KEYS and then TEVRALUX_ADDED_TEXT_KEYS, in that order.
const std::vector<TextKey>& RunTimeTextKeys();
// The built-in English text of a key the program added; empty for any other key.
QString BuiltInText(const TextKey& k);
// The message key kom01 .. kom33 of "komunikaty" by its number: the same key as keys::kom01 .. keys::kom33.
TextKey Message(int number);
// The text of a key; a key the program adds gives its built-in English text when the language file lacks it.
QString GetText(const TextSource& texts, const TextKey& k);

// Every key the program reads from a language file: the table's and the run-time ones, each once.
std::vector<TextKey> ProgramTextKeys();

// The toolkit's own texts (standard buttons, file and print dialogs) in the program's language: Qt's
// translations for the language's locale, from Qt's translations folder, replace the ones loaded before. A
// language Qt has none for leaves Qt's English. True when a translation is in use.
bool LoadToolkitTranslation(const QString& languageName);
// The locale of a language by its file name: the shipped "polski" and "english", or a name that is itself a
// locale name ("de", "cs_CZ"); empty for any other.
QString LanguageLocale(const QString& languageName);

// Small setters the translation uses, for code that sets the same things.
void SetCaption(QObject* control, const QString& text);
void SetColumnTitle(QObject* view, int column, const QString& text);
QString ColumnTitle(const QObject* view, int column);
// Sets line `line` of a memo (QPlainTextEdit or QTextEdit), adding empty lines up to it when needed.
void SetMemoLine(QObject* memo, int line, const QString& text);
