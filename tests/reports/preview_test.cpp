// The print preview: zoom rules, paging, the black-and-white switch and czb, printing with a page range,
// saving with the A4 page setup, and the faults a user meets (no page, a print or save that fails).
#include "reports/TfrmPreview.h"
#include "platform/rtf_pages.h"
#include "reports/page_view.h"
#include "report_test_host.h"
#include "support/file_size_limit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>
#include <map>

namespace {

// Each test gets a fresh host (temporary program folder, virtual scheduler, scripted answers), a
// preview bound to it and two reports; host is declared before preview, so it is built first and
// destroyed last.
class PreviewTest : public ::testing::Test {
protected:
    PreviewTest()
    {
        // Three pages against one lets the page label tell the reports apart: "1 of 3" is the
        // colour report, "1 of 1" the black-and-white one.
        editors.raport = PagesReport(3, "colour");
        editors.raportbw = PagesReport(1, "blackwhite");
        preview.Translate();
    }

    // Shows the report; `whileOpen` acts on the preview as a user would, while it is on screen. The answers
    // queued before are for the boxes it opens.
    void show(std::function<void()> whileOpen)
    {
        // Pushed to the front so that the preview's own showing takes this answer ahead of those
        // already queued; its action runs whileOpen while the form is up, and mrOk then closes it.
        host.ui.script.push_front({mrOk, {}, [whileOpen](const ScriptedUi::Call&, Form*) { whileOpen(); }});
        // An ASSERT inside a void helper only leaves the helper, so a test goes on after a failed
        // showing with this failure recorded.
        ASSERT_TRUE(preview.ShowReport(editors));
    }
    void typeZoom(const QString& text)
    {
        preview.cmb->setEditText(text);
        // A Return key press sent straight to the combo, as pressing Enter after typing would
        // deliver it.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(preview.cmb, &enter); // where a keyboard's key goes
    }
    void chooseZoom(const QString& item)
    {
        // findText gives -1 for an item not in the list, which stops the helper here.
        const int i = preview.cmb->findText(item);
        ASSERT_GE(i, 0);
        preview.cmb->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's pick, so
        // it is emitted by hand.
        emit preview.cmb->activated(i);
    }
    // Takes what follows the first "czb=" up to the next carriage return, e.g. "czb=True\r\n"
    // gives "True"; a missing file or key gives an empty string.
    QString czb() { return host.readFile("morva.ini").section("czb=", 1).section('\r', 0, 0); }

