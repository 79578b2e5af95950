/*
 * Shows the report held in the shared editors page by page. ShowReport keeps the editors and shows
 * the form modally; FormShow sets page-width zoom, and RefreshPreview paginates the version chosen
 * by chbBW into pages_, which the PageView draws without owning. The zoom combo's text is parsed
 * into a mode or a percentage on Enter, on a choice from the list or on leaving the control, and
 * the view reports every applied zoom back so the combo shows the percent in force. While chbBW is
 * disabled the colour version is forced and the user's choice waits in SavedBW until the close,
 * when czb is written.
 */
#include "reports/TfrmPreview.h"
#include "reports/ParameterReports.h"
#include "core/appdir.h"
#include "core/utils.h"
#include "platform/rtf_pages.h"
#include "platform/ui.h"
#include "reports/report_printing.h"

#include <QDir>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
const QString kPageWidth = QStringLiteral("Page width");
const QString kFullPage = QStringLiteral("Full page");

// What the combo's text asks for: a mode, a percentage, or nothing valid (nullopt).
struct ZoomRequest {
    PageView::ZoomMode mode = PageView::ZoomMode::Percent;
    int percent = 0;
};
// Examples: " 75% " gives Percent 75 and "Full page" gives FullPage; "5%" gives nullopt for being
// below kMinZoom, and "1.5" for not being a whole number.
std::optional<ZoomRequest> zoomRequest(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t == kPageWidth)
        return ZoomRequest{PageView::ZoomMode::PageWidth};
    if (t == kFullPage)
        return ZoomRequest{PageView::ZoomMode::FullPage};
    QString number = t;
    if (number.endsWith('%'))
        number.chop(1);
    // A whole number and nothing else: blanks, decimals or a second "%" make it no number.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    // toInt is tried only on a whole number, and ok stays false otherwise; it is also false when
    // the digits overflow an int.
    const int n = whole.match(number).hasMatch() ? number.toInt(&ok) : 0;
    if (!ok || n < PageView::kMinZoom || n > PageView::kMaxZoom)
        return std::nullopt;
    return ZoomRequest{PageView::ZoomMode::Percent, n};
}

// Used when no editors are set yet, so shown() never returns null.
const RtfDocument& emptyReport()
{
    static const RtfDocument empty;
    return empty;
}
} // namespace

const QStringList& TfrmPreview::ZoomItems()
{
    // The two mode entries are the same texts zoomRequest matches, so picking them from the list
    // selects that mode.
    static const QStringList items{"200%", "150%", "100%", "75%", "50%", "25%", "10%", kPageWidth, kFullPage};
    return items;
}

