/*
 * Shows a modal message box and reduces its outcome to one of four standard buttons. One switch
 * picks the picture, the next the buttons with their default and Escape answers, and a last one
 * supplies an answer when the box reports no such button.
 */
#include "platform/messagebox.h"

QMessageBox::StandardButton showMessage(QWidget* parent, const QString& text, const QString& caption,
                                        MessageButtons buttons, MessageIcon icon) {
    QMessageBox box(parent);
    box.setText(text);
    box.setWindowTitle(caption);
    switch (icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Exclamation:
    // Exclamation and Warning share one picture, so callers may use either.
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // As on Windows, the first button is the default and Escape means Cancel where there is one.
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // With no Cancel in this set, Escape counts as No, so dismissing the question does not
        // agree to it.
        box.setEscapeButton(QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    box.setWindowModality(Qt::ApplicationModal);
    // Blocks in a nested event loop until the box closes; timers and other events still run
    // meanwhile.
    const int result = box.exec();
    // A box closed without any button (e.g. by its window) answers like Escape.
    if (result == QMessageBox::Ok || result == QMessageBox::Cancel || result == QMessageBox::Yes ||
        result == QMessageBox::No)
        return QMessageBox::StandardButton(result);
    // These answers must stay in step with the escape buttons set above. The default case serves
    // OkCancel and YesNoCancel, which both have a Cancel button.
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::YesNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Cancel;
    }
}
