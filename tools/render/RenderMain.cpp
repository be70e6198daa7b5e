/*
 * Turns the command line into a render job, runs it and prints either the figures of the take or
 * the error.
 */
#include "RenderJob.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    brevina::tools::RenderJob job;
    std::string error;
    if (!brevina::tools::parseRenderArguments(args, job, error))
    {
        if (!error.empty())
            std::fprintf(stderr, "brevina-render: %s\n\n", error.c_str());
        std::fprintf(stderr, "%s", brevina::tools::renderUsage().c_str());
        // Parsing that stops without an error text counts as success, so the usage alone exits
        // with 0.
        return error.empty() ? 0 : 2;
    }
    const auto result = brevina::tools::runRender(job);
    if (!result.ok)
    {
        std::fprintf(stderr, "brevina-render: %s\n", result.error.c_str());
        return result.tooLong ? 2 : 1;
    }
    std::printf("%s: %lld frames at %.0f Hz, peak %.4f, rms %.4f\n", job.outputFile.c_str(), result.frames, job.sampleRate,
                result.peak, result.rms);
    return 0;
}