    ReportTestHost host;
    TfrmPreview preview{host};
    ReportEditors editors;
};

TEST_F(PreviewTest, TypedZoomIsAWholePercentageFrom10To500OrAModeNamedExactly)
{
    struct Case {
        const char* typed;
        int zoom; // 0: refused with the message, the zoom stays
    };
    // Accepted: digits with an optional trailing % and surrounding blanks. Refused: out of range,
    // a space inside, a doubled %, a decimal, a typed mode name, letters, and a number too big for
    // an int.
    const Case cases[] = {{"250%", 250}, {"250", 250}, {"10%", 10}, {"500", 500}, {" 75% ", 75},
                          {"9", 0},      {"501", 0},   {"0", 0},    {"", 0},      {"50 %", 0},
                          {"50%%", 0},   {"12.5", 0},  {"page width", 0}, {"abc", 0}, {"99999999999", 0}};
    show([&] {
        for (const Case& c : cases) {
            // Every case starts from 100, so a refused value is seen to leave the zoom where it
            // was.
            preview.rvpp->setZoomPercent(100);
            // Cleared so that the single expected call belongs to this case alone.
            host.ui.calls.clear();
            typeZoom(c.typed);
            if (c.zoom) {
                EXPECT_TRUE(host.ui.messages().isEmpty()) << c.typed;
                EXPECT_EQ(preview.rvpp->zoomPercent(), c.zoom) << c.typed;
                // The combo text is rewritten in the "N%" form, e.g. " 75% " shows as "75%".
                EXPECT_EQ(preview.cmb->currentText(), QString::number(c.zoom) + "%") << c.typed;
            } else {
                ASSERT_EQ(host.ui.calls.size(), 1u) << c.typed;
                EXPECT_EQ(host.ui.calls[0].text, "Please enter number from 10 to 500");
                EXPECT_EQ(host.ui.calls[0].caption, "Scale");
                EXPECT_EQ(preview.rvpp->zoomPercent(), 100) << c.typed;
            }
        }
    });
}

TEST_F(PreviewTest, AnInvalidZoomGivesOneBoxWhateverTheFocusDoesMeanwhile)
{
    // The event goes straight to the combo with the given reason; the real focus does not move.
    const auto focusOut = [this](Qt::FocusReason why) {
        QFocusEvent out(QEvent::FocusOut, why);
        QApplication::sendEvent(preview.cmb, &out);
    };
    struct Case {
        const char* what;
        bool enter;                     // typed and Enter pressed; else the combo loses the focus
        Qt::FocusReason why;            // how the focus goes (under the box, after Enter)
        int boxes;
    };
    // After Enter there is one box whatever the focus does next; without Enter, opening the list
    // or switching windows does not check the text, while Tab or a click does.
    const Case cases[] = {
        {"Enter, and the box takes the focus", true, Qt::ActiveWindowFocusReason, 1},
        {"Enter, and the focus moves on under the box", true, Qt::OtherFocusReason, 1},
        {"the list opened", false, Qt::PopupFocusReason, 0},
        {"another window activated", false, Qt::ActiveWindowFocusReason, 0},
        {"Tab to the next control", false, Qt::TabFocusReason, 1},
        {"a click on another control", false, Qt::MouseFocusReason, 1},
    };
    show([&] {
        for (const Case& c : cases) {
            preview.rvpp->setZoomPercent(100);
            host.ui.calls.clear();
            if (c.enter) {
                // The box's answer sends a focus loss while the box is open, so that loss must not
                // raise a second box.
                host.ui.okBox([&](const ScriptedUi::Call&, Form*) { focusOut(c.why); });
                typeZoom("9");
            } else {
                preview.cmb->setEditText("9");
                // One OK answer is queued for each box the case expects.
                for (int i = 0; i < c.boxes; ++i)
                    host.ui.okBox();
                focusOut(c.why);
            }
            EXPECT_EQ(host.ui.messages().size(), c.boxes) << c.what;
            EXPECT_EQ(preview.rvpp->zoomPercent(), 100) << c.what;
        }
    });
}

TEST_F(PreviewTest, AModeFromTheListShowsItsPercentageWhichLeavingTheComboFixes)
{
    show([&] {
        EXPECT_EQ(preview.rvpp->zoomMode(), PageView::ZoomMode::PageWidth); // every showing starts so
        chooseZoom("200%");
        EXPECT_EQ(preview.rvpp->zoomPercent(), 200);
        chooseZoom("Page width");
        // The percentage that Page width works out for the view's present size.
        const int width = preview.rvpp->zoomPercent();
        EXPECT_EQ(preview.cmb->currentText(), QString::number(width) + "%");
        EXPECT_GT(width, 10);
        chooseZoom("Full page");
        EXPECT_LT(preview.rvpp->zoomPercent(), width); // the whole page is taller than it is wide
        chooseZoom("Page width");
        // A QFocusEvent made without a reason carries Qt::OtherFocusReason.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(preview.cmb, &out);
        // Leaving the combo after a mode fixes the mode's last percentage as a plain percentage.
        EXPECT_EQ(preview.rvpp->zoomMode(), PageView::ZoomMode::Percent);
        EXPECT_EQ(preview.rvpp->zoomPercent(), width);
    });
}

TEST_F(PreviewTest, PageButtonsStopAtTheEndsAndAlwaysRewriteTheLabel)
{
    struct Step {
        // A pointer to a member of TfrmPreview, so one table can name which button each step
        // clicks.
        QToolButton* TfrmPreview::*button;
        const char* label;
    };
    // Button2 at page 1 stays on 1 and Button3 stops at 3; Button1 then goes to the first page and
    // Button4 to the last.
    const Step steps[] = {{&TfrmPreview::Button2, "1 of 3"}, {&TfrmPreview::Button3, "2 of 3"},
                          {&TfrmPreview::Button3, "3 of 3"}, {&TfrmPreview::Button3, "3 of 3"},
                          {&TfrmPreview::Button2, "2 of 3"}, {&TfrmPreview::Button1, "1 of 3"},
                          {&TfrmPreview::Button4, "3 of 3"}};
    show([&] {
        EXPECT_EQ(preview.Label1->text(), "1 of 3");
        for (const Step& s : steps) {
            // Cleared before every click, so a step that does not change the page still has to
            // write the label.
            preview.Label1->clear();
            (preview.*s.button)->click();
            EXPECT_EQ(preview.Label1->text(), s.label);
        }
        // The last step was Button4, so the view ends on page 3.
        EXPECT_EQ(preview.rvpp->currentPage(), 3);
    });
}

TEST_F(PreviewTest, TheBlackAndWhiteBoxRebuildsFromTheOtherReportAndIsKeptInCzb)
{
    show([&] {
        // Moving to page 2 first shows that switching reports starts again at page 1 ("1 of 1",
        // then "1 of 3").
        preview.Button3Click();
        preview.chbBW->click();
        EXPECT_EQ(preview.Label1->text(), "1 of 1");
        preview.chbBW->click();
        EXPECT_EQ(preview.Label1->text(), "1 of 3");
        // A third click leaves the box checked when the preview closes, which czb then records as
        // True.
        preview.chbBW->click();
    });
    EXPECT_EQ(czb(), "True");
}

TEST_F(PreviewTest, AReopenedReportShowsInColourAndLeavesTheUsersChoiceInCzb)
{
    preview.chbBW->setChecked(true);
    preview.chbBW->setEnabled(false); // as the reopen of a saved report leaves it
    const QString saved = host.appDir() + "saved.rtf";
    host.ui.answerPath(saved);
    show([&] {
        // On showing, the box is unchecked and the earlier choice is held in SavedBW.
        EXPECT_FALSE(preview.chbBW->isChecked());
        EXPECT_TRUE(preview.SavedBW);
        EXPECT_EQ(preview.Label1->text(), "1 of 3"); // the colour report
        // The save takes the path answered above.
        preview.BitBtn2Click();
    });
    // On closing, the user's choice comes back to the box and to czb.
    EXPECT_TRUE(preview.chbBW->isChecked());
    EXPECT_EQ(czb(), "True");
    RtfDocument back;
    ASSERT_TRUE(back.load(saved));
    // The saved file holds the colour report, the one that was shown.
    EXPECT_TRUE(back.plainText().contains("colour"));
}

TEST_F(PreviewTest, SavingWritesTheChosenVersionWithTheA4PageSetupFirst)
{
    const QString path = host.appDir() + "report.rtf";
    host.ui.answerPath(path);
    show([&] {
        preview.chbBW->click();
        preview.BitBtn2->click();
    });
    ASSERT_EQ(host.ui.fileDialogs.size(), 1u);
    EXPECT_EQ(host.ui.fileDialogs[0].filter, "RTF document (*.rtf)|*.rtf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // paperw and paperh are in twips, 1440 to the inch, so 11907 by 16840 is about 210 by 297 mm;
    // margins 1418, 838 and 1134 are about 25, 14.8 and 20 mm.
    EXPECT_TRUE(bytes.startsWith("{\\rtf1\\paperw11907\\paperh16840\\margl1418\\margr838\\margt1134\\margb1134\\ansi"))
        << bytes.left(80).toStdString();
    EXPECT_TRUE(bytes.contains("blackwhite"));
    EXPECT_FALSE(bytes.contains("colour"));
}

TEST_F(PreviewTest, ASaveThatFailsNamesTheFileAndACancelledDialogWritesNothing)
{
    // No such folder exists, so opening the file for writing fails.
    const QString bad = host.appDir() + "no/such/folder/report.rtf";
    // Answers are taken in order: the path for the first save, OK for its message, Cancel for the
    // second save's dialog.
    host.ui.answerPath(bad);
    host.ui.okBox(); // the message
    host.ui.answer(mrCancel);
    show([&] {
        preview.BitBtn2Click();
        preview.BitBtn2Click();
    });
    // The host's GetText gives "section/key", so the message is the kom11 key followed by the path
    // in native separators.
    EXPECT_EQ(host.ui.messages(), QStringList{"komunikaty/kom11 " + QDir::toNativeSeparators(bad)});
    // Only the settings file is in the folder: neither the failed save nor the cancelled one left
    // a file.
    EXPECT_EQ(QDir(host.appDir()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"morva.ini"});
}

TEST_F(PreviewTest, OnAFullDiskASaveIsToldWithItsFileAndAnOldOneStaysWhole)
{
    QTemporaryDir out;
    const QString path = out.filePath("report.rtf");
    const QByteArray old = "{\\rtf1 the morning's report}";
    // Run once onto no file and once over an existing one.
    for (const bool existing : {false, true}) {
        QFile::remove(path);
        if (existing) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Hidden files are listed too, so a hidden temporary left behind would change the listing.
        const QStringList before = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        // The saved text's page setup prefix alone is 74 bytes, more than the 64-byte limit, so
        // the write cannot complete; `code` is taken to be the lambda's 0 or 1.
        const int code = InChildWithFileSizeLimit(64, [&] {
            host.ui.answerPath(path);
            show([&] { preview.BitBtn2->click(); });
            return host.ui.messages() == QStringList{"komunikaty/kom11 " + QDir::toNativeSeparators(path)} ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << existing << ": not told, or not with the file's name";
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), before) << existing;
        if (existing) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), old);
        }
    }
}

