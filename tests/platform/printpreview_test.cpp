// The preview's own page view: laid out at once, a page drawn only while it is in view.
#include "platform/printpreview.h"

#include "output/printdevice.h"

#include <QAction>
#include <QLabel>
#include <QPrinter>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <set>

namespace {

// A printout of `pages` pages that notes which pages it was asked to draw.
struct CountingPrintout {
    int pages = 0;
    int paginations = 0;
    std::set<int> drawn;

    PagedPrintout paged() {
        PagedPrintout printout;
        printout.paginate = [this](PrintDevice&) {
            ++paginations;
            return pages;
        };
        printout.drawPage = [this](PrintDevice& dc, int page) {
            drawn.insert(page);
            dc.startPage();
            dc.roundRect(0, 0, 1000, -1000, 50, 50);
            dc.endPage();
        };
        return printout;
    }
};

class PreviewFixture : public ::testing::Test {
protected:
    PreviewFixture() {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
    }
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(PreviewFixture, LaysOutOnceAndDrawsOnlyThePagesInView) {
    CountingPrintout printout;
    printout.pages = 500;
    PrintPreviewDialog dialog(
        printer, [&](bool) { return printout.paged(); }, false, nullptr);
    dialog.resize(500, 700);
    PreviewPages* pages = dialog.pageView();
    pages->setZoom(PreviewPages::Zoom::FitWidth);
    (void)dialog.grab(); // paints what is in view
    EXPECT_EQ(printout.paginations, 1);
    EXPECT_EQ(dialog.pageCount(), 500);
    ASSERT_FALSE(printout.drawn.empty());
    EXPECT_EQ(*printout.drawn.begin(), 0);
    EXPECT_LE(*printout.drawn.rbegin(), 2) << "pages drawn before they came into view";

    printout.drawn.clear();
    pages->showPage(250);
    (void)dialog.grab();
    ASSERT_FALSE(printout.drawn.empty());
    EXPECT_TRUE(printout.drawn.count(249)) << "page 250 is in view";
    EXPECT_GE(*printout.drawn.begin(), 248);
    EXPECT_LE(*printout.drawn.rbegin(), 251);
    EXPECT_EQ(pages->currentPage(), 250);
    EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("pageNumber"))->value(), 250);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("pageCount"))->text().trimmed(),
              QStringLiteral("z 500"));

    // The last page is reachable, and paging past it stays on it.
    pages->showPage(501);
    EXPECT_EQ(pages->currentPage(), 500);
}

// "Jen výběr" lays the printout out again for the selection; a selection with nothing to print shows no
// page and draws nothing. The print button ends the preview as a request to print.
TEST_F(PreviewFixture, SelectionChoiceAndPrintButton) {
    CountingPrintout all;
    all.pages = 7;
    std::vector<bool> asked;
    PrintPreviewDialog dialog(
        printer,
        [&](bool selectionOnly) {
            asked.push_back(selectionOnly);
            return selectionOnly ? PagedPrintout() : all.paged();
        },
        false, nullptr);
    EXPECT_EQ(dialog.pageCount(), 7);
    auto* choice = dialog.findChild<QAction*>(QStringLiteral("selectionOnly"));
    ASSERT_NE(choice, nullptr);
    choice->setChecked(true);
    EXPECT_TRUE(dialog.selectionOnly());
    EXPECT_EQ(dialog.pageCount(), 0);
    all.drawn.clear();
    (void)dialog.grab();
    EXPECT_TRUE(all.drawn.empty());
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));

    EXPECT_FALSE(dialog.printRequested());
    dialog.findChild<QAction*>(QStringLiteral("print"))->trigger();
    EXPECT_TRUE(dialog.printRequested());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
