// write_kdenlive_descriptions FOLDER: writes Kdenlive's description of
// every plug-in of the catalogue into FOLDER (made if missing), one file
// per transition. The build runs it; a new catalogue entry gets its file
// by itself.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/catalogue/transition_list.h"
#include "frei0r/kdenlive/kdenlive_description.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const morvex::TransitionListing& entry : morvex::kTransitionList) {
        const std::filesystem::path path = folder / morvex::kdenlive::DescriptionFileName(entry);
        const std::string text = morvex::kdenlive::Description(entry);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
