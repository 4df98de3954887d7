// The highlighting scheme against sample documents and their expected styles,
// kept side by side in tests/fixtures/highlight/: <name> is the document,
// <name>.styled the same text with "{N}" written wherever style N begins.
// A mismatch writes what the scheme gives now as <name>.styled.new beside
// them, for review; when the new styles are right, it replaces the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/highlight_scheme.h"

namespace fs = std::filesystem;

namespace velinto {
namespace {

const fs::path kFixtures = fs::path(VELINTO_SOURCE_DIR) / "tests" / "fixtures" / "highlight";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The document with "{N}" before every byte whose style differs from the
// byte before it (the first byte included), highlighted line by line as the
// editor does, each line starting in the state the line before ended in.
std::string Styled(const std::string& text) {
    std::vector<int> styles(text.size(), static_cast<int>(Style::Default));
    LineState state;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::vector<Span> spans;
        state = HighlightLine(std::string_view(text).substr(start, end - start), state, spans);
        for (const Span& s : spans)
            for (std::size_t i = 0; i < s.length; ++i) styles[start + s.begin + i] = static_cast<int>(s.style);
        start = end;
    }
    std::string styled;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || styles[i] != styles[i - 1]) styled += "{" + std::to_string(styles[i]) + "}";
        styled += text[i];
    }
    return styled;
}

std::vector<fs::path> Documents() {
    std::vector<fs::path> documents;
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".styled") == std::string::npos && name != "README.md") documents.push_back(entry.path());
    }
    return documents;
}

TEST(HighlightGolden, EverySampleHasTheStylesKeptBesideIt) {
    const std::vector<fs::path> documents = Documents();
    ASSERT_FALSE(documents.empty());
    for (const fs::path& document : documents) {
        SCOPED_TRACE(document.filename().string());
        const fs::path expected = document.string() + ".styled", fresh = document.string() + ".styled.new";
        const std::string styled = Styled(ReadAll(document));
        if (fs::exists(expected) && styled == ReadAll(expected)) {
            fs::remove(fresh);
            continue;
        }
        std::ofstream(fresh, std::ios::binary) << styled;
        ADD_FAILURE() << "the styles differ from " << expected << "; what the scheme gives now is in " << fresh;
    }
}

}  // namespace
}  // namespace velinto
