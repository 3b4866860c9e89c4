/*
 * Drives modal message boxes and file dialogs and checks what they show and return; the wait
 * cursor and the OK and cancel buttons follow at the end. A modal call blocks until its dialog
 * closes, so each test first queues its answers with whenModal and only then makes the call. The
 * answers are used in the order they were queued. A handler copies what it sees into locals of the
 * test and closes the dialog or types a name, and the checks come after the call has returned.
 */
#include "platform/controlid.h"
#include "platform/dialogbuttons.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/translations.h"
#include "platform/waitcursor.h"

#include "tests/support/modal.h"
#include "tests/support/tempdir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class Dialogs : public ::testing::Test {
protected:
    void TearDown() override {
        // An answer left over means that a dialog the test counted on did not open. It is counted
        // before the clearing, which keeps it from answering a dialog of the next test.
        EXPECT_EQ(pendingModalAnswers(), 0);
        clearModalAnswers();
    }
};

// Types a name into the file dialog's name field and accepts, as a user would. The accept is queued, since
// it may open a question of its own that the next answer has to reach.
void typeFileName(QWidget* dialog, const QString& name) {
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    // ASSERT leaves only this function, so after a failure here nothing is accepted and the
    // calling test goes on.
    ASSERT_NE(fileDialog, nullptr);
    // fileNameEdit is the object name inside Qt's own widget dialog, so the lookup relies on that
    // dialog and not the platform's native one.
    auto* edit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    // accept() is protected in QFileDialog but public in QDialog. Called through the base pointer
    // it still reaches the file dialog's override, as it is virtual.
    QDialog* asDialog = fileDialog;
    // asDialog is also the context object, so the queued call is dropped if the dialog is
    // destroyed first.
    QMetaObject::invokeMethod(
        asDialog, [asDialog] { asDialog->accept(); }, Qt::QueuedConnection);
}

} // namespace

TEST_F(Dialogs, MessageBoxShowsTextCaptionButtonsAndReturnsTheChoice) {
    struct Case {
        MessageButtons buttons;
        MessageIcon icon;
        QMessageBox::StandardButtons expectedButtons;
        QMessageBox::Icon expectedIcon;
        QMessageBox::StandardButton press;
    };
    // The two OkCancel rows differ only in the button pressed, which shows that the result follows
    // the click. Exclamation and Warning both give Qt's Warning icon.
    const Case cases[] = {
        {MessageButtons::Ok, MessageIcon::None, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {MessageButtons::OkCancel, MessageIcon::Exclamation, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Warning, QMessageBox::Cancel},
        {MessageButtons::OkCancel, MessageIcon::Exclamation, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Warning, QMessageBox::Ok},
        {MessageButtons::YesNo, MessageIcon::Warning, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Warning, QMessageBox::No},
        {MessageButtons::YesNoCancel, MessageIcon::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, QMessageBox::No},
        {MessageButtons::YesNoCancel, MessageIcon::Warning,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.press));
        QMessageBox::StandardButtons seenButtons;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        QString seenText, seenCaption;
        bool modal = false;
        whenModal([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            // The values are copied while the box is open, since showMessage hands back only the
            // chosen button.
            seenButtons = box->standardButtons();
            seenIcon = box->icon();
            seenText = box->text();
            seenCaption = box->windowTitle();
            modal = box->isModal();
            clickButton(box, c.press);
        });
        const auto result = showMessage(nullptr, QString::fromUtf8("Odstranit označené položky (3)?"),
                                        QStringLiteral("???"), c.buttons, c.icon);
        EXPECT_EQ(result, c.press);
        EXPECT_EQ(seenButtons, c.expectedButtons);
        EXPECT_EQ(seenIcon, c.expectedIcon);
        EXPECT_EQ(seenText, QString::fromUtf8("Odstranit označené položky (3)?"));
        EXPECT_EQ(seenCaption, QStringLiteral("???"));
        EXPECT_TRUE(modal);
    }
}

TEST_F(Dialogs, EscapeMeansCancel) {
    // reject() closes the box without a click on a button, so Cancel has to follow from the
    // rejection itself.
    whenModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(showMessage(nullptr, QStringLiteral("Uložit změny?"), QStringLiteral("Ralo"),
                          MessageButtons::YesNoCancel, MessageIcon::Question),
              QMessageBox::Cancel);
}

TEST_F(Dialogs, CzechStandardButtonsAfterLoadingQtsTranslation) {
    // The buttons get their texts when the box is built, so the translation has to be in place
    // before showMessage.
    ASSERT_TRUE(loadQtTranslation(*qApp));
    QString cancel, yes;
    whenModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        cancel = box->button(QMessageBox::Cancel)->text();
        yes = box->button(QMessageBox::Yes)->text();
        clickButton(box, QMessageBox::Cancel);
    });
    showMessage(nullptr, QStringLiteral("?"), QStringLiteral("Ralo"), MessageButtons::YesNoCancel);
    // The & marks the keyboard mnemonic; without it only the word is compared, wherever the
    // translation puts the mark.
    EXPECT_EQ(cancel.remove(QLatin1Char('&')), QString::fromUtf8("Zrušit"));
    EXPECT_EQ(yes.remove(QLatin1Char('&')), QStringLiteral("Ano"));
}