TEST_F(PreviewTest, APdfTheDiskCannotHoldIsAFailedPrintAndLeavesNoFile)
{
    QTemporaryDir out;
    PrintToPdfScope pdf(out.path());
    const QString file = out.filePath("morva_cert_arch.pdf");
    host.ui.answer(mrOk);
    show([&] { preview.BitBtn1->click(); });
    // A first print with no limit gives the size of a whole PDF; it must exceed 1 KiB so that the
    // 512-byte cases refuse it from the start.
    const qint64 whole = QFileInfo(file).size();
    ASSERT_GT(whole, 1024);
    const QByteArray old = "%PDF the morning's report";
    struct Case {
        const char* what;
        rlim_t limit;
        bool existing;
    };
    // A limit of 512 stops the write early, while whole - 64 lets everything but the last 64 bytes
    // through, so the failure comes only at the end.
    const Case cases[] = {{"refused from the start, new", 512, false},
                          {"refused from the start, over a file", 512, true},
                          {"only its end refused, new", rlim_t(whole - 64), false},
                          {"only its end refused, over a file", rlim_t(whole - 64), true}};
    for (const Case& c : cases) {
        QFile::remove(file);
        if (c.existing) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const QStringList before = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        const int code = InChildWithFileSizeLimit(c.limit, [&] {
            host.ui.answer(mrOk); // the printer dialog
            show([&] { preview.BitBtn1->click(); });
            // Success is exactly one message, kom15.
            return host.ui.messages() == QStringList{"komunikaty/kom15"} ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << c.what << ": the print was not told as failed";
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), before) << c.what;
        if (c.existing) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), old) << c.what;
        }
    }
}

