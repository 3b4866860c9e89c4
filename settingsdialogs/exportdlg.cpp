#include "settingsdialogs/exportdlg.h"

#include "platform/controlid.h"
#include "platform/dialogbuttons.h"
#include "settingsdialogs/numberedit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// On screen top to bottom; the index is the place in columnWidths.
struct WidthRow {
    int index;
    int id;
    const char* label;
};
constexpr WidthRow kWidthRows[] = {
    {0, 1055, "Název filmu"}, {1, 1061, "Druh"},    {2, 1057, "Délka"},
    {3, 1058, "Kazeta"},      {4, 1059, "Začátek"}, {5, 1060, "Konec"},
};

} // namespace

uint8_t widthFromText(const QString& text) {
    return uint8_t(uint32_t(numberFromText(text)) & 0xFFu);
}

CExportDlg::CExportDlg(QWidget* parent, ExportFormat* format)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), format(format) {
    setWindowTitle(QStringLiteral("Export..."));

    auto* group = new QGroupBox(QStringLiteral("Šířky sloupců:"), this);
    auto [ok, cancel] = addOkCancel(this);
    auto* separation = new QLabel(QStringLiteral("Oddělení sloupců:"), this);
    tabs = new QRadioButton(QStringLiteral("Tabulátor"), this);
    setControlId(tabs, 1052);
    spaces = new QRadioButton(QStringLiteral("Mezery"), this);
    setControlId(spaces, 1053);
    for (QRadioButton* radio : {tabs, spaces})
        radio->setFocusPolicy(Qt::ClickFocus);
    auto* choice = new QButtonGroup(this);
    choice->addButton(tabs);
    choice->addButton(spaces);

    auto* grid = new QGridLayout(group);
    for (int row = 0; row < 6; ++row) {
        const WidthRow& w = kWidthRows[row];
        auto* edit = makeNumberEdit(group, w.id);
        edit->setMaximumWidth(48);
        widths[w.index] = edit;
        grid->addWidget(new QLabel(QString::fromUtf8(w.label), group), row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("znaků"), group), row, 2);
    }

    auto* radios = new QVBoxLayout;
    radios->addWidget(tabs);
    radios->addWidget(spaces);
    auto* top = new QHBoxLayout;
    top->addWidget(separation, 0, Qt::AlignTop);
    top->addLayout(radios);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cancel);
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addLayout(bottom);

    // The layout's tab order: OK, Cancel, then the widths by id.
    QWidget* order[] = {ok, cancel, widths[0], widths[2], widths[3], widths[4], widths[5], widths[1]};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(tabs, &QRadioButton::clicked, this, &CExportDlg::updateWidthFields);
    connect(spaces, &QRadioButton::clicked, this, &CExportDlg::updateWidthFields);

    initDialog();
}

void CExportDlg::initDialog() {
    (format->useTabs != 0 ? tabs : spaces)->setChecked(true);
    for (int i = 0; i < 6; ++i)
        showNumber(widths[i], format->columnWidths[i]);
    updateWidthFields();
}

void CExportDlg::updateWidthFields() {
    const bool enabled = !tabs->isChecked();
    for (QLineEdit* edit : widths)
        edit->setEnabled(enabled);
}

void CExportDlg::accept() {
    format->useTabs = tabs->isChecked() ? 1 : 0;
    for (int i = 0; i < 6; ++i)
        format->columnWidths[i] = widthFromText(widths[i]->text());
    QDialog::accept();
}

bool editExportFormat(QWidget* parent, CSettings* settings) {
    ExportFormat copy = settings->exportFormat;
    CExportDlg dialog(parent, &copy);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings->exportFormat = copy;
    return true;
}