TEST_F(Dialogs, SaveCatalogAddsTheSuffixAndAsksBeforeOverwriting) {
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path());

    QString filter;
    whenModal([&](QWidget* dialog) {
        filter = qobject_cast<QFileDialog*>(dialog)->selectedNameFilter();
        typeFileName(dialog, folder + QStringLiteral("/kazety"));
    });
    // Nothing has written kazety.rlo, so no question about overwriting comes and one answer is
    // enough.
    EXPECT_EQ(askSaveCatalog(nullptr), folder + QStringLiteral("/kazety.rlo"));
    EXPECT_EQ(filter, QStringLiteral("Seznam kazet (*.rlo)"));

    // An existing file: Qt's own question. No keeps the dialog open, Yes takes the name.
    writeBytes(dir.file("stare.rlo"), {'R'});
    QString overwriteText;
    // Four answers serve one call. "stare" already raises the question, so the suffix is added
    // before the check for an existing file; after No the same dialog takes the third answer, and
    // Yes to the second question ends the call.
    whenModal([&](QWidget* dialog) { typeFileName(dialog, folder + QStringLiteral("/stare")); });
    whenModal([](QWidget* question) { clickButton(question, QMessageBox::No); });
    whenModal([&](QWidget* dialog) { typeFileName(dialog, folder + QStringLiteral("/stare.rlo")); });
    whenModal([&](QWidget* question) {
        overwriteText = messageText(question);
        clickButton(question, QMessageBox::Yes);
    });
    EXPECT_EQ(askSaveCatalog(nullptr), folder + QStringLiteral("/stare.rlo"));
    EXPECT_TRUE(overwriteText.contains(QStringLiteral("stare.rlo")));
}

TEST_F(Dialogs, SaveExportUsesTheTextFilter) {
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    QString filter;
    whenModal([&](QWidget* dialog) {
        filter = qobject_cast<QFileDialog*>(dialog)->selectedNameFilter();
        typeFileName(dialog, folder + QStringLiteral("/filmy"));
    });
    EXPECT_EQ(askSaveExport(nullptr), folder + QStringLiteral("/filmy.txt"));
    EXPECT_EQ(filter, QString::fromUtf8("Textové soubory (*.txt)"));
}

TEST_F(Dialogs, OpenCatalogStartsInTheFolderAndWantsAnExistingFile) {
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    writeBytes(dir.file("archiv.rlo"), {'R'});

    QString startDirectory;
    whenModal([&](QWidget* dialog) {
        startDirectory = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        // A bare name without the folder: the full path expected below comes out only if the
        // dialog really stands in folder.
        typeFileName(dialog, QStringLiteral("archiv.rlo"));
    });
    EXPECT_EQ(askOpenCatalog(nullptr, folder), folder + QStringLiteral("/archiv.rlo"));
    EXPECT_EQ(startDirectory, folder);

    // A missing file is refused with Qt's warning and the dialog stays open until cancelled.
    bool warned = false;
    whenModal([&](QWidget* dialog) { typeFileName(dialog, folder + QStringLiteral("/chybi.rlo")); });
    whenModal([&](QWidget* warning) {
        warned = qobject_cast<QMessageBox*>(warning) != nullptr;
        acceptDialog(warning);
    });
    // The third answer goes to the file dialog again, once the warning is closed; without it the
    // call would keep waiting.
    whenModal([](QWidget* dialog) { rejectDialog(dialog); });
    EXPECT_TRUE(askOpenCatalog(nullptr, folder).isEmpty());
    EXPECT_TRUE(warned);
}

TEST_F(Dialogs, CancelGivesAnEmptyPath) {
    whenModal(rejectDialog);
    // The path is the whole result, so an empty one is how a caller tells a cancel from a choice.
    EXPECT_TRUE(askSaveCatalog(nullptr).isEmpty());
    whenModal(rejectDialog);
    EXPECT_TRUE(askSaveExport(nullptr).isEmpty());
}

TEST(WaitCursor, ShownForTheLifetimeAndNested) {
    // The override cursor belongs to the whole application, so one left set by other code would
    // spoil the checks below.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { WaitCursor inner; }
        // Qt keeps override cursors on a stack: the end of inner may take off only its own entry,
        // and that of outer must still be there.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(DialogButtons, OkAndZrusitWithTheirIdsAndRoles) {
    // The ids are not the dialog results: cancel has id 2, while QDialog::Rejected is 0.
    const struct {
        int id;
        int result;
    } cases[] = {{1, QDialog::Accepted}, {2, QDialog::Rejected}};
    for (const auto& c : cases) {
        QDialog dialog;
        const OkCancelButtons buttons = addOkCancel(&dialog);
        EXPECT_EQ(buttons.ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(buttons.cancel->text(), QString::fromUtf8("Zrušit"));
        EXPECT_EQ(controlId(buttons.ok), 1);
        EXPECT_EQ(controlId(buttons.cancel), 2);
        EXPECT_TRUE(buttons.ok->isDefault());
        EXPECT_FALSE(buttons.cancel->isDefault());
        // The click runs inside exec(), which returns only when the dialog closes, so this also
        // shows that both buttons are connected.
        whenModal([&](QWidget*) { (c.id == 1 ? buttons.ok : buttons.cancel)->click(); });
        EXPECT_EQ(dialog.exec(), c.result) << c.id;
    }
}
