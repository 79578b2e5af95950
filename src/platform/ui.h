#pragma once
// The user-interface services: every place the program waits for a person goes through here,
// so that tests can answer from a script while virtual time and serial data go on.
#include <QSize>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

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

// ---- Scripted answers for tests.
// Every call is recorded; each answer comes from the front of the script. An answer may run code
// "while the box is open": advance virtual time, deliver serial data, even open another box.
// A box that offers only OK takes an answer only when the front one was scripted for such a box (`okBox`);
// otherwise it closes with OK and leaves the script alone, so it never eats the answer meant for a later
// question. Any other box (a question, a modal form, a file, port or printer dialog) needs a scripted answer
// that is not for an OK box, and one of its own buttons: anything else is reported to `unanswered()` with the
// box's text, which the test programs turn into a failure of the test at once, and the box is cancelled.
class ScriptedUi : public UiServices {
public:
    enum class Kind { Message, MessageBox, Modal, OpenFile, SaveFile, PortSetup, Desktop, Print };
    struct Call {
        Kind kind;
        QString text;     // message text, form name, dialog title or path
        QString caption;  // message box caption
        Buttons buttons = Buttons::Ok;
    };
    struct Answer {
        int result = mrOk;             // ModalResult for boxes and forms, 1/0 for confirm-type dialogs
        QString path;                  // for file dialogs
        std::function<void(const Call&, Form*)> whileOpen; // runs before the box closes
        bool okBox = false;            // for a box that offers only OK, and for nothing else
    };

    ScriptedUi() = default;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;
    // Answers left unused are told to `unanswered()`: the box the test expected never came.
    ~ScriptedUi() override;

    void showMessage(const QString& text) override;
    int messageBox(const QString& text, const QString& caption, Buttons buttons, MsgIcon icon) override;
    int showModal(Form& form) override;
    QString openFileDialog(const FileDialogRequest& req) override;
    QString saveFileDialog(const FileDialogRequest& req) override;
    bool portSetupDialog(SerialSettings& settings, const QStringList& ports) override;
    // Confirmed: all pages, one copy, unless printSetup chooses otherwise.
    bool printDialog(QPrinter& printer, int firstPage, int lastPage) override;
    void setBusyCursor(bool busy) override { busy_ = busy; }
    bool busyCursor() const override { return busy_; }
    bool openWithDesktop(const QString& path) override;
    QSize screenSize() const override { return screen; }

    // Queue answers; they are used in order by whatever asks next.
    ScriptedUi& answer(int result, std::function<void(const Call&, Form*)> whileOpen = {});
    ScriptedUi& answerPath(QString path);
    // The user reads a box that offers only OK and closes it; `whileOpen` runs while it is on screen.
    ScriptedUi& okBox(std::function<void(const Call&, Form*)> whileOpen = {});

    std::vector<Call> calls;
    std::vector<FileDialogRequest> fileDialogs; // every file dialog's request, in order
    std::deque<Answer> script;
    QSize screen{1024, 768};
    bool desktopOpens = true;
    std::function<void(SerialSettings&)> portSetup; // applied when the port dialog is confirmed
    std::function<void(QPrinter&)> printSetup;      // applied when the printer dialog is confirmed

    // Texts of the messages and boxes shown so far.
    QStringList messages() const;

    // Told of every box the script does not answer, or answers with no button of the box.
    // Unset, such a box aborts the program: no test may pass over a question nobody answered.
    // (A function, not a static member, so that a test program may set it from a static initializer.)
    static std::function<void(const QString& what)>& unanswered();

private:
    Answer next(const Call& call);
    // Records the call and takes the next answer, running its code while the box (or form) is open.
    Answer ask(Call call, Form* form = nullptr);
    bool busy_ = false;
};
