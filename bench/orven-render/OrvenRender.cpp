// Developer tool: loads and writes sessions through the document, for checking files and,
// later, rendering them offline.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/model/OrvenDoc.h"

namespace {

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s --resave OUT.orv IN.orv\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::strcmp(argv[1], "--resave") != 0)
        return usage(argv[0]);
    COrvenDoc doc;
    CDocumentUi ui;
    ui.showMessage = [](const std::string& caption, const std::string& text,
                        const std::string& details) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        if (!details.empty())
            std::fprintf(stderr, "%s\n", details.c_str());
    };
    doc.setUserInterface(ui);
    doc.startupDone = true;
    if (!doc.OnOpenDocument(argv[3]))
        return 1;
    if (!doc.OnSaveDocument(argv[2]))
        return 1;
    return 0;
}
