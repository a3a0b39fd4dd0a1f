// Restyle after one keystroke in a 5,000-line notes document: the styling and line layout work
// the editor does between a key press and the next frame. Prints one line.

#include "UI/Kit/Logic/EditorCore.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextStream>
#include <algorithm>
#include <vector>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList lines;
    const QStringList shapes = {
        QStringLiteral("# Section %1"),
        QStringLiteral("\u2022 point %1 with **bold** and *italic* words"),
        QStringLiteral("%1. numbered item with a [link](https://example.com)"),
        QStringLiteral("\u2610 follow up on item %1"),
        QStringLiteral("> quoted remark %1 from the call"),
        QStringLiteral("Plain paragraph %1 with a fairly ordinary sentence of meeting notes."),
    };
    for (int i = 0; i < 5000; ++i)
        lines << shapes[i % shapes.size()].arg(i + 1);

    QTextDocument document;
    document.setTextWidth(700);
    Kit::Markdown::EditorCore editor(&document);
    editor.setText(lines.join(u'\n'));
    document.documentLayout()->documentSize(); // the first full layout is not what we measure

    // Type in the middle of the document, one character at a time, as the user would.
    int caret = int(editor.text().indexOf(QStringLiteral("paragraph 2500"))) + 9;
    // The restyle is the styling pass over the edited line; the whole keystroke adds the edit,
    // the editing rules and Qt's relayout of the document after it (one pass per edit).
    std::vector<double> restyle;
    std::vector<double> keystroke;
    for (int i = 0; i < 200; ++i) {
        editor.setSelection(caret, caret);
        QElapsedTimer timer;
        timer.start();
        editor.type(i % 10 == 9 ? QStringLiteral("*") : QStringLiteral("x"));
        document.documentLayout()->documentSize();
        keystroke.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        editor.highlighter()->restyleBlock(document.findBlock(caret));
        restyle.push_back(timer.nsecsElapsed() / 1e6);
        ++caret;
    }
    auto median = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    QTextStream(stdout) << QStringLiteral("notes restyle after one keystroke (5,000 lines): %1 ms "
                                          "median (target < 2 ms); whole keystroke incl. Qt text "
                                          "layout %2 ms")
                               .arg(median(restyle), 0, 'f', 3)
                               .arg(median(keystroke), 0, 'f', 3)
                        << Qt::endl;
    return 0;
}
