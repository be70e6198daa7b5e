// Compares two renders of render-scene by the sound rule (SoundRule.h): whether they are
// bit-identical or within a resting node's allowance, and the heard measures of both.
// compare-renders RATE BEFORE.f32 AFTER.f32

#include "SoundRule.h"

#include <cstdio>
#include <cstdlib>

namespace
{
soundrule::Render load(const char* path)
{
    soundrule::Render data;
    if (std::FILE* f = std::fopen(path, "rb"))
    {
        float buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, sizeof(float), 4096, f)) > 0)
            data.insert(data.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return data;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: compare-renders RATE BEFORE.f32 AFTER.f32\n");
        return 2;
    }
    const double rate = std::strtod(argv[1], nullptr);
    const auto a = load(argv[2]), b = load(argv[3]);
    if (a.empty() || a.size() != b.size())
    {
        std::fprintf(stderr, "renders differ in length (%zu, %zu)\n", a.size(), b.size());
        return 1;
    }
    const auto exact = soundrule::compareExact(a, b);
    std::printf("exact: %s (%s)\n", exact.text().c_str(),
                exact.identical() ? "bit-identical" : exact.withinRest() ? "within a rest's allowance" : "differ");
    const auto heard = soundrule::comparePrints(soundrule::makePrint(a, rate, {}, {}), soundrule::makePrint(b, rate, {}, {}));
    std::printf("heard: %s (%s)\n", heard.text().c_str(), heard.holds() ? "holds" : "fails");
    return exact.identical() || exact.withinRest() || heard.holds() ? 0 : 1;
}
