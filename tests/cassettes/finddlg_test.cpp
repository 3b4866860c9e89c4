/*
 * Runs CFindDlg modally and checks how its public fields fill the controls and what comes back
 * from them. Since exec() does not return until the dialog is closed, each test first gives
 * whenModal() a function that looks at the controls or works them and then closes the dialog. The
 * checks follow after exec(), on the fields and on what was copied out. OK writes the text, the
 * options and the direction back, while Cancel leaves the fields as the opener set them.
 */
#include "cassettes/finddlg.h"

#include "platform/cp1250.h"
#include "tests/cassettes/cassettefixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// A copy of what the dialog showed, taken while it was open, so that the checks can be made after
// exec() has returned.
struct Shown {
    QString title;
    QString text;
    bool partOfName = false;
    bool fromStart = false;
    bool next = false;
    bool textHasFocus = false;
};

Shown look(QWidget* dialog) {
    Shown shown;
    shown.title = dialog->windowTitle();
    shown.text = findControl<QLineEdit>(dialog, 1044)->text();
    shown.partOfName = findControl<QCheckBox>(dialog, 1047)->isChecked();
    shown.fromStart = findControl<QRadioButton>(dialog, 1045)->isChecked();
    shown.next = findControl<QRadioButton>(dialog, 1046)->isChecked();
    // Asks the dialog for its own focus widget, which is known even when its window is not the
    // active one.
    shown.textHasFocus = dialog->focusWidget() == findControl<QLineEdit>(dialog, 1044);
    return shown;
}

} // namespace

using FindDialogTest = WidgetTest;

TEST_F(FindDialogTest, OpensWithTheOpenersChoices) {
    const struct {
        // Bit 0x100 ticks the box for a part of the name. Bit 0x1 changes nothing that is looked
        // at here, so it is tried both with and without the other.
        int options;
        bool fromStart;
    } cases[] = {{0, true}, {0x101, true}, {0x100, false}, {0x1, false}};
    for (const auto& c : cases) {
        CFindDlg dialog(nullptr);
        dialog.text.assign("Mraz\xEDk");
        dialog.matchOptions = c.options;
        dialog.fromStart = c.fromStart;
        Shown shown;
        whenModal([&](QWidget* d) {
            shown = look(d);
            rejectDialog(d);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(shown.title, QStringLiteral("Hledej..."));
        EXPECT_EQ(shown.text, QString::fromUtf8("Mrazík"));
        EXPECT_EQ(shown.partOfName, (c.options & 0x100) != 0) << c.options;
        EXPECT_EQ(shown.fromStart, c.fromStart);
        EXPECT_EQ(shown.next, !c.fromStart);
        EXPECT_TRUE(shown.textHasFocus);
        // Cancel hands nothing back.
        EXPECT_STREQ(dialog.text.data(), "Mraz\xEDk");
        // The options come back unchanged even when they were 0, where OK would have set 0x1.
        EXPECT_EQ(dialog.matchOptions, c.options);
    }
}

TEST_F(FindDialogTest, OkHandsBackTheTextAndTheChoices) {
    const struct {
        bool tickPartOfName;
        bool chooseNext;
        // OK gives 0x1 with the box clear, and ticking it adds 0x100, which makes 0x101. The
        // direction is from the start unless the other button is chosen.
        int options;
        bool fromStart;
    } cases[] = {{false, false, 0x1, true},
                 {true, false, 0x101, true},
                 {true, true, 0x101, false},
                 {false, true, 0x1, false}};
    for (const auto& c : cases) {
        CFindDlg dialog(nullptr);
        whenModal([&](QWidget* d) {
            auto* edit = findControl<QLineEdit>(d, 1044);
            // No text was set on this dialog, so the field is empty and the typed title is all it
            // holds.
            typeText(edit, QString::fromUtf8("Pelíšky"));
            if (c.tickPartOfName)
                QTest::mouseClick(findControl<QCheckBox>(d, 1047), Qt::LeftButton);
            if (c.chooseNext)
                QTest::mouseClick(findControl<QRadioButton>(d, 1046), Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_STREQ(dialog.text.data(), "Pel\xED\x9Aky");
        EXPECT_EQ(dialog.matchOptions, c.options);
        EXPECT_EQ(dialog.fromStart, c.fromStart);
    }
}

TEST_F(FindDialogTest, AnUntouchedTextComesBackByteForByteAndAnEmptyOneIsTaken) {
    CFindDlg dialog(nullptr);
    // Code page 1250 leaves the first five bytes undefined, while 0xA0 is the no-break space and
    // 0xFF the last code. All have to survive the way into the field and back.
    dialog.text.assign("\x81\x83\x88\x90\x98\xA0\xFF");
    whenModal([](QWidget* d) { QTest::mouseClick(findControl<QPushButton>(d, 1), Qt::LeftButton); });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_STREQ(dialog.text.data(), "\x81\x83\x88\x90\x98\xA0\xFF");

    // Longer than a line edit takes by default.
    const std::string longText = std::string(40000, 'f') + "\xE8";
    CFindDlg wide(nullptr);
    wide.text.assign(longText.c_str());
    whenModal([](QWidget* d) { QTest::mouseClick(findControl<QPushButton>(d, 1), Qt::LeftButton); });
    ASSERT_EQ(wide.exec(), QDialog::Accepted);
    EXPECT_EQ(std::strlen(wide.text.data()), longText.size());
    EXPECT_TRUE(wide.text.data() == longText);

    // A fresh dialog: the answer helper tells dialogs apart by object.
    CFindDlg again(nullptr);
    // Starts with a text, so that the empty result below can come only from clearing the field and
    // not from a field that was never filled.
    again.text = dialog.text;
    whenModal([](QWidget* d) {
        findControl<QLineEdit>(d, 1044)->clear();
        acceptDialog(d);
    });
    ASSERT_EQ(again.exec(), QDialog::Accepted);
    EXPECT_TRUE(again.text.isEmpty());
    EXPECT_EQ(again.matchOptions, 0x1);
}
