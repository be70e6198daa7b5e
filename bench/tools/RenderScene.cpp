// Renders one scene of the scene set to raw interleaved 32-bit floats, for before/after
// comparisons of the sound: render-scene NAME SECONDS OUT.f32 [noskip|norest|nolevers] (NAME as the
// sound prints name them, "A-44100-256"; "noskip" renders every node, heard or not;
// "norest" renders silence in full; "nolevers" renders without the skips and bypasses that
// keep the sound bit-identical). C's file starts with its note and decay, before the SECONDS
// of silence. Without arguments, lists the names. BREVINA_CPU_PATH=sse2
// or avx2 picks the frame loops' instruction set (default: the widest there is).

#include "support/SoundScenes.h"

#include "dsp/CpuPath.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const auto scenes = benchsupport::soundScenes();
    const std::string option = argc == 5 ? argv[4] : "";
    if (argc != 4 && !(argc == 5 && (option == "noskip" || option == "norest" || option == "nolevers")))
    {
        std::fprintf(stderr, "usage: render-scene NAME SECONDS OUT.f32 [noskip|norest|nolevers]\n");
        for (const auto& c : scenes)
            std::fprintf(stderr, "  %s\n", c.name.c_str());
        return 2;
    }
    if (const char* chosen = std::getenv("BREVINA_CPU_PATH"))
    {
        using zelk::cpu::Path;
        bool known = false;
        for (Path p : { Path::sse2, Path::avx2 })
            if (std::string(chosen) == zelk::cpu::name(p))
            {
                if (!zelk::cpu::runs(p))
                {
                    std::fprintf(stderr, "this processor has no %s path\n", chosen);
                    return 2;
                }
                zelk::cpu::setPath(p);
                known = true;
            }
        if (!known)
        {
            std::fprintf(stderr, "BREVINA_CPU_PATH: sse2 or avx2\n");
            return 2;
        }
    }
    for (auto c : scenes)
        if (c.name == argv[1])
        {
            c.seconds = std::strtod(argv[2], nullptr);
            benchsupport::RenderOptions options;
            options.renderUnheard = option == "noskip";
            options.renderSilence = option == "norest";
            options.levers = option != "nolevers";
            const auto render = benchsupport::renderScene(c, options);
            std::FILE* out = std::fopen(argv[3], "wb");
            if (out == nullptr)
                return 1;
            std::fwrite(render.samples.data(), sizeof(float), render.samples.size(), out);
            std::fclose(out);
            return 0;
        }
    std::fprintf(stderr, "no scene %s\n", argv[1]);
    return 2;
}
