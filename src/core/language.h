#pragma once
// Language files and the translation of windows.
//
// A language file is AppDir + language name + ".lng": an ini file in the program's code page with one section
// per window or panel, "komunikaty" for messages and questions and "panPostep" for the progress window.
// Every look-up reads the file anew; nothing is cached, so an edited file shows at the next look-up.
//
// Most captions are set through one table of rows (window, section, key, control, what to set). A window's
// Translate applies its rows with TranslateWindow and then sets what depends on its state. A control that does
// not exist (yet) is skipped, so a panel built later picks its texts up at the next translation.
#include <QString>
#include <vector>

class QObject;
class QWidget;

// The text of key in section of AppDir + languageName + ".lng": the value up to its first "#", blanks before
// the "#" kept; MissingText when the file, the section or the key is missing.
QString GetText(const QString& appDir, const QString& languageName, const QString& section, const QString& key);

inline const QString MissingText = QStringLiteral("(?\?\?)"); // three question marks in brackets

// Where texts come from: the language in use now.
class TextSource {
public:
    virtual ~TextSource();
    virtual QString GetText(const QString& section, const QString& key) const = 0;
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
    bool operator==(const TextKey&) const = default;
};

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

// Keys read at run time rather than through the table: all messages ("komunikaty" kom01 .. kom33), the
// progress texts, and captions that the program builds or switches while it runs.
const std::vector<TextKey>& RunTimeTextKeys();
// The message key kom01 .. kom33 of "komunikaty".
TextKey Message(int number);
inline QString GetText(const TextSource& texts, const TextKey& k) { return texts.GetText(k.section, k.key); }

// Every key the program reads from a language file: the table's and the run-time ones, each once.
std::vector<TextKey> ProgramTextKeys();

// Small setters the translation uses, for code that sets the same things.
void SetCaption(QObject* control, const QString& text);
void SetColumnTitle(QObject* view, int column, const QString& text);
QString ColumnTitle(const QObject* view, int column);
// Sets line `line` of a memo (QPlainTextEdit or QTextEdit), adding empty lines up to it when needed.
void SetMemoLine(QObject* memo, int line, const QString& text);
