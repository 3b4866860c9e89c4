/*
 * Runs a CatalogEditor on a catalogue of five cassettes and checks both the edits and what its
 * listeners hear. A Recorder turns each call from the editor into one character, so a whole edit
 * reads as a short string: "[11]" is two removals, "[00]" two insertions, "[10]" one swap of
 * content. It also looks into the catalogue at the moment of the call, which shows whether the
 * call came before or after the change. Objects are compared by pointer, since an edit must move
 * cassettes and films and not copy them.
 */
#include "model/catalogeditor.h"

#include "tests/support/catalogfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down what the editor tells, with what the catalogue held at that moment.
class Recorder : public CatalogListener {
public:
    explicit Recorder(CCatalog& catalog) : catalog(catalog) {}

    struct Heard {
        char what; // '[' starting, '1' about to change, '0' changed, ']' finished
        CCassette* cassette;
        bool inCatalog;
        std::string firstTitle; // of the cassette's films as they were then
    };

    void editStarting() override { heard.push_back({'[', nullptr, false, {}}); }
    void cassetteAboutToChange(CCassette& c) override { note('1', c); }
    void cassetteChanged(CCassette& c) override { note('0', c); }
    void editFinished() override { heard.push_back({']', nullptr, false, {}}); }

    std::string sequence() const {
        std::string s;
        for (const Heard& h : heard)
            s += h.what;
        return s;
    }

    std::vector<Heard> heard;

private:
    // Takes its reading during the call: whether the catalogue holds the cassette right now, and a
    // string copy of the first film's title. Keeping only the film pointer would not do, because a
    // swap later gives the cassette other films.
    void note(char what, CCassette& c) {
        heard.push_back({what, &c, catalog.cassettes.indexOf(&c) >= 0,
                         c.films.first != nullptr ? c.films.first->item->title.data() : ""});
    }
    CCatalog& catalog;
};

std::vector<CCassette*> cassettesOf(const CCatalog& catalog) {
    std::vector<CCassette*> out;
    for (auto* node = catalog.cassettes.first; node != nullptr; node = node->nextNode)
        out.push_back(node->item);
    return out;
}

class CatalogEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 5; ++i) {
            const std::string title = "film " + std::to_string(i);
            cassettes.push_back(addCassette(catalog, i, "", {{title.c_str(), 0, 60 * i}}));
        }
        editor.addListener(&recorder);
    }

    CCatalog catalog;
    CatalogEditor editor{catalog};
    // The recorder keeps a reference to the catalogue, so the catalogue has to be declared before
    // it.
    Recorder recorder{catalog};
    std::vector<CCassette*> cassettes;
};

TEST_F(CatalogEditorTest,
       RemovedCassettesAreAnnouncedInTheGivenOrderWhileTheyAreThereAndComeBackWhereTheyWere) {
    CCassette* stray = nullptr;
    CCatalog other;
    stray = addCassette(other, 9, "", 240);
    // Four entries, two removals: the stray belongs to another catalogue and the second mention of
    // cassettes[3] is already dealt with, so the calls name cassettes[3] and then cassettes[1].
    CassetteSet removed = editor.removeCassettes({cassettes[3], stray, cassettes[1], cassettes[3]});
    EXPECT_EQ(recorder.sequence(), "[11]") << "one edit; the stray and the repeat are passed over";
    EXPECT_EQ(recorder.heard[1].cassette, cassettes[3]);
    EXPECT_EQ(recorder.heard[2].cassette, cassettes[1]);
    EXPECT_TRUE(recorder.heard[1].inCatalog);
    EXPECT_TRUE(recorder.heard[2].inCatalog);
    EXPECT_EQ(cassettesOf(catalog), (std::vector<CCassette*>{cassettes[0], cassettes[2], cassettes[4]}));
    // The set lists its cassettes in catalogue order, [1] before [3], although they were given the
    // other way round.
    EXPECT_EQ(removed.cassettes(), (std::vector<CCassette*>{cassettes[1], cassettes[3]}));
    EXPECT_EQ(removed.cassettes()[0]->films.first->item->title, CText("film 2")) << "whole, not destroyed";

    recorder.heard.clear();
    editor.insertCassettes(removed);
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(recorder.sequence(), "[00]");
    EXPECT_TRUE(recorder.heard[1].inCatalog);
    EXPECT_EQ(cassettesOf(catalog), cassettes) << "the same objects, at their places";

    recorder.heard.clear();
    EXPECT_TRUE(editor.removeCassettes({stray}).empty());
    EXPECT_TRUE(editor.removeCassettes({}).empty());
    EXPECT_EQ(recorder.sequence(), "") << "nothing to do tells nothing";
}

