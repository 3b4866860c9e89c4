/*
 * Lets tests operate real dialogs by control id. Buttons are clicked rather than set, so the
 * dialog's own handlers run. A step that opens a further dialog is posted to the event loop, where
 * the nested dialog can be answered while the first is still open. DialogTest gives each test its
 * own folder and checks that no queued answer is left.
 */
#include "tests/settingsdialogs/dialogdriver.h"

#include "platform/cp1250.h"
#include "tests/support/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

void later(std::function<void()> step) {
    // A zero timer fires on the next pass of whichever event loop is running, including that of a
    // modal dialog.
    QTimer::singleShot(0, qApp, std::move(step));
}

void click(QWidget* dialog, int id) {
    auto* button = findControl<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    button->click();
}

void clickLater(QWidget* dialog, int id) {
    later([dialog, id] {
        QWidget* modal = QApplication::activeModalWidget();
        // The pointer is only compared until it is known to be the active dialog. An unexpected
        // dialog is closed so that the test fails instead of hanging.
        if (modal != dialog) {
            ADD_FAILURE() << "another dialog is up before clicking " << id;
            if (modal != nullptr)
                modal->close();
            return;
        }
        click(dialog, id);
    });
}

void pickInFontDialog(QWidget* fontDialog, const QString& text) {
    for (QListView* list : fontDialog->findChildren<QListView*>()) {
        const QModelIndexList rows =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
        if (!rows.isEmpty()) {
            list->setCurrentIndex(rows.first());
            QCoreApplication::processEvents();
            return;
        }
    }
    ADD_FAILURE() << "the font dialog offers no " << text.toStdString();
}

QString textOf(QWidget* dialog, int id) {
    auto* edit = findControl<QLineEdit>(dialog, id);
    // ASSERT_NE cannot be used in a function that returns a value, hence the null check below.
    EXPECT_NE(edit, nullptr) << "no edit " << id;
    return edit != nullptr ? edit->text() : QString();
}

void setTextOf(QWidget* dialog, int id, const QString& text) {
    auto* edit = findControl<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << "no edit " << id;
    edit->setText(text);
}

bool isChecked(QWidget* dialog, int id) {
    auto* button = findControl<QAbstractButton>(dialog, id);
    EXPECT_NE(button, nullptr) << "no check box " << id;
    return button != nullptr && button->isChecked();
}

void setChecked(QWidget* dialog, int id, bool checked) {
    auto* button = findControl<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << "no check box " << id;
    // A click toggles a check box, so it is left out when the state is already right.
    if (button->isChecked() != checked)
        button->click();
}

void DialogTest::SetUp() {
    startupDirectory.assign(dir.path().c_str());
}

void DialogTest::TearDown() {
    EXPECT_EQ(pendingModalAnswers(), 0) << "a dialog the test expected did not open";
    // The queue outlives the test, and a leftover answer would go to the next test's dialog.
    clearModalAnswers();
}

QStringList genreNames(const CSettings& settings) {
    QStringList names;
    for (auto* node = settings.genres.first; node != nullptr; node = node->nextNode)
        names << fromCp1250(*node->item);
    return names;
}

void setGenres(CSettings& settings, const QStringList& names) {
    CItemList<CText> list;
    for (const QString& name : names) {
        CText text;
        assignCp1250(text, name);
        list.append(text);
    }
    settings.replaceGenres(list);
}
