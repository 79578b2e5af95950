/*
 * Decides when the program's modal boxes may open and counts each one while it is open. Every
 * public dialog call wraps its virtual Impl in an OpenBox, which pushes a Box onto boxes_.
 * showMessage opens at once only when no hold, scheduler task or foreign box is in the way, and
 * otherwise posts to the NoticeQueue. The queue is woken when the last box closes or the last Hold
 * ends. QtUiServices supplies the Impl calls with Qt dialogs.
 */
#include "platform/ui.h"
#include "platform/form.h"
#include "platform/notices.h"
#include "platform/scheduler.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QUrl>
#include <stdexcept>

namespace {
// The services current for the whole process, set through setCurrent or UiScope; current() throws
// while it is null.
UiServices* g_ui = nullptr;
// Live Hold objects, counted across all UiServices instances.
int g_holds = 0;

// What runs now beyond a user's own action: holds and scheduler tasks on the stack.
int activity() { return g_holds + Scheduler::taskDepth(); }

// "Name (*.x)|*.x|Other|*.y" pairs into Qt's ";;" form.
QString qtFilter(const QString& f)
{
    // Example: "Text|*.txt;*.log" gives "Text (*.txt *.log)", and a name that already has "(" is
    // kept as it is. A trailing unpaired part is dropped.
    const QStringList parts = f.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const QString pat = QString(parts[i + 1]).replace(';', ' ');
        if (!name.contains('('))
            name += " (" + pat + ")";
        out << name;
    }
    // Text with no "|" at all is passed to Qt whole.
    if (out.isEmpty() && !f.isEmpty())
        out << f;
    return out.join(";;");
}
} // namespace

UiServices::UiServices() : notices_(std::make_unique<NoticeQueue>(*this)) {}

UiServices::~UiServices() = default;

UiServices::Hold::Hold() { ++g_holds; }

UiServices::Hold::~Hold()
{
    // Only the end of the outermost hold wakes the queue, and only when some UiServices is
    // current.
    if (--g_holds == 0)
        if (UiServices* ui = UiServices::currentOrNull())
            ui->notices().wake();
}

int UiServices::holdDepth() { return g_holds; }

// Counts a box for as long as it is open; the last one to close gives the notice queue its turn again.
class UiServices::OpenBox {
public:
    OpenBox(UiServices& ui, bool form) : ui_(ui)
    {
        // own: the box below is a form opened at this same activity depth, meaning this box comes
        // from the form's own code.
        const bool own = !ui.boxes_.empty() && ui.boxes_.back().form && ui.boxes_.back().depth == activity();
        // Example: a message from a form's button over a form opened at depth 0 gets inside false.
        // The same message from a timer task, at depth 1, gets inside true.
        ui.boxes_.push_back({form, activity(), (!ui.boxes_.empty() && !own) || g_holds > 0});
    }
    ~OpenBox()
    {
        // OpenBox lives on the stack, so boxes close in the reverse order they opened, and
        // pop_back removes this box.
        ui_.boxes_.pop_back();
        if (ui_.boxes_.empty())
            ui_.notices().wake();
    }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;

private:
    UiServices& ui_;
};

// With no box open, only code at activity 0 may open one, which is a user's own action with no
// hold and no task running.
bool UiServices::mayOpenNow() const
{
    if (boxes_.empty())
        return activity() == 0;
    // A modal form's own button may open its message over it; nothing else may.
    return boxes_.back().form && boxes_.back().depth == activity();
}

void UiServices::showMessage(const QString& text)
{
    if (!mayOpenNow()) {
        // The caller does not wait: the text is shown later by the queue.
        notices_->post(text);
        return;
    }
    showNotice(text);
}

void UiServices::notify(const QString& text, std::function<void()> then) { notices_->post(text, std::move(then)); }

// Used by the queue for its own turn; it skips mayOpenNow because the queue has already chosen the
// moment.
void UiServices::showNotice(const QString& text)
{
    const OpenBox box(*this, false);
    messageImpl(text);
}

// This opens at once whatever mayOpenNow says; only showMessage defers.
int UiServices::messageBox(const QString& text, const QString& caption, Buttons buttons, MsgIcon icon)
{
    const OpenBox box(*this, false);
    return messageBoxImpl(text, caption, buttons, icon);
}

int UiServices::showModal(Form& form)
{
    const OpenBox box(*this, true);
    return showModalImpl(form);
}

QString UiServices::openFileDialog(const FileDialogRequest& req)
{
    const OpenBox box(*this, false);
    return openFileImpl(req);
}

QString UiServices::saveFileDialog(const FileDialogRequest& req)
{
    const OpenBox box(*this, false);
    return saveFileImpl(req);
}

