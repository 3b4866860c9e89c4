#include "settingsdialogs/exportdlg.h"
#include "settingsdialogs/genrenamedlg.h"
#include "settingsdialogs/genresdlg.h"
#include "settingsdialogs/settingsdlg.h"
#include "tests/settingsdialogs/dialogdriver.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMap>
#include <memory>

namespace {

// What a screen reader says for the control.
QString spokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}

// Every control the keyboard or the pointer can focus has a name of its own: none is empty, and no two
// are the same (six buttons all called "Font..." would say nothing).
void expectEveryControlNamed(QWidget* dialog) {
    QMap<QString, QString> seen; // name -> the control that had it first
    int focusable = 0;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy() != nullptr)
            continue;
        ++focusable;
        const QString what = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                             QString::number(controlId(widget));
        const QString name = spokenName(widget);
        EXPECT_FALSE(name.trimmed().isEmpty()) << what.toStdString() << " has no name";
        if (name.trimmed().isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(name)) << what.toStdString() << " and " << seen.value(name).toStdString()
                                          << " are both \"" << name.toStdString() << "\"";
        seen.insert(name, what);
    }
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
