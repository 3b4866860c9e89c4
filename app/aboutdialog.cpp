/*
 * Fills a small box with the program icon, a block of selectable text and an OK button that
 * accepts the dialog; the constructor does the whole job.
 */
#include "app/aboutdialog.h"

#include "platform/icons.h"
#include "platform/ids.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(const QString& settingsFile, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("O programu..."));

    auto* icon = new QLabel(this);
    icon->setPixmap(loadIcon(icon::kProgram).pixmap(32, 32));
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The two-argument arg() fills both markers in one pass, so a percent sign inside either value
    // is not taken for a marker.
    text->setText(QString::fromUtf8("Ralo 3\nKatalog videokazet\nVerze %1\n\n"
                                    "Licence MIT: program smíte volně používat, šířit a upravovat.\n\n"
                                    "Nastavení: %2")
                      .arg(QStringLiteral(RALO_VERSION), settingsFile));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The box follows the layout's size hint and cannot be resized by hand; a long settings path
    // makes it wider.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
