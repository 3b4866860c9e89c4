// What a closed catalogue leaves in memory: New after a large catalogue goes back to about what an empty
// start holds.
#include "tests/app/appfixture.h"
#include "tests/model/catalogbytes.h"
#include "tests/support/memoryuse.h"

#include "model/alloc/smallblocks.h"

#include <QTest>
#include <QToolBar>

#include <string>

namespace {

// A catalogue of `films` films on cassettes of 100 each, with short texts as real ones have.
std::vector<unsigned char> largeCatalogue(int films) {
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

} // namespace

TEST_F(AppTest, NewAfterALargeCatalogueGivesItsMemoryBack) {
    if (smallblocks::poisonsFreedBlocks())
        GTEST_SKIP() << "AddressSanitizer keeps freed memory in its quarantine";
    const std::string path = writeFile("velky.rlo", largeCatalogue(600000));
    failOnAnyDialog();
    start();
    const size_t emptyStart = residentBytes();
    ASSERT_GT(emptyStart, 0u) << "the kernel tells no resident memory";

    clearModalAnswers();
    answerFileDialog(path);
    failOnAnyDialog();
    press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(app->catalogue().totalFilmCount(), 600000);
    const size_t loaded = residentBytes();

    clearModalAnswers();
    failOnAnyDialog();
    QTest::mouseClick(frame->toolBarWidget()->widgetForAction(frame->action(40001)), Qt::LeftButton);
    ASSERT_EQ(app->catalogue().cassettes.itemCount, 0);
    const size_t afterNew = residentBytes();
    EXPECT_GT(loaded, 2 * emptyStart) << "the catalogue is large enough to show a difference";
    EXPECT_LE(afterNew, 2 * emptyStart)
        << "empty start " << emptyStart << ", loaded " << loaded << ", after New " << afterNew;
}
