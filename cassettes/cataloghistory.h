#pragma once

#include "model/catalogeditor.h"

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <vector>

class CCassette;
class CCatalog;

// The catalogue's edit path with its history: every change is one undo step, made through the
// catalogue editor, and each cassette it concerns is reported to the frame with KL_KAZ_CHANGED (1 while
// its old content exists, 0 once it has its new one), after the views listening here have heard of it.
//
// An action that changes many cassettes at once (an import) is one step: replaceCassettes, or several
// of the calls below between beginStep and endStep.
class CatalogHistory : public QObject {
    Q_OBJECT
public:
    // The messages go to messageTarget (the frame); none when it is null.
    CatalogHistory(CCatalog& catalog, QObject* messageTarget, QObject* parent = nullptr);
    ~CatalogHistory() override;

    CCatalog& catalog() const { return editor_.catalog(); }
    QUndoStack& stack() { return undoStack; }

    // Views hear every change before the frame's message about it; they are told nothing else.
    void addListener(CatalogListener* listener);
    void removeListener(CatalogListener* listener);

    // The list's cassettes join the catalogue from index on (negative: at its end), moved, not copied;
    // the list is empty afterwards. The step is called text, or "Přidat kazetu 012" for one cassette.
    std::vector<CCassette*> addCassettes(CItemList<CCassette>& cassettes, int index = -1,
                                         const QString& text = {});
    // The cassette takes content's number, label, length and films; content is left empty. The step
    // keeps the old content, so undo gives back the very films (same objects, same bytes).
    void changeCassette(CCassette* cassette, CCassette& content);
    // The cassettes leave, announced in the order given; the step keeps them (not copies) so undo puts
    // them back at their places.
    void removeCassettes(const std::vector<CCassette*>& cassettes);
    // One step for a whole import: the removed cassettes leave, then the list's cassettes join at the
    // end of the catalogue (moved, the list is left empty). Returns the cassettes that joined.
    std::vector<CCassette*> replaceCassettes(const std::vector<CCassette*>& removed,
                                             CItemList<CCassette>& added, const QString& text);
    // The calls in between make one step named text.
    void beginStep(const QString& text);
    void endStep();

    // New and Open: every step is forgotten; the state now is the clean one.
    void clear();
    // Save: the state now is the one in the file.
    void setClean() { undoStack.setClean(); }
    bool isClean() const { return undoStack.isClean(); }

Q_SIGNALS:
    // Around every change of the catalogue, once however many cassettes it concerns.
    void editStarting();
    void editFinished();
    // After an undo or redo: the cassettes it brought back or changed, which the cassette list selects.
    void showCassettes(const std::vector<CCassette*>& cassettes);

private:
    class Step;
    class Reporter : public CatalogListener {
    public:
        explicit Reporter(CatalogHistory& history) : history(history) {}
        void editStarting() override { Q_EMIT history.editStarting(); }
        void cassetteAboutToChange(CCassette& cassette) override { history.reportChange(1, &cassette); }
        void cassetteChanged(CCassette& cassette) override { history.reportChange(0, &cassette); }
        void editFinished() override { Q_EMIT history.editFinished(); }

    private:
        CatalogHistory& history;
    };

    // The one place KL_KAZ_CHANGED is sent from.
    void reportChange(int wParam, CCassette* cassette);

    CatalogEditor editor_;
    Reporter reporter;
    QObject* messageTarget;
    QUndoStack undoStack;
};

// "012": a cassette's number as the lists show it, for the names of the steps.
QString cassetteNumberName(const CCassette& cassette);
