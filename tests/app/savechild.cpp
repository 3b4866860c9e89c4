// A program that saves and is killed: the kill test runs it, reads what it has done from its output and
// ends it with SIGKILL at some point of its work.
//
// ralo_save_child CATALOGUE ROUNDS: each round adds cassettes and writes the recovery copy ("r"), adds more
// and writes it again over the first ("R"), then keeps the file as a version and saves it ("s"). Each
// write is announced as it starts, so that a kill right after the mark lands inside it. After the last round
// it writes one more recovery copy, says "h" and waits to be killed. "E" first when another running program
// held the catalogue's lock.
#include "app/safetynet.h"
#include "model/catalog.h"
#include "model/filestamp.h"

#include <QCoreApplication>
#include <cstdlib>
#include <unistd.h>

namespace {

void say(char what) {
    (void)!write(STDOUT_FILENO, &what, 1);
}

void addCassettes(CCatalog& catalog, int round) {
    // Enough bytes that a kill often lands inside a write.
    for (int i = 0; i < 1000; ++i) {
        CCassette* cassette = catalog.cassettes.append(CCassette());
        cassette->number = round * 10000 + i;
        cassette->label.assign("Kazeta, ktera se uklada znovu a znovu");
        for (int f = 0; f < 5; ++f) {
            CFilm* film = cassette->films.append(CFilm());
            film->title.assign("Film s dost dlouhym nazvem, aby zapis trval");
            film->endSeconds = 60 * (f + 1);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    CCatalog catalog;
    catalog.fileName.assign(argv[1]);
    const FileStamp stamp = stampOf(argv[1]);
    if (!catalog.load().read() && stamp.exists)
        return 3;
    SafetyNet net(&catalog);
    if (net.attach(stamp))
        say('E');
    const int rounds = std::atoi(argv[2]);
    for (int round = 1; round <= rounds; ++round) {
        // A first recovery copy, then one over it, as the timer writes them while the user goes on.
        for (const char mark : {'r', 'R'}) {
            addCassettes(catalog, round);
            say(mark);
            if (!net.writeRecovery().isEmpty())
                return 4;
        }
        say('s');
        if (!net.keepVersion().isEmpty() || !catalog.store().ok)
            return 5;
        net.attach(stampOf(argv[1]));
        net.discardRecovery();
    }
    addCassettes(catalog, rounds * 2 + 1);
    if (!net.writeRecovery().isEmpty())
        return 4;
    say('h');
    pause();
    return 0;
}
