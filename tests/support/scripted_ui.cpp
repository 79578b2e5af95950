/*
 * Every box, form and dialog request goes through ask. It records the call in `calls`, reports a
 * box opened inside another, takes an answer from next, shows the form and runs the answer's
 * whileOpen code. Only then does the caller read the result. next serves the front of the script
 * only when its okBox flag matches the kind of box. Otherwise the script stays untouched: OK-only
 * boxes close with OK, and questions are reported and cancelled. report hands problems to the
 * unanswered handler, or prints them to stderr and aborts when no handler is set. The destructor
 * reports answers that were never used.
 */
#include "support/scripted_ui.h"
#include "platform/form.h"
#include "platform/scheduler.h"

#include <QPrinter>
#include <cstdio>
#include <cstdlib>

// Returns *this so that answers can be queued in a chain.
ScriptedUi& ScriptedUi::answer(int result, std::function<void(const Call&, Form*)> whileOpen)
{
    script.push_back(Answer{result, {}, std::move(whileOpen)});
    return *this;
}

ScriptedUi& ScriptedUi::answerPath(QString path)
{
    // The answer carries mrOk because the file dialogs return the path only for OK or Yes.
    script.push_back(Answer{mrOk, std::move(path), {}});
    return *this;
}

ScriptedUi& ScriptedUi::okBox(std::function<void(const Call&, Form*)> whileOpen)
{
    script.push_back(Answer{mrOk, {}, std::move(whileOpen), true});
    return *this;
}

void ScriptedUi::letNoticesShow()
{
    // advance(0) runs work that is already due without moving time. It does nothing unless the
    // current scheduler is a VirtualScheduler.
    if (auto* s = dynamic_cast<VirtualScheduler*>(Scheduler::currentOrNull()))
        s->advance(0);
}

std::function<void(const ScriptedUi::Call&, Form*)> ScriptedUi::openFor(std::int64_t ms)
{
    return [ms](const Call&, Form*) {
        if (auto* s = dynamic_cast<VirtualScheduler*>(Scheduler::currentOrNull()))
            s->advance(ms);
    };
}

std::function<void(const QString&)>& ScriptedUi::unanswered()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