TEST_F(CatalogEditorTest, SwappingContentAnnouncesWithTheOldFilmsAndReportsWithTheNewOnes) {
    CCassette edited(*cassettes[2]);
    edited.label.assign("nova");
    edited.number = 12;
    edited.films.getAt(0)->title.assign("jiny");
    CFilm* oldFilm = cassettes[2]->films.first->item;
    // Both film pointers are taken before the swap, so the checks can tell the very objects apart
    // from equal copies.
    CFilm* newFilm = edited.films.first->item;

    editor.swapContent(*cassettes[2], edited);
    EXPECT_EQ(recorder.sequence(), "[10]");
    EXPECT_EQ(recorder.heard[1].firstTitle, "film 3");
    EXPECT_EQ(recorder.heard[2].firstTitle, "jiny");
    EXPECT_EQ(cassettes[2]->films.first->item, newFilm) << "the films change hands, no copy";
    EXPECT_EQ(cassettes[2]->number, 12);
    EXPECT_EQ(cassettes[2]->label, CText("nova"));
    EXPECT_EQ(edited.films.first->item, oldFilm);
    EXPECT_EQ(edited.number, 3);
    EXPECT_TRUE(edited.label.isEmpty());

    editor.swapContent(*cassettes[2], edited);
    EXPECT_EQ(cassettes[2]->films.first->item, oldFilm) << "twice restores both";
    EXPECT_EQ(cassettes[2]->number, 3);
    EXPECT_EQ(edited.label, CText("nova"));
}

TEST_F(CatalogEditorTest, NewCassettesJoinAtTheirIndexOrAtTheEndAndABatchIsOneEdit) {
    CItemList<CCassette> fresh;
    CCassette* a = fresh.append(CCassette(20, TextBytes("a"), 180));
    CCassette* b = fresh.append(CCassette(21, TextBytes("b"), 180));
    CassetteSet atTwo(fresh, 2);
    EXPECT_EQ(fresh.itemCount, 0);
    CItemList<CCassette> more;
    CCassette* c = more.append(CCassette(22, TextBytes("c"), 180));
    CassetteSet atEnd(more, -1);
    {
        // The batch holds back the closing ']' until its scope ends. Without it the three edits
        // would be heard as three bracketed groups.
        const CatalogEditor::Batch batch(editor);
        editor.insertCassettes(atTwo);
        editor.insertCassettes(atEnd);
        editor.removeCassettes({cassettes[0]});
    }
    EXPECT_EQ(recorder.sequence(), "[0001]");
    // Index 2 puts a and b between cassettes[1] and cassettes[2], and -1 puts c last; removing
    // cassettes[0] afterwards moves everything up by one.
    EXPECT_EQ(cassettesOf(catalog),
              (std::vector<CCassette*>{cassettes[1], a, b, cassettes[2], cassettes[3], cassettes[4], c}));
    EXPECT_EQ(a->label, CText("a"));

    editor.removeListener(&recorder);
    recorder.heard.clear();
    editor.removeCassettes({a});
    EXPECT_EQ(recorder.sequence(), "");
}

} // namespace
