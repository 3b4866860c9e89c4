/*
 * Builds the settings dialog in code, fills its fields from the CSettings it is given and copies
 * them back when the user confirms. The constructor creates the controls, chains the tab order,
 * lays everything out, connects the buttons and ends with initDialog(), which needs every field to
 * exist. Fields and record meet only in initDialog() and accept(); the font handlers work on the
 * record directly, so rejecting the dialog does not undo them by itself.
 */
#include "settingsdialogs/settingsdlg.h"

#include "platform/controlid.h"
#include "platform/cp1250.h"
#include "platform/dialogbuttons.h"
#include "platform/filedialogs.h"
#include "platform/ids.h"
#include "settingsdialogs/association.h"
#include "settingsdialogs/exportdlg.h"
#include "settingsdialogs/fontedit.h"
#include "settingsdialogs/genresdlg.h"
#include "settingsdialogs/numberedit.h"

#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The printed columns in their record order, with the ids of their controls.
struct ColumnControls {
    // UTF-8 text with its & mnemonic; the constructor strips the mnemonic again to name the
    // controls of the row.
    const char* label;
    int checkId;
    int positionId;
    int fontId;
};
// Row i describes printed[i], positions[i] and the record's printColumns[i], so reordering rows
// here alone would attach labels to the wrong columns. A row too few would still compile and leave
// a null label and zero ids.
constexpr ColumnControls kColumns[kPrintColumnCount] = {
    {"&Název filmu", control::settingsDlg::kTitlePrinted, control::settingsDlg::kTitlePosition,
     control::settingsDlg::kTitleFont},
    {"Dr&uh", control::settingsDlg::kGenrePrinted, control::settingsDlg::kGenrePosition,
     control::settingsDlg::kGenreFont},
    {"Dél&ka", control::settingsDlg::kLengthPrinted, control::settingsDlg::kLengthPosition,
     control::settingsDlg::kLengthFont},
    {"Ka&zeta", control::settingsDlg::kCassettePrinted, control::settingsDlg::kCassettePosition,
     control::settingsDlg::kCassetteFont},
    {"Začá&tek", control::settingsDlg::kStartPrinted, control::settingsDlg::kStartPosition,
     control::settingsDlg::kStartFont},
    {"Kone&c", control::settingsDlg::kEndPrinted, control::settingsDlg::kEndPosition,
     control::settingsDlg::kEndFont},
};

QPushButton* button(QWidget* parent, int id, const QString& text) {
    auto* b = new QPushButton(text, parent);
    setControlId(b, id);
    // A QPushButton in a QDialog is auto-default unless told otherwise, and Enter would then press
    // whichever of these buttons has the focus instead of the dialog's default button.
    b->setAutoDefault(false);
    return b;
}

// Takes UTF-8, so callers can pass plain literals with Czech letters. An & in the text works as a
// shortcut only once the caller has set a buddy.
QLabel* label(QWidget* parent, const char* text) {
    return new QLabel(QString::fromUtf8(text), parent);
}

// A margin's label ("Horní:"), the buddy of its field; the field's name also says which printout.
QLabel* buddyLabel(QWidget* parent, const char* text, QLineEdit* field, const QString& group) {
    QLabel* side = label(parent, text);
    side->setBuddy(field);
    QString which = withoutMnemonic(side->text()).toLower();
    // Drops exactly one character, so a text passed without a colon would lose its last letter.
    // "&Horní:" in the group "Tisk seznamu" ends up as "Tisk seznamu: horní okraj (mm)".
    which.chop(1); // the colon
    field->setAccessibleName(QString::fromUtf8("%1: %2 okraj (mm)").arg(group, which));
    return side;
}

QLabel* mm(QWidget* parent) {
    return label(parent, "mm");
}

} // namespace

