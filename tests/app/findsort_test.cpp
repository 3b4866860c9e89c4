// Sorting both lists by their headers, and find with F7 / F3 in whichever tab is shown.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"

#include "cassettes/finddlg.h"
#include "platform/controlid.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// Film rows in catalogue order: 0 Xabc, 1 Nic, 2 Abc první, 3 ABC druhý, 4 abc třetí.
CatalogBytes findCatalogue() {
    CatalogBytes b;
    b.magic().i32(4);
    b.cassette(3, "alfa", 240, 2).film("Xabc", 0, 60, 1, "").film("Nic", 60, 120, 1, "");
    b.cassette(1,
               "\xc8"
               "apek",
               240, 1)
        .film("Abc prvn\xed", 0, 60, 1, "");
    b.cassette(2, "Zeta", 240, 2)
        .film("ABC druh\xfd", 0, 60, 1, "")
        .film("abc t\xf8"
              "et\xed",
              60, 120, 1, "");
    b.cassette(4, "pr\xe1zdn\xe1", 240, 0);
    return b;
}

struct FindSeen {
    bool fromStartSelected = false;
    bool partOfNameChecked = false;
};

// Answers the find dialog with a text and the part-of-name choice, noting how it opened.
void answerFind(const QString& text, bool partOfName, FindSeen* seen = nullptr) {
    whenModal([=](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CFindDlg*>(dialog), nullptr) << "expected the find dialog";
        if (seen != nullptr) {
            seen->fromStartSelected = findControl<QRadioButton>(dialog, 1045)->isChecked();
            seen->partOfNameChecked = findControl<QCheckBox>(dialog, 1047)->isChecked();
        }
        setEditText(dialog, 1044, text);
        findControl<QCheckBox>(dialog, 1047)->setChecked(partOfName);
        clickControl(dialog, 1);
    });
}

} // namespace

class FindTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        start({writeFile("hledej.rlo", findCatalogue().bytes)});
    }
    std::vector<int> selectedFilmRows() const {
        std::vector<int> rows;
        for (CFilm* film : frame->films()->getSelectedFilms())
            rows.push_back(frame->films()->findFilmRow(film));
        return rows;
    }
    std::vector<int> selectedPanelRows() const {
        std::vector<int> rows;
        for (CCassette* cassette : frame->panel()->getSelectedCassettes())
            rows.push_back(frame->panel()->findCassetteRow(cassette));
        return rows;
    }
    // F3 that finds nothing: the message, and the selection as it was.
    QString expectNotFound() {
        QString text;
        whenModal([&](QWidget* box) {
            text = messageText(box);
            EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Hledání"));
            acceptDialog(box);
        });
        press(Qt::Key_F3);
        EXPECT_EQ(pendingModalAnswers(), 0);
        return text;
    }
};

TEST_F(FindTest, FilmTabFindsTitleStartsOnwardToTheLastRowThenReports) {
    showTab(1);
    FindSeen seen;
    answerFind(QStringLiteral("abc"), false, &seen);
    press(Qt::Key_F7);
    EXPECT_TRUE(seen.fromStartSelected);
    EXPECT_FALSE(seen.partOfNameChecked);
    EXPECT_EQ(selectedFilmRows(), std::vector<int>{2}); // not Xabc: the title must start with it
    press(Qt::Key_F3);
    EXPECT_EQ(selectedFilmRows(), std::vector<int>{3});
    press(Qt::Key_F3);
    EXPECT_EQ(selectedFilmRows(), std::vector<int>{4}); // the very last row is found, no message
    EXPECT_EQ(expectNotFound(), QString::fromUtf8("\"abc\" nenalezen."));
    EXPECT_EQ(selectedFilmRows(), std::vector<int>{4});

    // Part of name finds Xabc first; the dialog shows the last choice but starts from the top again.
    answerFind(QStringLiteral("abc"), true, &seen);
    press(Qt::Key_F7);
    EXPECT_TRUE(seen.fromStartSelected);
    EXPECT_FALSE(seen.partOfNameChecked);
    EXPECT_EQ(selectedFilmRows(), std::vector<int>{0});
    press(Qt::Key_F3);
    EXPECT_EQ(selectedFilmRows(), std::vector<int>{2});
    answerFind(QString::fromUtf8("třetí"), true, &seen);
    press(Qt::Key_F7);
    EXPECT_TRUE(seen.partOfNameChecked);
    EXPECT_EQ(selectedFilmRows(), std::vector<int>{4});
}