TfrmPreview::TfrmPreview(LanguageHost& host, QWidget* parent) : Form("frmPreview", host, parent), host_(host)
{
    setWindowTitle("Print Preview");
    resize(800, 600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setFixedHeight(33);
    column->addWidget(panel);

    cmb = makeControl<QComboBox>(panel, "cmb", 4, 6, 100, 21);
    cmb->setEditable(true);
    cmb->setInsertPolicy(QComboBox::NoInsert);
    cmb->addItems(ZoomItems());
    // Both the combo and its line edit are filtered, so Enter and the loss of focus are caught
    // wherever they arrive.
    cmb->installEventFilter(this);
    cmb->lineEdit()->installEventFilter(this);
    // A pick from the list applies at once, like leaving the combo.
    QObject::connect(cmb, &QComboBox::activated, this, [this](int) { cmbExit(); });

    Button1 = makeControl<QToolButton>(panel, "Button1", 112, 5, 25, 23);
    Button2 = makeControl<QToolButton>(panel, "Button2", 137, 5, 25, 23);
    Button3 = makeControl<QToolButton>(panel, "Button3", 162, 5, 25, 23);
    Button4 = makeControl<QToolButton>(panel, "Button4", 187, 5, 25, 23);
    const std::pair<QToolButton*, void (TfrmPreview::*)()> pageButtons[] = {
        {Button1, &TfrmPreview::Button1Click}, {Button2, &TfrmPreview::Button2Click},
        {Button3, &TfrmPreview::Button3Click}, {Button4, &TfrmPreview::Button4Click}};
    const char* const glyphs[] = {"|<", "<", ">", ">|"};
    // Each button is tied to its handler through the member pointer in pageButtons, in the order
    // first, previous, next, last.
    for (int i = 0; i < 4; ++i) {
        const auto [button, handler] = pageButtons[i];
        button->setText(glyphs[i]);
        QObject::connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
    BitBtn1 = makeControl<QPushButton>(panel, "BitBtn1", 222, 5, 75, 23);
    BitBtn1->setText("Print");
    QObject::connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    BitBtn2 = makeControl<QPushButton>(panel, "BitBtn2", 302, 5, 75, 23);
    BitBtn2->setText("Save");
    QObject::connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    chbBW = makeControl<CheckBox>(panel, "chbBW", 388, 8, 150, 17);
    // Start-up sets the box from czb before any report is shown: nothing to rebuild then.
    chbBW->OnClick = [this] {
        if (!refreshing_ && open_)
            chbBWClick();
    };
    Label1 = makeControl<QLabel>(panel, "Label1", 548, 9, 120, 15);

    rvpp = new PageView(this);
    rvpp->OnZoomChanged = [this] { rvppZoomChanged(); };
    column->addWidget(rvpp, 1);
}

TfrmPreview::~TfrmPreview()
{
    // The view keeps a plain pointer into pages_, which is destroyed after this body; detaching it
    // first keeps the view from pointing at freed pages.
    rvpp->setPages(nullptr);
}

int TfrmPreview::pageCount() const { return pages_ ? pages_->pageCount() : 0; }

const RtfDocument* TfrmPreview::shown() const
{
    if (!editors_)
        return &emptyReport();
    return chbBW->isChecked() ? &editors_->raportbw : &editors_->raport;
}

bool TfrmPreview::ShowReport(const ReportEditors& editors)
{
    // A throwaway pagination of the colour report only decides whether there is anything to show;
    // with no page the editors are not kept.
    if (RtfPages(editors.raport).pageCount() == 0)
        return false;
    editors_ = &editors;
    // Returns only after the preview closes; FormShow runs as it appears.
    ShowModal();
    return true;
}

void TfrmPreview::FormShow()
{
    open_ = true;
    // A disabled box means a report with a single version: the user's choice is set aside in
    // SavedBW and the colour version is shown.
    if (!chbBW->isEnabled()) {
        SavedBW = chbBW->isChecked();
        // refreshing_ keeps this change from starting chbBWClick's rebuild; RefreshPreview below
        // builds just once.
        const QScopedValueRollback quiet(refreshing_, true);
        chbBW->setChecked(false);
    }
    rvpp->setZoomMode(PageView::ZoomMode::PageWidth);
    RefreshPreview();
}

void TfrmPreview::FormClose()
{
    // SavedBW is put back before czb is written, so the stored choice is the user's and not the
    // forced colour.
    if (!chbBW->isEnabled()) {
        const QScopedValueRollback quiet(refreshing_, true);
        chbBW->setChecked(SavedBW);
    }
    // A setting that cannot be written only costs the choice next time.
    WriteIniStrings(ConfigFileName(host_.appDir()), {"conf"}, {"czb"}, {chbBW->isChecked() ? "True" : "False"});
}

void TfrmPreview::hideEvent(QHideEvent* e)
{
    Form::hideEvent(e);
    // Only the close of a showing: the program's end hides every window, shown or not.
    if (!e->spontaneous() && open_) {
        // open_ is cleared first, so a later hide of the same showing writes the setting no second
        // time; spontaneous hides such as minimising are no close.
        open_ = false;
        FormClose();
    }
}

void TfrmPreview::RefreshPreview()
{
    UiServices& ui = UiServices::current();
    ui.setBusyCursor(true);
    {
        // Forced back to colour on every refresh while the box is disabled, quietly, so no second
        // rebuild starts.
        const QScopedValueRollback quiet(refreshing_, true);
        if (!chbBW->isEnabled())
            chbBW->setChecked(false);
    }
    // The view receives the new pages before the move releases the old ones, so at no moment does
    // it point at freed pages.
    auto pages = std::make_unique<RtfPages>(*shown());
    rvpp->setPages(pages.get());
    pages_ = std::move(pages);
    // setPages already put the view on page 1, so this call mainly rewrites the page label.
    Button1Click();
    ui.setBusyCursor(false);
}

void TfrmPreview::setPageLabel()
{
    // Reads "0 of 0" when nothing is paginated.
    Label1->setText(QString("%1 of %2").arg(rvpp->currentPage()).arg(pageCount()));
}

void TfrmPreview::Button1Click()
{
    rvpp->setCurrentPage(1);
    setPageLabel();
}

void TfrmPreview::Button2Click()
{
    // On the first page nothing moves; the label is still rewritten.
    if (rvpp->currentPage() > 1)
        rvpp->setCurrentPage(rvpp->currentPage() - 1);
    setPageLabel();
}

void TfrmPreview::Button3Click()
{
    // On the last page, or with no pages, nothing moves.
    if (rvpp->currentPage() < pageCount())
        rvpp->setCurrentPage(rvpp->currentPage() + 1);
    setPageLabel();
}

void TfrmPreview::Button4Click()
{
    // With no pages this asks for page 0, which the view ignores.
    rvpp->setCurrentPage(pageCount());
    setPageLabel();
}

void TfrmPreview::ApplyZoom()
{
    // The box takes the focus from the combo: that is no new choice of the user's.
    if (zoomBoxOpen_)
        return;
    const std::optional<ZoomRequest> z = zoomRequest(cmb->currentText());
    // An invalid text leaves the zoom as it was, and the combo keeps what was typed.
    if (!z) {
        const QScopedValueRollback boxOpen(zoomBoxOpen_, true);
        UiServices::current().messageBox("Please enter number from 10 to 500", "Scale", Buttons::Ok, MsgIcon::Error);
        return;
    }
    // A valid request always ends in applyZoom, which rewrites the combo through rvppZoomChanged;
    // "Page width" is thus replaced by the fitted percent.
    if (z->mode == PageView::ZoomMode::Percent)
        rvpp->setZoomPercent(z->percent);
    else
        rvpp->setZoomMode(z->mode);
}

void TfrmPreview::rvppZoomChanged()
{
    // zoomPercent rounds the factor: 0.874 is shown as "87%".
    cmb->setEditText(QString::number(rvpp->zoomPercent()) + "%");
}

bool TfrmPreview::eventFilter(QObject* watched, QEvent* e)
{
    // A keyboard's Enter reaches the combo, which hands it to its line edit past any filter of that edit; left
    // to them, it would go on to the dialog's default button.
    if ((watched == cmb || watched == cmb->lineEdit()) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyZoom();
            return true; // consumed: the combo would take the text into its list
        }
    }
    // Leaving the combo for another control applies it; its own list opening, or another window taking the
    // focus (the zoom's own box among them), is no leaving.
    if (watched == cmb && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason)
            cmbExit();
    }
    return Form::eventFilter(watched, e);
}

