/*
 * Builds the list of render cases, and turns a case into samples and then into a sound print.
 * soundScenes() crosses a table of base scenes and presets with sample rates and block sizes;
 * renderScene() plays one case through an InstrumentScene and collects samples and note-on frames;
 * printScene() hands both to soundrule::makePrint(). The note-on frames must count from the first
 * sample of the render, because the print searches the samples from there.
 */
#include "support/SoundScenes.h"

#include "FactoryPresets.h"
#include "dsp/SharedLaneRandom.h"

#include <algorithm>

namespace benchsupport
{
std::vector<SceneCase> soundScenes()
{
    struct Base
    {
        std::string name;
        Scene scene;
        int program;
        double seconds;
        soundrule::PitchRequest pitch;
    };
    std::vector<Base> bases = {
        { "A", Scene::firstSoundBassLine, -1, 1.5, {} },
        { "B", Scene::bothLayersEffects, -1, 1.5, {} },
        { "C", Scene::silence, -1, 1.0, {} },
        // Note 33 is 55 Hz; the ladders ring far above it.
        { "D", Scene::ladderWorstCase, -1, 1.5, { 55.0, 2000.0 } },
        { "rests", Scene::bassLineWithRests, -1, 4.0, {} },
    };
    std::vector<int> programs;
    for (const char* name : { "Acid Bass 1", "Acid Bass 2", "System Bass", "Tape Bass", "Techno Rumble", "Big Wob",
                              "Dark Reese", "Tin Can", "Tom Bass", "Trance Roll", "Turbine" })
        programs.push_back(programNamed(name));
    // Either preset may already be in the list; a second entry would give two cases of one name,
    // and so one print file for both.
    for (const char* id : { "synth1DelayMix", "synth2ChorusMix" })
    {
        const int p = programWithLargest(id);
        if (std::find(programs.begin(), programs.end(), p) == programs.end())
            programs.push_back(p);
    }
    for (int p : programs)
    {
        std::string name = "preset-" + brevina::FactoryPresets::name(p).toStdString();
        std::replace(name.begin(), name.end(), ' ', '-');
        bases.push_back({ name, Scene::presetBassLine, p, 1.0, {} });
    }

    std::vector<SceneCase> cases;
    for (const Base& b : bases)
        for (float rate : { 44100.0f, 96000.0f })
            for (int block : { 256, 64 })
            {
                // A therefore gives four cases and every other base two.
                if (block == 64 && b.name != "A")
                    continue;
                cases.push_back({ b.name + "-" + std::to_string(static_cast<int>(rate)) + "-" + std::to_string(block),
                                  b.scene, b.program, rate, block, b.seconds, b.pitch });
            }
    return cases;
}

SceneRender renderScene(const SceneCase& c, const RenderOptions& options)
{
    // The class-wide generators start afresh, so a scene renders the same alone or after others.
    zelk::restartSharedGeneratorsForTesting();
    // The silence is heard after its note: the file holds the note, its decay and the
    // silence, so that what the silence is measured against is the scene's sound.
    SceneRender r;
    const bool withLeadIn = c.scene == Scene::silence;
    InstrumentScene s(c.scene, c.rate, c.block, 1, options.renderUnheard, options.renderSilence, c.program,
                      withLeadIn ? &r.samples : nullptr, options.levers);
    // C counts from frame 0, because the constructor has already put the lead-in into r.samples;
    // the other scenes count from where they stand ready.
    const int64_t start = withLeadIn ? 0 : s.frame;
    const auto frames = static_cast<int64_t>(c.seconds * c.rate) + s.frame - start;
    r.samples.reserve(static_cast<size_t>(2 * (frames + c.block)));
    // Only whole blocks are rendered, so the result can run past the request: 1.5 s at 44.1 kHz is
    // 66150 frames, which blocks of 256 round up to 66304.
    while (s.frame - start < frames)
    {
        if (options.beforeBlock)
            options.beforeBlock(s, s.frame - start);
        s.step();
        for (int f = 0; f < s.block; ++f)
        {
            r.samples.push_back(s.left[static_cast<size_t>(f)]);
            r.samples.push_back(s.right[static_cast<size_t>(f)]);
        }
    }
    for (int64_t on : s.noteOns)
        if (on >= start)
            r.noteOns.push_back(on - start);
    return r;
}

soundrule::SoundPrint printScene(const SceneCase& c, const SceneRender& render)
{
    return soundrule::makePrint(render.samples, c.rate, render.noteOns, c.pitch);
}
} // namespace benchsupport
