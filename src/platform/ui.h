#pragma once
// The user-interface services: every place the program waits for a person goes through here,
// so that tests can answer from a script while virtual time and serial data go on.
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;
class Form;
struct SerialSettings;

// Modal results, with the values the program's forms use.
enum ModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7
};

// YesNoDefaultNo: Yes and No with No as the default button (a question whose Yes cannot be undone).
enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };

struct FileDialogRequest {
    QString title;
    QString initialDir;
    QString fileName;     // proposed name
    QString filter;       // "Curves (*.dbd)|*.dbd" pairs as the program writes them
    QString defaultExt;
};

// The file the desktop opens for path: path itself, or for a help file "x.hlp" that is not there the "x.html"
// beside it; empty when neither exists.
QString DesktopFileFor(const QString& path);

class UiServices {
public:
    virtual ~UiServices();

    // A plain message with an OK button; returns when it is closed.
    virtual void showMessage(const QString& text) = 0;
    // A message box; returns a ModalResult.
    virtual int messageBox(const QString& text, const QString& caption, Buttons buttons, MsgIcon icon) = 0;
    // Shows a form modally; returns its ModalResult.
    virtual int showModal(Form& form) = 0;
    // File dialogs: the chosen path, or empty when cancelled.
    virtual QString openFileDialog(const FileDialogRequest& req) = 0;
    virtual QString saveFileDialog(const FileDialogRequest& req) = 0;
    // The port setup dialog; true when the user confirmed (settings then changed).
    virtual bool portSetupDialog(SerialSettings& settings, const QStringList& ports) = 0;
    // The printer dialog for a document of pages firstPage..lastPage, offering all of them or a range; true
    // when the user confirmed: the printer then holds the choices (printer, range, copies, collation).
    virtual bool printDialog(QPrinter& printer, int firstPage, int lastPage) = 0;
    // Busy cursor on or off; not stacked.
    virtual void setBusyCursor(bool busy) = 0;
    virtual bool busyCursor() const = 0;
    // Opens a file with the desktop's default program (never through a shell string); false when there is no
    // such file or the desktop cannot open it. A missing help file "x.hlp" is opened as "x.html" beside it.
    virtual bool openWithDesktop(const QString& path) = 0;
    // Size of the screen's work area.
    virtual QSize screenSize() const = 0;

    static UiServices& current();
    static void setCurrent(UiServices* ui);
    static UiServices* currentOrNull();
};

class UiScope {
public:
    explicit UiScope(UiServices& u) : prev_(UiServices::currentOrNull()) { UiServices::setCurrent(&u); }
    ~UiScope() { UiServices::setCurrent(prev_); }
private:
    UiServices* prev_;
};

// ---- Real dialogs over Qt.
class QtUiServices : public UiServices {
public:
    void showMessage(const QString& text) override;
    int messageBox(const QString& text, const QString& caption, Buttons buttons, MsgIcon icon) override;
    int showModal(Form& form) override;
    QString openFileDialog(const FileDialogRequest& req) override;
    QString saveFileDialog(const FileDialogRequest& req) override;
    bool portSetupDialog(SerialSettings& settings, const QStringList& ports) override;
    bool printDialog(QPrinter& printer, int firstPage, int lastPage) override;
    void setBusyCursor(bool busy) override;
    bool busyCursor() const override { return busy_; }
    bool openWithDesktop(const QString& path) override;
    QSize screenSize() const override;

    // The port setup dialog lives with the serial code; it registers itself here.
    static std::function<bool(SerialSettings&, const QStringList&)> portDialog;

private:
    bool busy_ = false;
};
