/*
 * Builds and runs the export options dialog. editExportFormat gives it pointers to local copies,
 * the constructor creates the controls and ends in initDialog, which loads the copies into them,
 * and accept writes the controls back through the same pointers. The separator radios control
 * whether the width fields can be edited. The array widths uses the same subscripts as
 * columnWidths, so loading and storing are plain loops over both.
 */
#include "settingsdialogs/exportdlg.h"

#include "platform/controlid.h"
#include "platform/dialogbuttons.h"
#include "platform/fieldnumber.h"
#include "platform/ids.h"
#include "settingsdialogs/numberedit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// On screen top to bottom; the index is the place in columnWidths.
struct WidthRow {
    int index;
    int id;
    const char* label;
};
// The constructor reads six rows, and together their indices must cover 0 to 5 once each. A gap
// would leave a pointer in widths unset, and initDialog would then use it.
constexpr WidthRow kWidthRows[] = {
    {0, control::exportDlg::kTitleWidth, "&Název filmu"}, {1, control::exportDlg::kGenreWidth, "&Druh"},
    {2, control::exportDlg::kLengthWidth, "Dé&lka"},      {3, control::exportDlg::kCassetteWidth, "K&azeta"},
    {4, control::exportDlg::kStartWidth, "&Začátek"},     {5, control::exportDlg::kEndWidth, "Kon&ec"},
};

} // namespace

// The number is made unsigned before the mask, so a negative one wraps as well: -1 would give 255.
// For 300, which is 0x12C, the mask leaves 0x2C.
uint8_t widthFromText(const QString& text) {
    return uint8_t(uint32_t(wholeNumber(text)) & 0xFFu);
}

CExportDlg::CExportDlg(QWidget* parent, ExportFormat* format, ExportEncoding* encoding)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), format(format),
      encoding(encoding) {
    setWindowTitle(QStringLiteral("Export..."));

    auto* group = new QGroupBox(QStringLiteral("Šířky sloupců:"), this);
    auto [ok, cancel] = addOkCancel(this);
    auto* separation = new QLabel(QString::fromUtf8("&Oddělení sloupců:"), this);
    tabs = new QRadioButton(QString::fromUtf8("&Tabulátor"), this);
    setControlId(tabs, control::exportDlg::kTabs);
    spaces = new QRadioButton(QStringLiteral("&Mezery"), this);
    setControlId(spaces, control::exportDlg::kSpaces);
    // With click focus only, the Tab key skips these two radios, which is why they are also absent
    // from the tab order set below.
    for (QRadioButton* radio : {tabs, spaces}) {
        radio->setFocusPolicy(Qt::ClickFocus);
        radio->setAccessibleName(QString::fromUtf8("Oddělení sloupců: ") + withoutMnemonic(radio->text()));
    }
    separation->setBuddy(tabs);
    // All four radios have the dialog as parent, and Qt makes sibling radios exclude each other.
    // Separate groups keep a ticked encoding from unticking the separator.
    auto* choice = new QButtonGroup(this);
    choice->addButton(tabs);
    choice->addButton(spaces);

    auto* encodingLabel = new QLabel(QString::fromUtf8("&Kódování:"), this);
    cp1250 = new QRadioButton(QStringLiteral("&Windows-1250"), this);
    setControlId(cp1250, control::exportDlg::kCp1250);
    utf8 = new QRadioButton(QStringLiteral("&UTF-8"), this);
    setControlId(utf8, control::exportDlg::kUtf8);
    encodingLabel->setBuddy(cp1250);
    auto* encodings = new QButtonGroup(this);
    for (QRadioButton* radio : {cp1250, utf8}) {
        radio->setAccessibleName(withoutMnemonic(encodingLabel->text()) + QLatin1Char(' ') +
                                 withoutMnemonic(radio->text()));
        encodings->addButton(radio);
    }

    auto* grid = new QGridLayout(group);
    for (int row = 0; row < 6; ++row) {
        const WidthRow& w = kWidthRows[row];
        // The validator's pattern also accepts an empty field, which accept stores as 0. Typing 25
        // is possible, but a following 6 is refused because no branch matches 256.
        auto* edit = makeNumberEdit(group, w.id);
        // A width is one byte: 0 to 255 can be typed, nothing that would wrap.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])?")), edit));
        edit->setMaximumWidth(48);
        widths[w.index] = edit;
        auto* label = new QLabel(QString::fromUtf8(w.label), group);
        label->setBuddy(edit);
        edit->setAccessibleName(
            QString::fromUtf8("Šířka sloupce %1 (znaků)").arg(withoutMnemonic(label->text())));
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("znaků"), group), row, 2);
    }

    auto* radios = new QVBoxLayout;
    radios->addWidget(tabs);
    radios->addWidget(spaces);
    auto* encodingRadios = new QVBoxLayout;
    encodingRadios->addWidget(cp1250);
    encodingRadios->addWidget(utf8);
    auto* top = new QGridLayout;
    top->addWidget(separation, 0, 0, Qt::AlignTop);
    top->addLayout(radios, 0, 1);
    top->addWidget(encodingLabel, 1, 0, Qt::AlignTop);
    top->addLayout(encodingRadios, 1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cancel);
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addLayout(bottom);

    // The layout's tab order: OK, Cancel, then the widths by id; the encoding last.
    QWidget* order[] = {ok,        cancel,    widths[0], widths[2], widths[3],
                        widths[4], widths[5], widths[1], cp1250,    utf8};
    // Each call links just two widgets, so the pairs are set from front to back to form one chain.
    // The genre width (index 1) comes after the other five widths.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The clicked signal comes from the user's click and not from setChecked, so initDialog has to
    // call updateWidthFields itself to get the first state right.
    connect(tabs, &QRadioButton::clicked, this, &CExportDlg::updateWidthFields);
    connect(spaces, &QRadioButton::clicked, this, &CExportDlg::updateWidthFields);

    // This must stay last, because it uses the radios and all six width fields.
    initDialog();
}

// Any useTabs value other than 0 ticks the tab radio. As accept writes only 0 or 1, a stored 2
// becomes 1 after OK.
void CExportDlg::initDialog() {
    (format->useTabs != 0 ? tabs : spaces)->setChecked(true);
    (*encoding == ExportEncoding::Utf8 ? utf8 : cp1250)->setChecked(true);
    for (int i = 0; i < 6; ++i)
        showNumber(widths[i], format->columnWidths[i]);
    updateWidthFields();
}

void CExportDlg::updateWidthFields() {
    const bool enabled = !tabs->isChecked();
    for (QLineEdit* edit : widths)
        edit->setEnabled(enabled);
}

// Everything is written before QDialog::accept ends exec, so the caller finds complete values. The
// widths are stored even when they are greyed.
void CExportDlg::accept() {
    format->useTabs = tabs->isChecked() ? 1 : 0;
    *encoding = utf8->isChecked() ? ExportEncoding::Utf8 : ExportEncoding::Cp1250;
    for (int i = 0; i < 6; ++i)
        format->columnWidths[i] = widthFromText(widths[i]->text());
    QDialog::accept();
}

bool editExportFormat(QWidget* parent, CSettings* settings, ExportEncoding* encoding) {
    // The copies are declared before the dialog and so outlive the pointers it holds. After OK
    // only the caller's objects change; nothing is saved to disk here.
    ExportFormat copy = settings->exportFormat;
    ExportEncoding encodingCopy = *encoding;
    CExportDlg dialog(parent, &copy, &encodingCopy);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings->exportFormat = copy;
    *encoding = encodingCopy;
    return true;
}
