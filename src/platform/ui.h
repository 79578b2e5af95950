#pragma once
// The user-interface services: every place the program waits for a person goes through here,
// so that tests can answer from a script while virtual time and serial data go on.
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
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

class NoticeQueue;

class UiServices {
public:
    UiServices();
    virtual ~UiServices();
    UiServices(const UiServices&) = delete;
    UiServices& operator=(const UiServices&) = delete;

    // A plain message with an OK button. From a user's own action it is shown at once and returns when closed;
    // raised while a box is open (other than a form whose own code raises it), while the link, a reply or a
    // batch's end is handled, or from a timer, it waits in the notice queue and this returns at once.
    void showMessage(const QString& text);
    // A notice that always goes through the queue; `then` runs in the same turn, once its box is closed.
    void notify(const QString& text, std::function<void()> then = {});
    // A message box; returns a ModalResult.
    int messageBox(const QString& text, const QString& caption, Buttons buttons, MsgIcon icon);
    // Shows a form modally; returns its ModalResult.
    int showModal(Form& form);
    // File dialogs: the chosen path, or empty when cancelled.
    QString openFileDialog(const FileDialogRequest& req);
    QString saveFileDialog(const FileDialogRequest& req);
    // The port setup dialog; true when the user confirmed (settings then changed).
    bool portSetupDialog(SerialSettings& settings, const QStringList& ports);
    // The printer dialog for a document of pages firstPage..lastPage, offering all of them or a range; true
    // when the user confirmed: the printer then holds the choices (printer, range, copies, collation).
    bool printDialog(QPrinter& printer, int firstPage, int lastPage);
    // Busy cursor on or off; not stacked.
    virtual void setBusyCursor(bool busy) = 0;
    virtual bool busyCursor() const = 0;
    // Opens a file with the desktop's default program (never through a shell string); false when there is no
    // such file or the desktop cannot open it. A missing help file "x.hlp" is opened as "x.html" beside it.
    virtual bool openWithDesktop(const QString& path) = 0;
    // Size of the screen's work area.
    virtual QSize screenSize() const = 0;

    // The program's modal windows open now (message and question boxes, modal forms, file, port and print
    // dialogs).
    int boxesOpen() const { return int(boxes_.size()); }
    NoticeQueue& notices() { return *notices_; }

    // Held while the link handles a tick or a received piece, a reply is applied or a batch's end is told:
    // no box may open under it, so a notice raised meanwhile waits for the queue's turn.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
    static int holdDepth();

    static UiServices& current();
    static void setCurrent(UiServices* ui);
    static UiServices* currentOrNull();

protected:
    // What each implementation shows; the calls above count the box around them.
    virtual void messageImpl(const QString& text) = 0;
    virtual int messageBoxImpl(const QString& text, const QString& caption, Buttons buttons, MsgIcon icon) = 0;
    virtual int showModalImpl(Form& form) = 0;
    virtual QString openFileImpl(const FileDialogRequest& req) = 0;
    virtual QString saveFileImpl(const FileDialogRequest& req) = 0;
    virtual bool portSetupImpl(SerialSettings& settings, const QStringList& ports) = 0;
    virtual bool printImpl(QPrinter& printer, int firstPage, int lastPage) = 0;
    // The box now opening sits on another box of the program, not as a child a modal form's own code opened.
    bool boxInsideBox() const { return !boxes_.empty() && boxes_.back().inside; }

private:
    friend class NoticeQueue;
    struct Box {
        bool form = false;
        int depth = 0;       // holds and scheduler tasks on the stack when it opened
        bool inside = false; // opened over another box (not as a form's own child) or under a hold
    };
    class OpenBox;
    // Whether nothing stands in the way of a box from the code now running.
    bool mayOpenNow() const;
    // A message box shown by the queue's turn.
    void showNotice(const QString& text);
    std::vector<Box> boxes_;
    std::unique_ptr<NoticeQueue> notices_;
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
    void setBusyCursor(bool busy) override;
    bool busyCursor() const override { return busy_; }
    bool openWithDesktop(const QString& path) override;
    QSize screenSize() const override;

    // The port setup dialog lives with the serial code; it registers itself here.
    static std::function<bool(SerialSettings&, const QStringList&)> portDialog;

protected:
    void messageImpl(const QString& text) override;
    int messageBoxImpl(const QString& text, const QString& caption, Buttons buttons, MsgIcon icon) override;
    int showModalImpl(Form& form) override;
    QString openFileImpl(const FileDialogRequest& req) override;
    QString saveFileImpl(const FileDialogRequest& req) override;
    bool portSetupImpl(SerialSettings& settings, const QStringList& ports) override;
    bool printImpl(QPrinter& printer, int firstPage, int lastPage) override;

private:
    bool busy_ = false;
};