TEST_F(PreviewTest, PrintingOffersThePagesAndPrintsTheChosenRangeCopiesAndTitle)
{
    QTemporaryDir out;
    PrintToPdfScope pdf(out.path());
    const QString file = out.filePath("morva_cert_arch.pdf");
    struct Case {
        int from, to, copies; // from 0: all pages
        int printed;
    };
    // All pages once gives 3; pages 2 to 3 in two copies gives 4; page 3 alone gives 1.
    for (const Case& c : {Case{0, 0, 1, 3}, Case{2, 3, 2, 4}, Case{3, 3, 1, 1}}) {
        QFile::remove(file);
        // Acts as the user's choices in the print dialog before it is confirmed.
        host.ui.printSetup = [c](QPrinter& p) {
            if (c.from) {
                p.setPrintRange(QPrinter::PageRange);
                p.setFromTo(c.from, c.to);
            }
            p.setCopyCount(c.copies);
        };
        host.ui.answer(mrOk);
        show([&] { preview.BitBtn1->click(); });
        // The last recorded call is the print dialog, whose text is the job's title.
        const ScriptedUi::Call& dialog = host.ui.calls[host.ui.calls.size() - 1];
        EXPECT_EQ(dialog.kind, ScriptedUi::Kind::Print);
        EXPECT_EQ(dialog.text, "morva_cert_arch");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.from;
        // Each copy is counted as printed pages, since PdfPageCount counts page objects in the
        // file.
        EXPECT_EQ(PdfPageCount(f.readAll()), c.printed) << c.from << "-" << c.to;
        EXPECT_TRUE(host.ui.messages().isEmpty());
    }
}

