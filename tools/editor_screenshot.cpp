// Renders the editor, set up as the program sets it up, holding a script
// with every construct the highlighter tells apart, to a PNG file: for a
// person to look at the colours after a change to the scheme.
//
//   editor_screenshot FILE.png   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "editor/editor_setup.h"
#include "tests/support/highlight_sample.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QsciScintilla editor;
    ConfigureEditor(&editor);
    editor.resize(700, 330);
    editor.show();
    QByteArray text = velinto::test::ScriptText(1);
    text += "<a href=\"x.php?a=1&amp;b=2\" title='<?= $t ?>'>link</a><blink>old</blink><foo>?</foo>\n";
    text += "<?php echo \"$x and {$y}\" . 0b101 + 1_000.5e-3; #[Attr] $o->list(); ?>\n";
    text += "A line long enough to cross the margin line at column eighty, and a bit more.....\n";
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
    editor.setCursorPosition(8, 4);  // the current line's own styles, inside the heredoc
    QApplication::processEvents();
    editor.grab();  // the first paint highlights the lines shown
    if (!editor.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
