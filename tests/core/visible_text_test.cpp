// Every text the window shows goes through tr(): a string literal handed to a
// call that shows text (a caption, a title, a message box, a label, an error
// the guard shows) without tr() or translate() is found in ui/'s sources.
// Literals without a letter (format strings, symbols) and names of objects
// are not texts; a command's caption goes through tr() inside MakeCommand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace fs = std::filesystem;
using velinto::test::ReadFile;

namespace {

const fs::path kSource = VELINTO_SOURCE_DIR;

// The source with its comments blanked out, its literals and line breaks kept
// where they were.
std::string WithoutComments(const std::string& source) {
    std::string code = source;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            for (++i; i < code.size() && code[i] != c; ++i)
                if (code[i] == '\\') ++i;
        } else if (code.compare(i, 2, "//") == 0) {
            for (; i < code.size() && code[i] != '\n'; ++i) code[i] = ' ';
        } else if (code.compare(i, 2, "/*") == 0) {
            const size_t end = std::min(code.find("*/", i + 2), code.size() - 2) + 2;
            for (; i < end; ++i)
                if (code[i] != '\n') code[i] = ' ';
            --i;
        }
    }
    return code;
}

// The end of the parenthesised list that opens at `open`, past its ')'.
size_t ListEnd(const std::string& code, size_t open) {
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"' || c == '\'') {
            for (++i; i < code.size() && code[i] != c; ++i)
                if (code[i] == '\\') ++i;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1;
        }
    }
    return code.size();
}

// `arguments` without the calls whose literals are no visible text or are
// translated: tr(), translate(), the translation markers, object names, and
// the window's command makers, which translate their captions.
std::string WithoutTranslated(std::string arguments) {
    static const std::regex kept(
        R"(\b(tr|translate|QT_TR_NOOP|QT_TRANSLATE_NOOP|setObjectName|MakeCommand|AddAction)\s*\()");
    std::smatch found;
    while (std::regex_search(arguments, found, kept)) {
        const size_t open = found.position(0) + found.length(0) - 1;
        arguments.erase(found.position(0), ListEnd(arguments, open) - found.position(0));
    }
    return arguments;
}

// The visible texts of `source` that skip tr(), each as "line: literal".
std::vector<std::string> UntranslatedTexts(const std::string& source) {
    static const std::regex showsText(
        R"(\b(setText|setWindowTitle|setLabelText|setPlaceholderText|setTitle|setToolTip|setStatusTip|)"
        R"(addAction|addMenu|ShowNote|Say|EFileError|QLabel|QPushButton|QCheckBox|QRadioButton|QToolButton|)"
        R"(QGroupBox|QMenu|QAction|QMessageBox|TScreenCentredBox|information|warning|critical|question)\s*)"
        R"((?:[A-Za-z_]\w*\s*)?\()");
    static const std::regex literal(R"("((?:[^"\\\n]|\\.)*)\")");
    static const std::regex escape(R"(\\(u[0-9A-Fa-f]{4}|x[0-9A-Fa-f]+|.))");
    static const std::regex letter("[A-Za-z]");
    const std::string code = WithoutComments(source);
    std::vector<std::string> texts;
    for (auto call = std::sregex_iterator(code.begin(), code.end(), showsText); call != std::sregex_iterator();
         ++call) {
        const size_t open = call->position(0) + call->length(0) - 1;
        const std::string arguments = WithoutTranslated(code.substr(open, ListEnd(code, open) - open));
        for (auto text = std::sregex_iterator(arguments.begin(), arguments.end(), literal);
             text != std::sregex_iterator(); ++text) {
            if (!std::regex_search(std::regex_replace((*text)[1].str(), escape, ""), letter)) continue;
            const auto line = 1 + std::count(code.begin(), code.begin() + static_cast<long>(open), '\n');
            texts.push_back(std::to_string(line) + ": " + text->str());
        }
    }
    return texts;
}

TEST(VisibleTexts, TheScanFindsLiteralsShownWithoutTrAndNothingElse) {
    struct Case {
        const char* source;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {R"(label->setText("Ready");)", {R"(1: "Ready")"}},
        {R"(label->setText(tr("Ready"));)", {}},
        {R"(dialog.setWindowTitle(QStringLiteral("Go to Line"));)", {R"(1: "Go to Line")"}},
        {"QMessageBox box(QMessageBox::Warning, tr(\"Save\"),\n"
         "                QStringLiteral(\"%1 exists.\\nReplace it?\").arg(name), QMessageBox::Yes, this);",
         {R"(1: "%1 exists.\nReplace it?")"}},
        {R"(box.setText(QCoreApplication::translate("Guarded", "Unexpected error"));)", {}},
        {R"(find_->setObjectName(QStringLiteral("FindText"));)", {}},
        {R"(status_->setText(QStringLiteral("%1 / %2").arg(a).arg(b));)", {}},
        {R"(close->setText(QStringLiteral("\u00D7"));)", {}},
        {R"(menu->addAction(MakeCommand(this, "FileNew1", "&New", [] {}));)", {}},
        {R"(auto* button = new QPushButton(QString::fromUtf8("Overlay"), bar);)", {R"(1: "Overlay")"}},
        {"int a;\n// label->setText(\"In a comment\");\n/* setText(\"Neither\") */", {}},
        {R"(label->setText(QString::fromUtf8(text, n)); const char* s = "x(";)", {}},
        {"\n\npane_->ShowNote(QStringLiteral(\"the script left no picture\"));",
         {R"(3: "the script left no picture")"}},
        {R"(throw EFileError("Save the script first");)", {R"(1: "Save the script first")"}},
        {R"(throw EFileError(tr("Save the script first").toStdString());)", {}},
        {R"(label->setText(on ? tr("On") : QStringLiteral("Off"));)", {R"(1: "Off")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(UntranslatedTexts(c.source), c.found);
    }
}

TEST(VisibleTexts, EveryTextOfTheWindowGoesThroughTr) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kSource / "ui")) {
        if (entry.path().extension() != ".cpp") continue;
        ++files;
        for (const std::string& text : UntranslatedTexts(ReadFile(entry.path())))
            ADD_FAILURE() << fs::relative(entry.path(), kSource).string() << ":" << text << " is shown without tr()";
    }
    EXPECT_GT(files, 10);
}

}  // namespace
