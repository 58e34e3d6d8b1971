// contentgen: rewrites the generated content sources (images, fonts) under a content directory.
//   contentgen [CONTENT_DIR]          generate (default: ./content)
//   contentgen --sheet OUT_DIR [CONTENT_DIR]   compile the sources and write contact sheets
#include <cstdio>
#include <cstring>
#include <string>

#include "content/contact_sheet.h"
#include "content/visual_content.h"
#include "contentgen/generate.h"

namespace {

int Fail(const std::string& error) {
    std::fprintf(stderr, "contentgen: %s\n", error.c_str());
    return 1;
}

int WriteSheets(const std::string& outDir, const std::string& contentDir) {
    DataSet set;
    std::string error;
    if (!CompileVisualContent(contentDir, set, error) || !WriteContactSheets(set, outDir, error)) return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--sheet") == 0) return WriteSheets(argv[2], argc >= 4 ? argv[3] : "content");
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: contentgen [CONTENT_DIR] | contentgen --sheet OUT_DIR [CONTENT_DIR]\n");
        return 2;
    }
    std::string error;
    if (!GenerateContent(argc == 2 ? argv[1] : "content", error)) return Fail(error);
    return 0;
}