// Keeps the pointer rather than a copy, so settings must not be null and must outlive the dialog:
// initDialog() already reads it before the constructor returns.
CSettingsDlg::CSettingsDlg(QWidget* parent, CSettings* settings)
    : QDialog(parent), settings(settings), encoding(loadExportEncoding()) {
    setWindowTitle(QStringLiteral("Nastavení"));

    auto [ok, cancel] = addOkCancel(this);
    // Cancel does not come from button(), so its auto-default has to be cleared separately.
    cancel->setAutoDefault(false);
    startupPath = new QLineEdit(this);
    setControlId(startupPath, control::settingsDlg::kStartupPath);
    startupPath->setMinimumWidth(260);
    auto* browse = button(this, control::settingsDlg::kBrowse, QStringLiteral("Na&jdi..."));
    browse->setAccessibleName(QString::fromUtf8("Najdi seznam načítaný po startu..."));

    auto* list = new QGroupBox(QStringLiteral("Tisk seznamu"), this);
    // Local, because the buttons are needed only for the tab order, the layout and the connections
    // below; the group box owns them as their parent.
    QPushButton* fontButtons[kPrintColumnCount];
    for (int i = 0; i < kPrintColumnCount; ++i) {
        printed[i] = new QCheckBox(QString::fromUtf8(kColumns[i].label), list);
        setControlId(printed[i], kColumns[i].checkId);
        printed[i]->setLayoutDirection(Qt::RightToLeft); // the text stands left of the box
        positions[i] = makeNumberEdit(list, kColumns[i].positionId);
        positions[i]->setMaximumWidth(64);
        fontButtons[i] = button(list, kColumns[i].fontId, QStringLiteral("Font..."));
        // The three controls of a row are told apart by their column heading.
        const QString column = withoutMnemonic(printed[i]->text());
        printed[i]->setAccessibleName(QStringLiteral("Tisknout: ") + column);
        positions[i]->setAccessibleName(QString::fromUtf8("Umístění: %1 (desetiny mm)").arg(column));
        fontButtons[i]->setAccessibleName(QStringLiteral("Font: ") + column);
    }

    auto* labels = new QGroupBox(QString::fromUtf8("Tisk štítků"), this);
    labelTop = makeNumberEdit(labels, control::settingsDlg::kLabelTop);
    labelLeft = makeNumberEdit(labels, control::settingsDlg::kLabelLeft);
    labelBottom = makeNumberEdit(labels, control::settingsDlg::kLabelBottom);
    auto* labelFont = button(labels, control::settingsDlg::kLabelFont, QStringLiteral("Font..."));
    labelFont->setAccessibleName(QString::fromUtf8("Font štítků"));

    listTop = makeNumberEdit(list, control::settingsDlg::kListTop);
    listLeft = makeNumberEdit(list, control::settingsDlg::kListLeft);
    listBottom = makeNumberEdit(list, control::settingsDlg::kListBottom);
    auto* genres = button(this, control::settingsDlg::kGenres, QString::fromUtf8("Druh&y filmů..."));
    minutes = new QRadioButton(QStringLiteral("&min."), this);
    setControlId(minutes, control::settingsDlg::kMinutes);
    hoursMinutes = new QRadioButton(QStringLiteral("hod:m&in"), this);
    setControlId(hoursMinutes, control::settingsDlg::kHoursMinutes);
    // Makes the two radio buttons one exclusive choice: checking one in initDialog() clears the
    // other, and accept() has to look at only one of them.
    auto* timeDisplay = new QButtonGroup(this);
    timeDisplay->addButton(minutes);
    timeDisplay->addButton(hoursMinutes);
    auto* associate = button(this, control::settingsDlg::kAssociate, QStringLiteral("&Asociovat *.rlo"));
    auto* exportOptions = button(this, control::settingsDlg::kExportOptions, QStringLiteral("&Export..."));
    // The tab order follows the screen, top to bottom and left to right; the layout table's order jumps
    // between the groups and starts on OK.
    std::vector<QWidget*> tabOrder = {startupPath, browse, listTop, listLeft, listBottom};
    for (int i = 0; i < kPrintColumnCount; ++i)
        tabOrder.insert(tabOrder.end(), {printed[i], positions[i], fontButtons[i]});
    tabOrder.insert(tabOrder.end(), {minutes, hoursMinutes, labelTop, labelFont, labelLeft, labelBottom,
                                     associate, genres, exportOptions, cancel, ok});
    // setTabOrder() links one pair at a time, so the pairs must be chained from front to back.
    // With six columns the list holds 5 + 18 + 11 = 34 widgets, linked by 33 calls.
    for (size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The film list: margins, then one row per column under "Tisknout:", "Umístění:", "Font:".
    auto* listGrid = new QGridLayout(list);
    listGrid->addWidget(label(list, "Okraje:"), 0, 0);
    const std::pair<const char*, QLineEdit*> listMargins[] = {
        {"&Horní:", listTop}, {"&Levý:", listLeft}, {"&Dolní:", listBottom}};
    // Margins take grid rows 0 to 2, row 3 is a gap, row 4 holds the headings and print column i
    // sits in row 5 + i. A fourth margin would mean moving all the later row numbers.
    for (int row = 0; row < 3; ++row) {
        QLabel* side = buddyLabel(list, listMargins[row].first, listMargins[row].second, list->title());
        listGrid->addWidget(side, row, 1, Qt::AlignRight);
        listGrid->addWidget(listMargins[row].second, row, 2);
        listGrid->addWidget(mm(list), row, 3);
    }
    listGrid->setRowMinimumHeight(3, 8);
    listGrid->addWidget(label(list, "Tisknout:"), 4, 0);
    listGrid->addWidget(label(list, "Umístění:"), 4, 2);
    listGrid->addWidget(label(list, "Font:"), 4, 4);
    for (int i = 0; i < kPrintColumnCount; ++i) {
        // Spans grid columns 0 and 1, so the box and its text can use the width that the margins
        // above split between heading and side label.
        listGrid->addWidget(printed[i], 5 + i, 0, 1, 2, Qt::AlignRight);
        listGrid->addWidget(positions[i], 5 + i, 2);
        // Positions are stored and typed in tenths of a millimetre: the unit says so.
        listGrid->addWidget(label(list, "0,1 mm"), 5 + i, 3);
        listGrid->addWidget(fontButtons[i], 5 + i, 4);
    }

    auto* labelGrid = new QGridLayout(labels);
    labelGrid->addWidget(label(labels, "Okraje:"), 0, 0, 1, 2);
    // The shortcut letters r, v and o differ from H, L and D in the film list's group, because
    // shortcuts apply to the whole window and a letter used twice would be ambiguous.
    const std::pair<const char*, QLineEdit*> labelMargins[] = {
        {"Ho&rní:", labelTop}, {"Le&vý:", labelLeft}, {"D&olní:", labelBottom}};
    // Shifted down by one, as row 0 holds the heading.
    for (int row = 0; row < 3; ++row) {
        QLabel* side = buddyLabel(labels, labelMargins[row].first, labelMargins[row].second, labels->title());
        labelGrid->addWidget(side, row + 1, 0, Qt::AlignRight);
        labelGrid->addWidget(labelMargins[row].second, row + 1, 1);
        labelGrid->addWidget(mm(labels), row + 1, 2);
    }
    // Stands beside the top margin, and the tab order accordingly visits this button between the
    // top and left fields. Moving it means changing both places.
    labelGrid->addWidget(labelFont, 1, 3);

    auto* time = new QHBoxLayout;
    QLabel* timeLabel = label(this, "Zo&brazení času:");
    timeLabel->setBuddy(minutes);
    // Each radio button is announced with the heading in front, as in "Zobrazení času: hod:min",
    // since "min." alone does not say what it sets.
    for (QRadioButton* radio : {minutes, hoursMinutes})
        radio->setAccessibleName(withoutMnemonic(timeLabel->text()) + QLatin1Char(' ') +
                                 withoutMnemonic(radio->text()));
    time->addWidget(timeLabel, 0, Qt::AlignTop);
    auto* radios = new QVBoxLayout;
    radios->addWidget(minutes);
    radios->addWidget(hoursMinutes);
    time->addLayout(radios);
    time->addStretch(1);

    auto* more = new QGridLayout;
    more->addWidget(associate, 0, 0);
    more->addWidget(genres, 0, 1);
    more->addWidget(exportOptions, 1, 1);

    auto* closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(cancel);
    closing->addWidget(ok);

    auto* right = new QVBoxLayout;
    right->addLayout(time);
    right->addWidget(labels);
    right->addLayout(more);
    right->addStretch(1);
    right->addLayout(closing);

    auto* top = new QHBoxLayout;
    QLabel* startupLabel = label(this, "&Po startu načíst seznam:");
    startupLabel->setBuddy(startupPath);
    top->addWidget(startupLabel);
    top->addWidget(startupPath, 1);
    top->addWidget(browse);
    auto* body = new QHBoxLayout;
    body->addWidget(list);
    body->addLayout(right);
    // Created with the dialog as parent, so it becomes the dialog's layout. The nested box layouts
    // and the button grid have no parent of their own and pass into its ownership when they are
    // added.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body);

    connect(browse, &QPushButton::clicked, this, &CSettingsDlg::onBrowse);
    // The index is captured by value, so each button keeps its own column after the loop has
    // ended; a reference to i would dangle by the time of a click.
    for (int i = 0; i < kPrintColumnCount; ++i)
        connect(fontButtons[i], &QPushButton::clicked, this, [this, i] { onColumnFont(i); });
    connect(labelFont, &QPushButton::clicked, this, &CSettingsDlg::onLabelFont);
    connect(genres, &QPushButton::clicked, this, &CSettingsDlg::onGenres);
    connect(exportOptions, &QPushButton::clicked, this, &CSettingsDlg::onExportOptions);
    connect(associate, &QPushButton::clicked, this, &CSettingsDlg::onAssociate);

    initDialog();
    startupPath->setFocus(); // the first field, not OK
}

// The counterpart of accept(): a field added to one must be added to the other, or it is shown but
// not kept, or overwritten with something never shown.
void CSettingsDlg::initDialog() {
    // The start-up catalogue is a path: the file system's bytes, not a code page 1250 text.
    startupPath->setText(QFile::decodeName(settings->startupCatalogPath.data()));
    showNumber(listTop, settings->listMarginTop);
    showNumber(listLeft, settings->listMarginLeft);
    showNumber(listBottom, settings->listMarginBottom);
    showNumber(labelTop, settings->labelMarginTop);
    showNumber(labelLeft, settings->labelMarginLeft);
    showNumber(labelBottom, settings->labelMarginBottom);
    for (int i = 0; i < kPrintColumnCount; ++i) {
        // Any nonzero flag counts as set, while accept() writes back exactly 0 or 1, so a stored 2
        // becomes 1 after OK. The time display below follows the same rule.
        printed[i]->setChecked(settings->printColumns[i].isPrinted != 0);
        showNumber(positions[i], settings->printColumns[i].position);
    }
    (settings->showHoursMinutes != 0 ? hoursMinutes : minutes)->setChecked(true);
}

// Copies all the fields before calling the base class, whose accept() ends exec(); the record is
// therefore complete when runSettingsCommand() goes on to store it. Rejecting the dialog does not
// come through here, so typed values are then simply dropped.
void CSettingsDlg::accept() {
    // encodeName() matches the decodeName() in initDialog(). A different encoding on one side only
    // could change a path with Czech letters each time the dialog is confirmed.
    settings->startupCatalogPath.assign(QFile::encodeName(startupPath->text()).constData());
    settings->listMarginTop = readNumber(listTop);
    settings->listMarginLeft = readNumber(listLeft);
    settings->listMarginBottom = readNumber(listBottom);
    for (int i = 0; i < kPrintColumnCount; ++i) {
        settings->printColumns[i].isPrinted = printed[i]->isChecked() ? 1 : 0;
        settings->printColumns[i].position = readNumber(positions[i]);
    }
    settings->labelMarginTop = readNumber(labelTop);
    settings->labelMarginLeft = readNumber(labelLeft);
    settings->labelMarginBottom = readNumber(labelBottom);
    settings->showHoursMinutes = hoursMinutes->isChecked() ? 1 : 0;
    QDialog::accept();
}

// Changes only the field; the record gets the path in accept(), like one typed by hand. An empty
// result leaves the present text alone.
void CSettingsDlg::onBrowse() {
    const QString path = askOpenCatalog(this, QFile::decodeName(startupDirectory.data()));
    if (!path.isEmpty())
        startupPath->setText(path);
}

// Hands over the column's font inside the record itself, so a change takes effect there without
// passing through accept(). The result can be ignored because nothing has to be copied back,
// unlike in onLabelFont(). The index comes from the connection made in the constructor, so it
// stays below kPrintColumnCount.
void CSettingsDlg::onColumnFont(int column) {
    editFont(this, settings->printColumns[column].font);
}

// The record has only a face name for labels, while editFont() works on a whole LogFontA. A local
// font is therefore built from the default, given the stored face and edited, and its face alone
// is written back; any other attribute picked there disappears with the local.
void CSettingsDlg::onLabelFont() {
    // Only the face is the label's; sizes and weights are the label printer's.
    LogFontA font = defaultPrintFont();
    setFaceName(font, settings->labelFontFace.data());
    // lfFaceName is a fixed array, so the search for its end is bounded by the array's size. The
    // temporary std::string then supplies the terminating zero that c_str() guarantees, even if
    // the array is full.
    if (editFont(this, font))
        settings->labelFontFace.assign(
            std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName)).c_str());
}

// Passes the whole record, so genre changes share its fate: stored after OK, replaced by the
// reload after Cancel.
void CSettingsDlg::onGenres() {
    editGenres(this, settings);
}

// Gets the address of encoding besides the record because the two are saved by different routes:
// the record by store(), the character set through exportEncoding(). After Cancel the caller never
// asks for it, and the choice goes away with the dialog.
void CSettingsDlg::onExportOptions() {
    editExportFormat(this, settings, &encoding);
}

// Receives neither the record nor the encoding, so it stands apart from OK and Cancel: the reload
// after Cancel does not reverse what it did.
void CSettingsDlg::onAssociate() {
    associateCatalogFiles(this);
}
