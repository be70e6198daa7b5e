// Renders one benchmark scene to raw interleaved 32-bit floats, for before/after comparisons
// of the sound: render-scene SCENE RATE BLOCK SECONDS OUT [noskip|norest] (SCENE a, b, c or d;
// "noskip" renders every node, heard or not; "norest" renders silence in full).

#include "support/InstrumentScenes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const std::string option = argc == 7 ? argv[6] : "";
    if (argc != 6 && !(argc == 7 && (option == "noskip" || option == "norest")))
    {
        std::fprintf(stderr, "usage: render-scene a|b|c|d RATE BLOCK SECONDS OUT.f32 [noskip|norest]\n");
        return 2;
    }
    const std::string name = argv[1];
    const benchsupport::Scene scenes[] = { benchsupport::Scene::initBassLine, benchsupport::Scene::bothLayersEffects,
                                           benchsupport::Scene::silence, benchsupport::Scene::ladderWorstCase };
    if (name.size() != 1 || name[0] < 'a' || name[0] > 'd')
        return 2;
    benchsupport::InstrumentScene scene(scenes[name[0] - 'a'], std::strtof(argv[2], nullptr), std::atoi(argv[3]),
                                        1, option == "noskip", option == "norest");
    std::FILE* out = std::fopen(argv[5], "wb");
    if (out == nullptr)
        return 1;
    const double seconds = std::strtod(argv[4], nullptr);
    for (int64_t end = static_cast<int64_t>(seconds * scene.rate); scene.frame < end;)
    {
        scene.step();
        for (int f = 0; f < scene.block; ++f)
        {
            const float frame[2] = { scene.left[static_cast<size_t>(f)], scene.right[static_cast<size_t>(f)] };
            std::fwrite(frame, sizeof(float), 2, out);
        }
    }
    std::fclose(out);
    return 0;
}
