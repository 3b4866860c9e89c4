// What a closed catalogue leaves in memory: New, Open of another file and a load that runs out of memory
// each go back to about what an empty start holds.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"
#include "tests/support/memoryuse.h"

#include "model/alloc/smallblocks.h"

#include <QTest>
#include <QToolBar>

#include <string>

namespace {

// Writes a catalogue of a million films to disk and compares the process's resident memory at
// three points: after an empty start, with the catalogue loaded or partly loaded, and after it is
// gone. One parameterized test covers the three ways of ending up without it, and they share the
// same baseline and the same final limit. Dialog answers are queued before the key press that
// needs them, so each step clears the old queue first.
constexpr int kFilms = 1000000;

// A catalogue of `films` films on cassettes of 100 each, with short texts as real ones have.
std::vector<unsigned char> largeCatalogue(int films) {
    // The film count must be a multiple of 100, since the division drops a remainder: 1000000
    // films give 10000 cassettes. Film 99 of a cassette runs from 5940 to 5999, so neighbours
    // never overlap.
    CatalogBytes bytes;
    const int cassettes = films / 100;
    bytes.magic().i32(cassettes);
    for (int c = 0; c < cassettes; ++c) {
        bytes.cassette(c + 1, "Kazeta " + std::to_string(c + 1), 240, 100);
        for (int f = 0; f < 100; ++f)
            bytes.film("Film " + std::to_string(c * 100 + f), f * 60, f * 60 + 59, 1, "Komedie");
    }
    return bytes.bytes;
}

enum class Closing { New, OpenAnother, FailedLoad };

class CloseTest : public AppTest, public ::testing::WithParamInterface<Closing> {
protected:
    // The order matters: a guard left by an earlier step is cleared before the file answer is
    // queued, and the new guard goes behind that answer to catch a second dialog.
    void openFile(const std::string& path) {
        clearModalAnswers();
        answerFileDialog(path);
        failOnAnyDialog();
        press(Qt::Key_O, Qt::ControlModifier);
    }
};

} // namespace

TEST_P(CloseTest, GivesTheCataloguesMemoryBack) {
    if (smallblocks::poisonsFreedBlocks())
        GTEST_SKIP() << "AddressSanitizer keeps freed memory in its quarantine";
    // Both files are written before the baseline is taken, so whatever building them leaves in the
    // process counts as part of the empty start.
    const std::string path = writeFile("velky.rlo", largeCatalogue(kFilms));
    const std::string other = writeFile(
        "maly.rlo",
        CatalogBytes().magic().i32(1).cassette(1, "Jedna", 240, 1).film("Film", 0, 60, 1, "").bytes);
    failOnAnyDialog();
    start();
    const size_t emptyStart = residentBytes();
    ASSERT_GT(emptyStart, 0u) << "the kernel tells no resident memory";
    // Only the failed load needs the peak, because its memory is already dropped by the time the
    // key press returns.
    if (GetParam() == Closing::FailedLoad && !resetPeakMemory())
        GTEST_SKIP() << "the kernel gives no peak of resident memory";

    size_t loaded = 0;
    if (GetParam() == Closing::FailedLoad) {
        // Out of memory about halfway through: what was read so far is dropped, the window stays empty.
        clearModalAnswers();
        answerFileDialog(path);
        QString report;
        whenModal([&](QWidget* box) {
            report = messageText(box);
            acceptDialog(box);
        });
        failOnAnyDialog();
        // The budget is 64 bytes a film, 64000000 bytes in all, expressed in whole slabs.
        const size_t slabs = size_t(kFilms) * 64 / smallblocks::kSlabSize;
        smallblocks::limitNewSlabs(long(slabs));
        // Reset again right before the load, so that the peak read below belongs to this load
        // alone.
        resetPeakMemory();
        press(Qt::Key_O, Qt::ControlModifier);
        smallblocks::limitNewSlabs(-1);
        loaded = peakResidentBytes();
        ASSERT_TRUE(report.contains(QString::fromUtf8("není dost paměti"))) << report.toStdString();
        ASSERT_EQ(app->catalogue().cassettes.itemCount, 0);
    } else {
        openFile(path);
        ASSERT_EQ(app->catalogue().totalFilmCount(), kFilms);
        // With the film list shown, so that its rows are made and have to go too.
        showTab(1);
        ASSERT_EQ(frame->films()->rowCount(), kFilms);
        loaded = residentBytes();
        // The film count or cassette count checked after each way shows that the large catalogue
        // was really replaced before memory is read.
        if (GetParam() == Closing::New) {
            clearModalAnswers();
            failOnAnyDialog();
            QTest::mouseClick(frame->toolBarWidget()->widgetForAction(frame->action(40001)), Qt::LeftButton);
            ASSERT_EQ(app->catalogue().cassettes.itemCount, 0);
        } else {
            openFile(other);
            ASSERT_EQ(app->catalogue().totalFilmCount(), 1);
        }
    }
    const size_t closed = residentBytes();
    std::printf("empty start %zu MB, loaded %zu MB, closed %zu MB (%.2fx the empty start)\n",
                emptyStart >> 20, loaded >> 20, closed >> 20, double(closed) / double(emptyStart));
    // Without this lower bound the next check could pass trivially. With an empty start of 60 MB,
    // the load must exceed 120 MB and the closed state must not.
    EXPECT_GT(loaded, 2 * emptyStart) << "the catalogue is large enough to show a difference";
    EXPECT_LE(closed, 2 * emptyStart)
        << "empty start " << emptyStart << ", loaded " << loaded << ", closed " << closed;
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         ::testing::Values(Closing::New, Closing::OpenAnother, Closing::FailedLoad),
                         [](const auto& info) {
                             // The names become part of the test names, so they hold letters only.
                             switch (info.param) {
                             case Closing::New:
                                 return std::string("New");
                             case Closing::OpenAnother:
                                 return std::string("OpenAnother");
                             case Closing::FailedLoad:
                                 break;
                             }
                             return std::string("FailedLoad");
                         });