TEST_F(PreviewTest, ACancelledPrintPrintsNothingAndLeavesThePreviewAtPageOne)
{
    QTemporaryDir out;
    PrintToPdfScope pdf(out.path());
    host.ui.answer(mrCancel);
    show([&] {
        // Going to the last page first shows that even a cancelled print returns the view to page
        // one.
        preview.Button4Click();
        preview.BitBtn1Click();
        EXPECT_EQ(preview.Label1->text(), "1 of 3");
    });
    // No PDF was written.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
}

TEST_F(PreviewTest, APrintThatCannotStartReportsKom15)
{
    // The PDF folder does not exist, so the job cannot start.
    PrintToPdfScope pdf(host.appDir() + "no/such/folder");
    host.ui.answer(mrOk);
    show([&] { preview.BitBtn1Click(); });
    EXPECT_EQ(host.ui.messages(), QStringList{"komunikaty/kom15"});
}

TEST_F(PreviewTest, WithoutAnyPrinterAPrintReportsKom15)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    PrintToPdfScope none(""); // no PDF folder either
    host.ui.answer(mrOk);
    show([&] { preview.BitBtn1Click(); });
    EXPECT_EQ(host.ui.messages(), QStringList{"komunikaty/kom15"});
}

TEST_F(PreviewTest, AReportWithoutPagesIsNeitherShownNorPrinted)
{
    // An empty document: the preview refuses it and calls no UI, so nothing is shown.
    editors.raport = RtfDocument();
    EXPECT_FALSE(preview.ShowReport(editors));
    EXPECT_TRUE(host.ui.calls.empty());
    // Blank paragraphs alone also count as no page.
    editors.raport.loadData("{\\rtf1\\ansi   \\par \\par }");
    EXPECT_FALSE(preview.ShowReport(editors));
    EXPECT_TRUE(host.ui.calls.empty());
}

