// A program whose window thread is held up for good: signed in against a local service of its
// own, with a meeting's notes typed but not yet saved, it takes termination signals as the
// program does and then never comes back to its event loop. It prints where its unsent saves are
// kept, then keeps the thread busy.
//
//     busy-quit-child <meeting> <text typed>

#include "AppFixture.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString meeting = QString::fromLocal8Bit(argv[1]);
    const QString typed = QString::fromLocal8Bit(argv[2]);
    AppFixture f;
    // What is kept outlives this process: the test reads it, and removes the folder.
    f.dir.setAutoRemove(false);
    std::unique_ptr<PrepNotesModel> notes = f.signInWithNotesOpen(meeting);
    if (!notes)
        return 3;
    f.app->handleTerminationSignals();
    // Typed, and not saved yet: the save waits for a pause the window never gets to.
    notes->setText(typed);
    std::printf("%s\n", qPrintable(f.app->unsentSaves()->filePath()));
    std::fflush(stdout);
    for (volatile bool busy = true; busy;) {
    }
    return 0;
}
