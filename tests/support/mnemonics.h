#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QChar>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The letter after a single "&", lower case; a null QChar when the text has none ("&&" is a plain "&").
inline QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// No two items of the menu, or of the bar's menus, answer the same Alt letter.
inline void expectUniqueMnemonics(const QList<QAction*>& actions, const QString& where) {
    QMap<QChar, QString> seen;
    for (const QAction* action : actions) {
        const QChar letter = mnemonicOf(action->text());
        if (letter.isNull())
            continue;
        EXPECT_FALSE(seen.contains(letter)) << where.toStdString() << ": \"" << action->text().toStdString()
                                            << "\" and \"" << seen.value(letter).toStdString() << "\"";
        seen.insert(letter, action->text());
    }
}

// Every text a dialog shows on a control (labels, buttons, group boxes): no letter twice, and every label
// that names a field has one.
inline void expectDialogMnemonics(QWidget* dialog) {
    QMap<QChar, QString> seen;
    auto add = [&](const QString& text) {
        const QChar letter = mnemonicOf(text);
        if (letter.isNull())
            return;
        EXPECT_FALSE(seen.contains(letter))
            << "\"" << text.toStdString() << "\" and \"" << seen.value(letter).toStdString() << "\"";
        seen.insert(letter, text);
    };
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() == nullptr)
            continue;
        EXPECT_FALSE(mnemonicOf(label->text()).isNull()) << "\"" << label->text().toStdString() << "\"";
        add(label->text());
    }
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        add(button->text());
    for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
        add(group->title());
}
