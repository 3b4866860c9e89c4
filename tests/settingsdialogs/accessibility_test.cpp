/*
 * Checks that four dialogs can be used with a screen reader and from the keyboard. spokenName()
 * asks Qt's accessibility layer for a control's name, and expectEveryControlNamed() applies it to
 * a whole dialog and looks for empty and repeated names. Other tests compare single names with
 * their exact Czech text, try the Alt mnemonics and follow the Tab key. Controls are identified by
 * number through findControl() and controlId(); the tests that send keys need the dialog shown and
 * active first.
 */
#include "settingsdialogs/exportdlg.h"
#include "settingsdialogs/genrenamedlg.h"
#include "settingsdialogs/genresdlg.h"
#include "settingsdialogs/settingsdlg.h"
#include "tests/settingsdialogs/dialogdriver.h"
#include "tests/support/mnemonics.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <memory>
#include <vector>

namespace {

// What a screen reader says for the control.
QString spokenName(QWidget* widget) {
    // A control without an accessible interface gives an empty name, which then fails the check
    // that asked for it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Every control the keyboard or the pointer can focus has a name of its own: none is empty, and no two
// are the same (six buttons all called "Font..." would say nothing).
void expectEveryControlNamed(QWidget* dialog) {
    QMap<QString, QString> seen; // name -> the control that had it first
    int focusable = 0;
    // findChildren goes down through all levels and does not ask whether a widget is visible, so
    // hidden controls and dialogs not yet shown are checked too.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        // A widget with a focus proxy hands the focus on to another, so it is that other widget
        // whose name matters.
        if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy() != nullptr)
            continue;
        ++focusable;
        const QString what = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                             QString::number(controlId(widget));
        const QString name = spokenName(widget);
        EXPECT_FALSE(name.trimmed().isEmpty()) << what.toStdString() << " has no name";
        // Already reported as empty; going on would report two unnamed controls as sharing a name
        // as well.
        if (name.trimmed().isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(name)) << what.toStdString() << " and " << seen.value(name).toStdString()
                                          << " are both \"" << name.toStdString() << "\"";
        seen.insert(name, what);
    }
    // Without this, a dialog in which no control was found would pass.
    EXPECT_GT(focusable, 2);
}

using Accessibility = DialogTest;

TEST_F(Accessibility, EveryControlOfEveryDialogHasItsOwnName) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    CItemList<CText> names;
    CText krimi;
    krimi.assign("Krimi");
    names.append(krimi);
    ExportFormat format;
    ExportEncoding encoding = ExportEncoding::Cp1250;

    // The dialogs get pointers to the objects above and are declared after them, so they are
    // destroyed first.
    std::unique_ptr<QDialog> dialogs[] = {
        std::make_unique<CSettingsDlg>(nullptr, &settings),
        std::make_unique<CGenresDlg>(nullptr, &names),
        std::make_unique<CGenreNameDlg>(nullptr),
        std::make_unique<CExportDlg>(nullptr, &format, &encoding),
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->metaObject()->className());
        expectEveryControlNamed(dialog.get());
    }
}

TEST_F(Accessibility, NumbersAndFontButtonsSayTheirLabelGroupAndColumn) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    CSettingsDlg dialog(nullptr, &settings);
    struct Case {
        int id;
        const char* name;
    };
    // Several controls look alike on screen, so the expected name puts together group, label and
    // column: 1037 and 1033 are both a top margin, told apart by the list or the labels they
    // belong to.
    for (const Case& c : {
             Case{1022, "Po startu načíst seznam:"}, // from its label, the buddy
             Case{1037, "Tisk seznamu: horní okraj (mm)"},
             Case{1038, "Tisk seznamu: levý okraj (mm)"},
             Case{1039, "Tisk seznamu: dolní okraj (mm)"},
             Case{1033, "Tisk štítků: horní okraj (mm)"},
             Case{1034, "Tisk štítků: levý okraj (mm)"},
             Case{1035, "Tisk štítků: dolní okraj (mm)"},
             Case{1024, "Tisknout: Název filmu"},
             Case{1027, "Umístění: Název filmu (desetiny mm)"},
             Case{1052, "Umístění: Konec (desetiny mm)"},
             Case{1030, "Font: Název filmu"},
             Case{1031, "Font: Druh"},
             Case{1032, "Font: Délka"},
             Case{1043, "Font: Kazeta"},
             Case{1045, "Font: Začátek"},
             Case{1047, "Font: Konec"},
             Case{1036, "Font štítků"},
             Case{1048, "Zobrazení času: hod:min"},
         }) {
        SCOPED_TRACE(c.id);
        auto* control = findControl<QWidget>(&dialog, c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(spokenName(control), QString::fromUtf8(c.name));
    }

    ExportFormat format;
    ExportEncoding encoding = ExportEncoding::Cp1250;
    CExportDlg exportDialog(nullptr, &format, &encoding);
    EXPECT_EQ(spokenName(findControl<QWidget>(&exportDialog, 1061)),
              QString::fromUtf8("Šířka sloupce Druh (znaků)"));
    EXPECT_EQ(spokenName(findControl<QWidget>(&exportDialog, 1063)), QString::fromUtf8("Kódování: UTF-8"));
}

} // namespace

namespace {

// Alt and a letter reach every field of every dialog by its label, no letter twice in one dialog.
TEST_F(Accessibility, EveryFieldLabelHasItsOwnMnemonic) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    CItemList<CText> names;
    ExportFormat format;
    ExportEncoding encoding = ExportEncoding::Cp1250;
    std::unique_ptr<QDialog> dialogs[] = {
        std::make_unique<CSettingsDlg>(nullptr, &settings),
        std::make_unique<CGenresDlg>(nullptr, &names),
        std::make_unique<CGenreNameDlg>(nullptr),
        std::make_unique<CExportDlg>(nullptr, &format, &encoding),
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->metaObject()->className());
        expectDialogMnemonics(dialog.get());
    }
    // Alt+L in the export dialog goes to the length's width, when widths are in use.
    format.useTabs = 0;
    // A new dialog, made after useTabs was set to 0 so that it starts with widths in use. Focus is
    // reported for the active window, hence the wait before the key.
    CExportDlg exportDialog(nullptr, &format, &encoding);
    exportDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&exportDialog));
    QTest::keyClick(&exportDialog, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(controlId(QApplication::focusWidget()), 1057);
}

// Tab runs through the settings dialog as it reads, top to bottom, left column first; it opens on its
// first field.
TEST_F(Accessibility, SettingsTabOrderFollowsTheScreenFromTheFirstField) {
    CSettings settings(CSettings::FirstRun::DoNotWrite);
    CSettingsDlg dialog(nullptr, &settings);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const int first = controlId(QApplication::focusWidget());
    std::vector<int> order = {first};
    // The walk stops when the focus is back at the first control, after 33 stops in the expected
    // order. The limit of 50 keeps a Tab chain that misses the first control from running for
    // ever; order then has 51 entries and the comparison fails.
    for (int tabs = 0; tabs < 50; ++tabs) {
        // The key goes to whichever control has the focus now, as it would from a keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const int next = controlId(QApplication::focusWidget());
        if (next == first)
            break;
        order.push_back(next);
    }
    const std::vector<int> expected = {1022, 1023, 1037, 1038, 1039, 1024, 1027, 1030, 1025, 1028, 1031,
                                       1026, 1029, 1032, 1041, 1042, 1043, 1044, 1051, 1045, 1046, 1052,
                                       1047, 1049, 1033, 1036, 1034, 1035, 1050, 1040, 1056, 2,    1};
    EXPECT_EQ(order, expected);
}

} // namespace