TEST_F(PreviewTest, PrintAndPreviewUseA4WhateverPageTheFileNames)
{
    QTemporaryDir out;
    PrintToPdfScope pdf(out.path());
    // The file names a letter-size page (12240 by 15840 twips, 8.5 by 11 inches) with wide
    // margins.
    editors.raport.loadData("{\\rtf1\\ansi\\paperw12240\\paperh15840\\margl3000\\margr3000 Text\\par }");
    host.ui.answer(mrOk);
    show([&] { preview.BitBtn1Click(); });
    QFile f(out.filePath("morva_cert_arch.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // 595 by 842 points at 72 to the inch is A4, whatever page the file named.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 595.000000 842.000000]"));
}

// ---- pictures on screen

// A picture as a chart's picture comes: white, with a black line one pixel high at `row` (none when negative).
RtfDocument PictureWithLine(int row)
{
    QImage image(40, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The row test sits in the loop condition, so a negative row draws no pixel.
    for (int x = 0; row >= 0 && x < image.width(); ++x)
        image.setPixel(x, row, qRgb(0, 0, 0));
    RtfDocument doc;
    doc.loadData("{\\rtf1\\ansi }");
    doc.insertPicture(*RtfPicture::fromImage(image), RtfPlace::Start);
    return doc;
}

// The top left of the page as the preview draws it (paper, margin and the picture in its first line).
QImage TopOfPage(const PageView& view)
{
    QWidget* canvas = view.widget();
    // Only the top left of the canvas, at most 1600 by 1600 pixels, is rendered.
    QImage image(std::min(canvas->width(), 1600), std::min(canvas->height(), 1600), QImage::Format_RGB32);
    canvas->render(&image, QPoint(), QRegion(image.rect()));
    return image;
}

TEST_F(PreviewTest, AOnePixelLineOfAPictureStaysVisibleAtEveryZoom)
{
    const int zooms[] = {10, 25, 33, 50, 75, 100, 500};
    // Shows the report once and captures the page at each zoom in turn, typed as a user would.
    const auto shownAt = [&](const RtfDocument& report) {
        std::map<int, QImage> shown;
        editors.raport = report;
        show([&] {
            for (const int zoom : zooms) {
                typeZoom(QString::number(zoom) + "%");
                shown[zoom] = TopOfPage(*preview.rvpp);
            }
        });
        return shown;
    };
    // The same picture without the line is the baseline each lined render is compared with.
    const std::map<int, QImage> blank = shownAt(PictureWithLine(-1));
    // Ten rows in a row: at 10 % one pixel of the screen covers ten rows of the picture, wherever they fall.
    for (int row = 100; row < 110; ++row) {
        const std::map<int, QImage> lined = shownAt(PictureWithLine(row));
        for (const int zoom : zooms) {
            const QImage& a = blank.at(zoom);
            const QImage& b = lined.at(zoom);
            ASSERT_EQ(a.size(), b.size());
            int darkest = 255; // of the pixels the line changed
            // Only pixels that differ from the baseline are checked; if none differs, darkest
            // stays 255 and the check fails.
            for (int y = 0; y < a.height(); ++y) {
                const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                for (int x = 0; x < a.width(); ++x)
                    if (pa[x] != pb[x])
                        darkest = std::min(darkest, qGray(pb[x]));
            }
            // A changed pixel under gray 240 counts as the line still showing.
            EXPECT_LT(darkest, 240) << "the line at row " << row << " is lost at " << zoom << " %";
        }
    }
}

TEST(PreviewPictures, ThePrintedPageIsTheSameAfterTheViewShowedItsPicturesSmall)
{
    const RtfDocument report = PictureWithLine(105);
    const RtfPages pages(report);
    // A page render at 150 taken before any view has drawn the pictures.
    const QImage before = pages.renderPage(0, 150);
    PageView view;
    view.resize(600, 400);
    view.setPages(&pages);
    // The view draws the same pages at small zooms.
    for (const int zoom : {10, 25, 50}) {
        view.setZoomPercent(zoom);
        (void)TopOfPage(view);
    }
    // An identical render shows that drawing small in the view left the pages' pictures as they
    // were.
    EXPECT_EQ(pages.renderPage(0, 150), before);
}

} // namespace
