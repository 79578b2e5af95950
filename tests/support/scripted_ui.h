#pragma once
// The tests' user: scripted answers for every box and dialog the program shows.
#include "platform/ui.h"
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// Every call is recorded; each answer comes from the front of the script. An answer may run code
// "while the box is open": advance virtual time, deliver serial data, even open another box.
// A box that offers only OK takes an answer only when the front one was scripted for such a box (`okBox`);
// otherwise it closes with OK and leaves the script alone, so it never eats the answer meant for a later
// question. Any other box (a question, a modal form, a file, port or printer dialog) needs a scripted answer
// that is not for an OK box, and one of its own buttons: anything else is reported to `unanswered()` with the
// box's text, which the test programs turn into a failure of the test at once, and the box is cancelled.
// So is a box that opens over another box of the program (a form's own child box aside) or while the link, a
// reply or a batch's end is being handled: the program shows one box at a time.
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

    void setBusyCursor(bool busy) override { busy_ = busy; }
    bool busyCursor() const override { return busy_; }
    bool openWithDesktop(const QString& path) override;
    QSize screenSize() const override { return screen; }

    // The program's notices wait for a turn of the scheduler: this runs it (virtual time does not move).
    void letNoticesShow();
    // An answer's code for a box the user leaves open for `ms` of virtual time, the link live meanwhile.
    static std::function<void(const Call&, Form*)> openFor(std::int64_t ms);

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

protected:
    void messageImpl(const QString& text) override;
    int messageBoxImpl(const QString& text, const QString& caption, Buttons buttons, MsgIcon icon) override;
    int showModalImpl(Form& form) override;
    QString openFileImpl(const FileDialogRequest& req) override;
    QString saveFileImpl(const FileDialogRequest& req) override;
    bool portSetupImpl(SerialSettings& settings, const QStringList& ports) override;
    // Confirmed: all pages, one copy, unless printSetup chooses otherwise.
    bool printImpl(QPrinter& printer, int firstPage, int lastPage) override;

private:
    Answer next(const Call& call);
    // Records the call and takes the next answer, running its code while the box (or form) is open.
    Answer ask(Call call, Form* form = nullptr);
    bool busy_ = false;
};