bool UiServices::portSetupDialog(SerialSettings& settings, const QStringList& ports)
{
    const OpenBox box(*this, false);
    return portSetupImpl(settings, ports);
}

bool UiServices::printDialog(QPrinter& printer, int firstPage, int lastPage)
{
    const OpenBox box(*this, false);
    return printImpl(printer, firstPage, lastPage);
}

UiServices& UiServices::current()
{
    if (!g_ui)
        throw std::logic_error("no user-interface services are current");
    return *g_ui;
}

void UiServices::setCurrent(UiServices* ui) { g_ui = ui; }

UiServices* UiServices::currentOrNull() { return g_ui; }

// ---- Qt

std::function<bool(SerialSettings&, const QStringList&)> QtUiServices::portDialog;

void QtUiServices::messageImpl(const QString& text)
{
    // The caption is the application name, and the parent is whichever window is active.
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

int QtUiServices::messageBoxImpl(const QString& text, const QString& caption, Buttons buttons, MsgIcon icon)
{
    QMessageBox::Icon qi = QMessageBox::NoIcon;
    switch (icon) {
    case MsgIcon::Information: qi = QMessageBox::Information; break;
    case MsgIcon::Warning: qi = QMessageBox::Warning; break;
    case MsgIcon::Error: qi = QMessageBox::Critical; break;
    case MsgIcon::Question: qi = QMessageBox::Question; break;
    case MsgIcon::None: break;
    }
    QMessageBox::StandardButtons sb = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: sb = QMessageBox::Ok; break;
    case Buttons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo:
    // YesNoDefaultNo shows the same two buttons; only the default button differs.
    case Buttons::YesNoDefaultNo: sb = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox box(qi, caption, text, sb, QApplication::activeWindow());
    if (buttons == Buttons::YesNoDefaultNo)
        box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    // Any other result of exec maps to mrCancel.
    default: return mrCancel;
    }
}

int QtUiServices::showModalImpl(Form& form)
{
    form.beginModal();
    form.exec();
    form.endModal();
    // A form closed without a result counts as cancelled, so callers never get mrNone.
    if (form.ModalResult() == mrNone)
        form.setModalResult(mrCancel);
    return form.ModalResult();
}

QString QtUiServices::openFileImpl(const FileDialogRequest& req)
{
    QString start = req.initialDir;
    if (!req.fileName.isEmpty())
        start = req.initialDir.isEmpty() ? req.fileName : req.initialDir + "/" + req.fileName;
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), req.title, start, qtFilter(req.filter));
}

QString QtUiServices::saveFileImpl(const FileDialogRequest& req)
{
    QFileDialog dlg(QApplication::activeWindow(), req.title, req.initialDir, qtFilter(req.filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (!req.defaultExt.isEmpty())
        dlg.setDefaultSuffix(req.defaultExt);
    if (!req.fileName.isEmpty())
        dlg.selectFile(req.fileName);
    // Cancelling, or accepting with no file selected, gives an empty path.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

bool QtUiServices::portSetupImpl(SerialSettings& settings, const QStringList& ports)
{
    // With no dialog registered, the result is false, as if the user had cancelled.
    return portDialog ? portDialog(settings, ports) : false;
}

bool QtUiServices::printImpl(QPrinter& printer, int firstPage, int lastPage)
{
    // The printer's range starts as the whole document, and the dialog cannot go beyond
    // firstPage..lastPage.
    printer.setFromTo(firstPage, lastPage);
    QPrintDialog dlg(&printer, QApplication::activeWindow());
    dlg.setMinMax(firstPage, lastPage);
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies
                   | QAbstractPrintDialog::PrintToFile);
    return dlg.exec() == QDialog::Accepted;
}

void QtUiServices::setBusyCursor(bool busy)
{
    // Repeated calls with true push only one override cursor, so a single false restores it.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QString DesktopFileFor(const QString& path)
{
    if (QFileInfo::exists(path))
        return path;
    // A help file of the old help format has no viewer here: its HTML edition beside it stands in for it.
    const QFileInfo fi(path);
    // Example: a missing "/h/a.b.HLP" gives "/h/a.b.html" when that file exists. The suffix is
    // compared without regard to case.
    if (fi.suffix().compare(QLatin1String("hlp"), Qt::CaseInsensitive) == 0) {
        const QString html = fi.path() + "/" + fi.completeBaseName() + ".html";
        if (QFileInfo::exists(html))
            return html;
    }
    return {};
}

bool QtUiServices::openWithDesktop(const QString& path)
{
    // The desktop's opener may report success for a file that is not there; nothing to open is a failure.
    const QString file = DesktopFileFor(path);
    // openUrl is not called at all when DesktopFileFor finds nothing.
    return !file.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QSize QtUiServices::screenSize() const
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry().size();
    // Fallback size used when there is no primary screen.
    return {1024, 768};
}
