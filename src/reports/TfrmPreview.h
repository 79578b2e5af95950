#pragma once
// The print preview: a report page by page with zoom, paging, the colour or black-and-white version, printing
// all pages or a range, and saving as RTF with the A4 page setup. The black-and-white choice is kept in
// morva.ini [conf] czb.
#include "core/language.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "reports/page_view.h"
#include "reports/report_editors.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>

class RtfPages;

class TfrmPreview : public Form {
    Q_OBJECT
public:
    explicit TfrmPreview(LanguageHost& host, QWidget* parent = nullptr);
    ~TfrmPreview() override;

    // The zoom list, as the combo offers it.
    static const QStringList& ZoomItems();
    static constexpr const char* kPrintJobTitle = "morva_cert_arch";

    // Shows raport (or raportbw, as chbBW chooses) modally from its first page, when raport has a page at
    // all; false, and nothing shown, when it has none. The editors are kept by reference.
    bool ShowReport(const ReportEditors& editors);


    void FormShow() override;
    void FormClose();
    void RefreshPreview();
    void ApplyZoom();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void chbBWClick() { RefreshPreview(); }
    void cmbExit() { ApplyZoom(); }
    void rvppZoomChanged();

    // The page count of the report shown; 0 before any.
    int pageCount() const;

    QWidget* panel = nullptr;
    QComboBox* cmb = nullptr;
    QToolButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    CheckBox* chbBW = nullptr;
    QLabel* Label1 = nullptr;
    PageView* rvpp = nullptr;
    // The state of chbBW while a reopened report has it disabled.
    bool SavedBW = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    const RtfDocument* shown() const;
    void setPageLabel();
    void message(const TextKey& key, const QString& detail = {});

    LanguageHost& host_;
    const ReportEditors* editors_ = nullptr;
    std::unique_ptr<RtfPages> pages_;
    bool refreshing_ = false; // chbBW set by the preview itself: no rebuild for it
    bool open_ = false;       // between FormShow and its close
    bool zoomBoxOpen_ = false; // the invalid zoom's box is on screen
};