void TfrmPreview::BitBtn1Click()
{
    // Paginates afresh, so the range the dialog offers matches the version shown now.
    RefreshPreview();
    if (pageCount() == 0)
        return;
    const std::unique_ptr<QPrinter> printer = NewReportPrinter(kPrintJobTitle);
    // The dialog offers pages 1 to pageCount(); cancelling prints nothing.
    if (!UiServices::current().printDialog(*printer, 1, pageCount()))
        return;
    // The pages are rebuilt after the dialog, and these rebuilt pages are the ones sent to the
    // printer.
    RefreshPreview();
    if (!PrintReportPages(*pages_, *printer))
        message(keys::kom15);
}

void TfrmPreview::BitBtn2Click()
{
    FileDialogRequest req;
    // Description and pattern are separated by "|".
    req.filter = QStringLiteral("RTF document (*.rtf)|*.rtf");
    req.defaultExt = QStringLiteral("rtf");
    const QString path = UiServices::current().saveFileDialog(req);
    if (path.isEmpty())
        return;
    // Saves the version on screen, colour or black and white, with SaveReportFile, which puts the
    // page setup in place.
    const RtfDocument& report = *shown();
    const bool saved = SaveReportFile(report, path);
    // The message is kom11 followed by the chosen path.
    if (!saved)
        message(keys::kom11, path);
}

void TfrmPreview::message(const TextKey& key, const QString& detail)
{
    QString text = host_.GetText(key.section, key.key);
    // The detail follows the text after a space, with the platform's separators.
    if (!detail.isEmpty())
        text += " " + QDir::toNativeSeparators(detail);
    UiServices::current().showMessage(text);
}