namespace {

QString describe(const ScriptedUi::Call& c)
{
    // This list is indexed by int(c.kind), so its order must follow Kind: Kind::Print (7) gives
    // "printer dialog".
    static const char* const kinds[] = {"message", "message box", "modal form", "open dialog", "save dialog",
                                        "port dialog", "desktop", "printer dialog"};
    return QString::fromLatin1(kinds[int(c.kind)]) + " \"" + c.text + "\"";
}

// A box asks something unless OK is all it offers.
bool asks(const ScriptedUi::Call& c)
{
    // Modal forms and file, port and printer dialogs all count as asking.
    return c.kind != ScriptedUi::Kind::Message && !(c.kind == ScriptedUi::Kind::MessageBox && c.buttons == Buttons::Ok);
}

// Whether `result` is one of the box's buttons.
bool fits(const ScriptedUi::Call& c, int result)
{
    if (c.kind != ScriptedUi::Kind::MessageBox)
        return true;
    switch (c.buttons) {
    case Buttons::Ok: return true; // its only button: any scripted result closes it
    case Buttons::OkCancel: return result == mrOk || result == mrCancel;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: return result == mrYes || result == mrNo;
    case Buttons::YesNoCancel: return result == mrYes || result == mrNo || result == mrCancel;
    }
    // Reached only for a Buttons value that none of the cases above covers.
    return false;
}

void report(const QString& what)
{
    // When a handler is set, report returns and its caller carries on with a fallback result.
    if (const auto& handler = ScriptedUi::unanswered()) {
        handler(what);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::abort();
}

} // namespace

ScriptedUi::~ScriptedUi()
{
    if (!script.empty())
        report(QString::number(script.size()) + " scripted answer(s) never used: the box"
               + (script.front().okBox ? " (an OK box)" : QString()) + " the test expected did not come");
}

ScriptedUi::Answer ScriptedUi::next(const Call& call)
{
    // If the front answer is an okBox answer and the call is a YesNo box, asks is true, so
    // forThisBox is false. The box is reported and cancelled, and the answer stays queued.
    const bool forThisBox = !script.empty() && script.front().okBox == !asks(call);
    if (!forThisBox) {
        // An OK box closes with OK; a question nobody answered is cancelled.
        if (asks(call))
            report("no scripted answer for the " + describe(call)
                   + (script.empty() ? QString() : QStringLiteral(" (the next one is for an OK box)")));
        return Answer{asks(call) ? int(mrCancel) : int(mrOk), {}, {}};
    }
    Answer a = std::move(script.front());
    script.pop_front();
    // An mrOk answer to a YesNo box is reported and turned into mrCancel. Its whileOpen code still
    // runs.
    if (!fits(call, a.result)) {
        report("the scripted answer " + QString::number(a.result) + " is no button of the " + describe(call));
        a.result = mrCancel;
    }
    return a;
}

QStringList ScriptedUi::messages() const
{
    QStringList out;
    for (const Call& c : calls)
        if (c.kind == Kind::Message || c.kind == Kind::MessageBox)
            out << c.text;
    return out;
}

ScriptedUi::Answer ScriptedUi::ask(Call call, Form* form)
{
    calls.push_back(std::move(call));
    const Call c = calls.back(); // whileOpen may ask again and grow the list
    if (boxInsideBox())
        report("a box inside another box or inside the link's handling: the " + describe(c));
    // A nested box is reported but still takes an answer, so the script keeps its order.
    Answer a = next(c);
    // The form is shown before whileOpen runs, so that code sees it on screen.
    if (form)
        form->show();
    if (a.whileOpen)
        a.whileOpen(c, form);
    return a;
}

void ScriptedUi::messageImpl(const QString& text) { ask({Kind::Message, text, {}, Buttons::Ok}); }

int ScriptedUi::messageBoxImpl(const QString& text, const QString& caption, Buttons buttons, MsgIcon)
{
    return ask({Kind::MessageBox, text, caption, buttons}).result;
}

int ScriptedUi::showModalImpl(Form& form)
{
    form.beginModal();
    const Answer a = ask({Kind::Modal, form.objectName(), {}, Buttons::Ok}, &form);
    // A result set while open (a button of the form, or from outside) wins over the script's.
    const int r = form.ModalResult() != mrNone ? form.ModalResult() : a.result;
    form.hide();
    form.endModal();
    // Stored again after endModal so that form.ModalResult() agrees with the value returned.
    form.setModalResult(r);
    return r;
}

QString ScriptedUi::openFileImpl(const FileDialogRequest& req)
{
    fileDialogs.push_back(req);
    const Answer a = ask({Kind::OpenFile, req.title, req.initialDir, Buttons::Ok});
    // A cancelled dialog yields an empty QString.
    return a.result == mrOk || a.result == mrYes ? a.path : QString();
}

QString ScriptedUi::saveFileImpl(const FileDialogRequest& req)
{
    fileDialogs.push_back(req);
    const Answer a = ask({Kind::SaveFile, req.title, req.initialDir, Buttons::Ok});
    return a.result == mrOk || a.result == mrYes ? a.path : QString();
}

bool ScriptedUi::portSetupImpl(SerialSettings& settings, const QStringList&)
{
    const bool ok = ask({Kind::PortSetup, {}, {}, Buttons::OkCancel}).result == mrOk;
    // The settings change only when the dialog is confirmed and a portSetup callback is set.
    if (ok && portSetup)
        portSetup(settings);
    return ok;
}

bool ScriptedUi::printImpl(QPrinter& printer, int firstPage, int lastPage)
{
    const bool ok = ask({Kind::Print, printer.docName(), {}, Buttons::OkCancel}).result == mrOk;
    if (ok) {
        // These defaults are written first, so printSetup can override any of them.
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(firstPage, lastPage);
        printer.setCopyCount(1);
        printer.setCollateCopies(false);
        if (printSetup)
            printSetup(printer);
    }
    return ok;
}

bool ScriptedUi::openWithDesktop(const QString& path)
{
    // Recorded directly rather than through ask: it takes no scripted answer and gets no nesting
    // check.
    calls.push_back({Kind::Desktop, path, {}, Buttons::Ok});
    return desktopOpens;
}
