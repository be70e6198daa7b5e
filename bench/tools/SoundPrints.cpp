// Renders the scene set and writes, or checks against, its sound prints (one text file per
// scene in DIR): sound-prints write|check DIR [NAME-PREFIX]. The committed prints in
// bench/prints are made with `sound-prints write bench/prints` from the build of the tree
// they belong to.

#include "support/SoundScenes.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    const std::string mode = argc >= 3 ? argv[1] : "";
    if (argc < 3 || argc > 4 || (mode != "write" && mode != "check"))
    {
        std::fprintf(stderr, "usage: sound-prints write|check DIR [NAME-PREFIX]\n");
        return 2;
    }
    const std::string dir = argv[2], prefix = argc == 4 ? argv[3] : "";
    int failed = 0;
    for (const auto& c : benchsupport::soundScenes())
    {
        if (c.name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const auto print = benchsupport::printScene(c, benchsupport::renderScene(c));
        const std::string path = dir + "/" + c.name + ".txt";
        if (mode == "write")
        {
            std::ofstream(path) << soundrule::writePrint(print);
            std::printf("%s\n", path.c_str());
            continue;
        }
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        soundrule::SoundPrint reference;
        if (!soundrule::readPrint(text.str(), reference))
        {
            std::printf("%s: no print at %s\n", c.name.c_str(), path.c_str());
            ++failed;
            continue;
        }
        const auto result = soundrule::comparePrints(reference, print);
        std::printf("%-34s %s %s\n", c.name.c_str(), result.holds() ? "holds" : "FAILS", result.text().c_str());
        failed += result.holds() ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
