#include "cassettes/cataloghistory.h"

#include "cassettes/cassetterows.h"
#include "model/catalog.h"
#include "platform/waitcursor.h"
#include "platform/windowmessages.h"

#include <QUndoCommand>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Steps that move this many cassettes show the wait cursor.
constexpr size_t kCassettesForWaitCursor = 100;

// Enough for any session; the oldest steps go beyond it, and with them the cassettes they hold.
constexpr int kUndoLimit = 1000;

} // namespace

// One user action: cassettes whose content is exchanged, cassettes that leave, cassettes that join, done
// in that order and undone in the opposite one. Whatever is out of the catalogue in the step's current
// state is held here.
class CatalogHistory::Step : public QUndoCommand {
public:
    Step(CatalogHistory& history, const QString& text, QUndoCommand* parent = nullptr)
        : QUndoCommand(text, parent), history(history) {}

    struct Swap {
        CCassette* cassette;
        std::unique_ptr<CCassette> content;
    };
    std::vector<Swap> swaps;
    std::vector<CCassette*> leaving;
    CassetteSet left; // held while done
    std::vector<CCassette*> joining;
    CassetteSet arriving; // held while undone

    void redo() override {
        std::optional<WaitCursor> wait;
        waitIfLarge(wait);
        {
            CatalogEditor& editor = history.editor_;
            const CatalogEditor::Batch batch(editor);
            for (Swap& swap : swaps)
                editor.swapContent(*swap.cassette, *swap.content);
            left = editor.removeCassettes(leaving);
            editor.insertCassettes(arriving);
        }
        if (done)
            show(joining);
        done = true;
    }

    void undo() override {
        std::optional<WaitCursor> wait;
        waitIfLarge(wait);
        const std::vector<CCassette*> back = left.cassettes();
        {
            CatalogEditor& editor = history.editor_;
            const CatalogEditor::Batch batch(editor);
            arriving = editor.removeCassettes(joining);
            editor.insertCassettes(left);
            for (auto swap = swaps.rbegin(); swap != swaps.rend(); ++swap)
                editor.swapContent(*swap->cassette, *swap->content);
        }
        show(back);
    }

private:
    void waitIfLarge(std::optional<WaitCursor>& wait) const {
        if (leaving.size() + joining.size() >= kCassettesForWaitCursor)
            wait.emplace();
    }

    // The cassettes brought back, and those whose content changed.
    void show(std::vector<CCassette*> cassettes) {
        for (const Swap& swap : swaps)
            cassettes.push_back(swap.cassette);
        if (!cassettes.empty())
            Q_EMIT history.showCassettes(cassettes);
    }

    CatalogHistory& history;
    bool done = false;
};

CatalogHistory::CatalogHistory(CCatalog& catalog, QObject* messageTarget, QObject* parent)
    : QObject(parent), editor_(catalog), reporter(*this), messageTarget(messageTarget) {
    editor_.addListener(&reporter);
    undoStack.setUndoLimit(kUndoLimit);
}

CatalogHistory::~CatalogHistory() {
    // The steps go first, while the editor they hold cassettes for is still here; whoever listened to
    // the stack may be half gone already.
    undoStack.blockSignals(true);
    undoStack.clear();
}

void CatalogHistory::addListener(CatalogListener* listener) {
    // The frame's message comes after every view has heard.
    editor_.removeListener(&reporter);
    editor_.addListener(listener);
    editor_.addListener(&reporter);
}

void CatalogHistory::removeListener(CatalogListener* listener) {
    editor_.removeListener(listener);
}

void CatalogHistory::reportChange(int wParam, CCassette* cassette) {
    sendWindowMessage(messageTarget, KL_KAZ_CHANGED, wParam, cassette);
}

std::vector<CCassette*> CatalogHistory::addCassettes(CItemList<CCassette>& cassettes, int index,
                                                     const QString& text) {
    if (cassettes.itemCount == 0)
        return {};
    QString name = text;
    if (name.isEmpty())
        name = cassettes.itemCount == 1
                   ? QString::fromUtf8("Přidat kazetu %1").arg(cassetteNumberName(*cassettes.first->item))
                   : QString::fromUtf8("Přidat kazety (%1)").arg(cassettes.itemCount);
    auto* step = new Step(*this, name);
    step->arriving = CassetteSet(cassettes, index);
    step->joining = step->arriving.cassettes();
    std::vector<CCassette*> joined = step->joining;
    undoStack.push(step);
    return joined;
}

void CatalogHistory::changeCassette(CCassette* cassette, CCassette& content) {
    if (cassette == nullptr || catalog().cassettes.indexOf(cassette) < 0)
        return;
    auto* step = new Step(*this, QString::fromUtf8("Změnit kazetu %1").arg(cassetteNumberName(content)));
    auto held = std::make_unique<CCassette>();
    swapCassetteContent(*held, content);
    step->swaps.push_back({cassette, std::move(held)});
    undoStack.push(step);
}

void CatalogHistory::removeCassettes(const std::vector<CCassette*>& cassettes) {
    if (cassettes.empty())
        return;
    const QString name =
        cassettes.size() == 1 && cassettes.front() != nullptr
            ? QString::fromUtf8("Odstranit kazetu %1").arg(cassetteNumberName(*cassettes.front()))
            : QString::fromUtf8("Odstranit kazety (%1)").arg(cassettes.size());
    auto* step = new Step(*this, name);
    step->leaving = cassettes;
    undoStack.push(step);
}

std::vector<CCassette*> CatalogHistory::replaceCassettes(const std::vector<CCassette*>& removed,
                                                         CItemList<CCassette>& added, const QString& text) {
    if (removed.empty() && added.itemCount == 0)
        return {};
    auto* step = new Step(*this, text);
    step->leaving = removed;
    step->arriving = CassetteSet(added, -1);
    step->joining = step->arriving.cassettes();
    std::vector<CCassette*> joined = step->joining;
    undoStack.push(step);
    return joined;
}

void CatalogHistory::beginStep(const QString& text) {
    undoStack.beginMacro(text);
}

void CatalogHistory::endStep() {
    undoStack.endMacro();
}

void CatalogHistory::clear() {
    undoStack.clear();
}

QString cassetteNumberName(const CCassette& cassette) {
    return QString::fromLatin1(cassetteNumberText(cassette.number).c_str());
}