TEST_F(FindTest, CassetteTabFindsTheNextCassetteHoldingAMatch) {
    answerFind(QStringLiteral("abc"), false);
    press(Qt::Key_F7);
    EXPECT_EQ(selectedPanelRows(), std::vector<int>{1});
    // Zeta holds two matches; F3 passes the second and finds nothing below.
    press(Qt::Key_F3);
    EXPECT_EQ(selectedPanelRows(), std::vector<int>{2});
    EXPECT_EQ(expectNotFound(), QString::fromUtf8("\"abc\" nenalezen."));
    EXPECT_EQ(selectedPanelRows(), std::vector<int>{2});

    answerFind(QStringLiteral("ABC"), true);
    press(Qt::Key_F7);
    EXPECT_EQ(selectedPanelRows(), std::vector<int>{0});
}

TEST_F(FindTest, F3BeforeAnySearchAndThePanelButtonOpenTheDialog) {
    int opened = 0;
    for (int i = 0; i < 2; ++i)
        whenModal([&](QWidget* dialog) {
            opened += qobject_cast<CFindDlg*>(dialog) != nullptr;
            rejectDialog(dialog);
        });
    press(Qt::Key_F3);
    clickControl(frame->panel(), 40016);
    EXPECT_EQ(opened, 2);
    // Cancelled: still nothing to repeat, so F3 asks again.
    answerFind(QStringLiteral("Nic"), false);
    press(Qt::Key_F3);
    EXPECT_EQ(selectedPanelRows(), std::vector<int>{0});
}

TEST_F(FindTest, EmptyTextIsNotFoundInTheFilmTabButFindsAFilledCassette) {
    answerFind(QString(), false);
    press(Qt::Key_F7);
    EXPECT_EQ(selectedPanelRows(), std::vector<int>{0});

    showTab(1);
    QString text;
    answerFind(QString(), false);
    whenModal([&](QWidget* box) {
        text = messageText(box);
        acceptDialog(box);
    });
    press(Qt::Key_F7);
    EXPECT_EQ(text, QString::fromUtf8("\"\" nenalezen."));
    // And F3 after an empty search asks for a text again.
    answerFind(QStringLiteral("nic"), false);
    press(Qt::Key_F3);
    EXPECT_EQ(selectedFilmRows(), std::vector<int>{1});
}

TEST_F(FindTest, HeaderClicksSortBothListsAndKazetaRestoresCatalogueOrder) {
    QTableView* panel = frame->panel()->listCtrl();
    clickHeader(panel, 1);
    // Byte order of code page 1250: capitals, small letters, then accented letters.
    EXPECT_EQ(panelCell(0, 1), QStringLiteral("Zeta"));
    EXPECT_EQ(panelCell(1, 1), QStringLiteral("alfa"));
    EXPECT_EQ(panelCell(2, 1), QString::fromUtf8("prázdná"));
    EXPECT_EQ(panelCell(3, 1), QString::fromUtf8("Čapek"));
    clickHeader(panel, 0);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(panelCell(row, 0), QString::asprintf("%03d", row + 1));
    // F3 follows the order shown: Čapek (001) first, then Zeta (002).
    answerFind(QStringLiteral("abc"), false);
    press(Qt::Key_F7);
    EXPECT_EQ(selectedPanelRows(), std::vector<int>{0});
    press(Qt::Key_F3);
    EXPECT_EQ(selectedPanelRows(), std::vector<int>{1});

    showTab(1);
    QTableView* films = frame->films()->listCtrl();
    clickHeader(films, 0);
    const QStringList sorted = {QString::fromUtf8("ABC druhý"), QString::fromUtf8("Abc první"),
                                QStringLiteral("Nic"), QStringLiteral("Xabc"),
                                QString::fromUtf8("abc třetí")};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(filmCell(row, 0), sorted[row]);
    clickHeader(films, 3);
    const QStringList catalogueOrder = {QStringLiteral("Xabc"), QStringLiteral("Nic"),
                                        QString::fromUtf8("Abc první"), QString::fromUtf8("ABC druhý"),
                                        QString::fromUtf8("abc třetí")};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(filmCell(row, 0), catalogueOrder[row]);
}
