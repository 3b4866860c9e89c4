#include "app/aboutdialog.h"

#include "platform/icons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("O programu..."));

    auto* icon = new QLabel(this);
    icon->setPixmap(loadIcon(102).pixmap(32, 32));
    auto* text = new QLabel(QString::fromUtf8("<b>Ralo 3</b><br>Katalog videokazet<br>Verze %1")
                                .arg(QStringLiteral(RALO_VERSION)),
                            this);
    text->setObjectName(QStringLiteral("aboutText"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
