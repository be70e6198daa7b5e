/*
 * Turns each pack recipe into a store document with an embedded picture, and draws the application
 * icon. generatePacks collects every failed check as text in one error string and carries on, so a
 * single run reports all problems. writePacks refuses to touch the disk while that string is
 * non-empty. The drawing helpers take nothing but numbers, and a pack's position in the recipe
 * list selects its colours, its waveform and its dots, so reordering the recipes changes the
 * pictures.
 */
#include "PackGenerator.h"

#include "FileStore.h"
#include "ZKStoreManager.h"

#include <juce_graphics/juce_graphics.h>

#include <set>

namespace brevina::factory
{
namespace
{
struct Palette
{
    juce::uint32 top, bottom, line, glow;
};

// Colours are 0xAARRGGBB. The glow entries have alpha 0x55, about a third, so the gradient behind
// them stays visible.
const Palette palettes[] = {
    { 0xff0b1d33, 0xff1f4e79, 0xff7fd1ff, 0x5538a8ff }, // deep blue
    { 0xff2a0b33, 0xff7a1f5c, 0xffff8ad8, 0x55ff3fb0 }, // magenta
    { 0xff331a05, 0xff9c4a12, 0xffffd27f, 0x55ffa33f }, // amber
};

// Traces three cycles across the width. The amplitude is a fraction of the height, but the
// baseline is in pixels: with height 512, amplitude 0.16 and baseline 215, the curve runs from
// about 133 to 297. The phase must not be negative, because fmod would then return a negative
// cycle.
juce::Path waveform(int kind, float width, float height, float phase, float amplitude, float baseline)
{
    juce::Path path;
    const int steps = 256;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float) i / (float) steps;
        const float x = t * width;
        const float cycle = std::fmod(t * 3.0f + phase, 1.0f);
        float y = 0.0f;
        switch (kind)
        {
            case 0: y = std::sin(cycle * juce::MathConstants<float>::twoPi); break;          // sine
            case 1: y = 1.0f - 2.0f * cycle; break;                                           // saw
            default: y = cycle < 0.5f ? 1.0f : -1.0f; break;                                  // square
        }
        // Screen y grows downwards, so subtracting puts positive samples above the baseline.
        const juce::Point<float> p(x, baseline - y * amplitude * height);
        if (i == 0)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
    }
    return path;
}

juce::Image drawPicture(int index)
{
    const auto& c = palettes[index % 3];
    const float size = (float) picturePixels;
    // The software image type keeps the drawing in JUCE's own renderer instead of the platform's,
    // which the byte-exact rebuild depends on. RGB is enough because JPEG stores no alpha.
    juce::Image image(juce::Image::RGB, picturePixels, picturePixels, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.setGradientFill(juce::ColourGradient(juce::Colour(c.top), 0, 0, juce::Colour(c.bottom), size, size, false));
    g.fillAll();

    // A soft glow behind the lines.
    g.setGradientFill(juce::ColourGradient(juce::Colour(c.glow), size * 0.5f, size * 0.55f, juce::Colours::transparentBlack,
                                           size * 0.5f, size * 0.05f, true));
    // The ellipse shares the gradient's centre but has a radius of 0.45 of the size against the
    // gradient's 0.5, so its edge falls where the glow has almost faded out.
    g.fillEllipse(size * 0.05f, size * 0.1f, size * 0.9f, size * 0.9f);

    // Faint grid.
    g.setColour(juce::Colour(c.line).withAlpha(0.08f));
    for (int i = 1; i < 8; ++i)
    {
        const float at = size * (float) i / 8.0f;
        g.drawLine(at, 0, at, size, 1.0f);
        g.drawLine(0, at, size, at, 1.0f);
    }

    // Three waveforms of the pack's kind, fading towards the back.
    for (int layer = 0; layer < 3; ++layer)
    {
        // Each layer is shifted by 0.13 of a cycle, is flatter and sits lower: the amplitudes are
        // 0.16, 0.12 and 0.08, the baselines 0.42, 0.54 and 0.66 of the size.
        const auto path = waveform(index, size, size, 0.13f * (float) layer, 0.16f - 0.04f * (float) layer,
                                   size * (0.42f + 0.12f * (float) layer));
        g.setColour(juce::Colour(c.line).withAlpha(1.0f - 0.3f * (float) layer));
        g.strokePath(path, juce::PathStrokeType(7.0f - 2.0f * (float) layer, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }

    // The pack's number as dots in the corner.
    g.setColour(juce::Colour(c.line));
    // Inclusive bound, so pack 0 gets one dot and pack 2 gets three. They are 16 pixels wide and
    // start every 26, which leaves gaps of 10.
    for (int dot = 0; dot <= index; ++dot)
        g.fillEllipse(size * 0.08f + (float) dot * 26.0f, size * 0.86f, 16.0f, 16.0f);
    return image;
}
} // namespace

juce::MemoryBlock drawPackPicture(int index)
{
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(0.85f);
    juce::MemoryOutputStream out;
    jpeg.writeImageToStream(drawPicture(index), out);
    return out.getMemoryBlock();
}

juce::MemoryBlock drawAppIcon()
{
    const float size = (float) picturePixels;
    // ARGB and a cleared image leave the area outside the rounded tile transparent.
    juce::Image image(juce::Image::ARGB, picturePixels, picturePixels, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    const juce::Rectangle<float> tile(size * 0.06f, size * 0.06f, size * 0.88f, size * 0.88f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff14213d), tile.getX(), tile.getY(), juce::Colour(0xff3a0ca3),
                                           tile.getRight(), tile.getBottom(), false));
    g.fillRoundedRectangle(tile, size * 0.18f);
    // Two layers: two waves, one above the other.
    const auto upper = waveform(1, size * 0.7f, size, 0.0f, 0.1f, size * 0.4f);
    const auto lower = waveform(0, size * 0.7f, size, 0.25f, 0.1f, size * 0.64f);
    // The waves span 0.7 of the size starting at x = 0, so moving them by 0.15 centres them.
    const auto shift = juce::AffineTransform::translation(size * 0.15f, 0.0f);
    g.setColour(juce::Colour(0xffffb703));
    g.strokePath(upper, juce::PathStrokeType(size * 0.035f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), shift);
    g.setColour(juce::Colour(0xff8ecae6));
    g.strokePath(lower, juce::PathStrokeType(size * 0.035f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), shift);

    juce::PNGImageFormat png;
    juce::MemoryOutputStream out;
    png.writeImageToStream(image, out);
    return out.getMemoryBlock();
}

PackGeneration generatePacks()
{
    PackGeneration result;
    // Both sets hold lower-case names, so names that differ only in case count as equal. packNames
    // lives outside the loop to catch repeats across packs.
    std::set<juce::String> factoryNames, packNames;
    for (const auto& preset : generateFactoryPresets().presets)
        factoryNames.insert(preset.name.toLowerCase());

    const auto& recipes = packRecipes();
    for (size_t i = 0; i < recipes.size(); ++i)
    {
        const auto& recipe = recipes[i];
        const auto generation = generateVariations(recipe.presets, recipe.seed);
        result.error << generation.error;
        if (generation.presets.size() != 35)
            result.error << juce::String(recipe.sku) << ": 35 presets expected, not " << (int) generation.presets.size() << "\n";

        GeneratedPack pack;
        pack.sku = recipe.sku;
        std::vector<ZKStoreManager::PackEntry> entries;
        // JUCE counts months from 0, so 10 is November. A fixed time keeps the clock out of the
        // documents.
        const juce::Time entryTime(2023, 10, 21, 0, 0, 0, 0, true); // written as 2023-11-21 00:00
        for (const auto& preset : generation.presets)
        {
            if (preset.name.containsIgnoreCase("acid"))
                result.error << preset.name << ": pack presets must not contain acid\n";
            if (factoryNames.count(preset.name.toLowerCase()) != 0)
                result.error << preset.name << " is a factory preset's name\n";
            if (! packNames.insert(preset.name.toLowerCase()).second)
                result.error << preset.name << " is in two packs\n";
            // getNumBytesAsUTF8 leaves out the terminating null, so the entry holds exactly the
            // preset text.
            entries.push_back({ preset.name + ".brevinaPreset",
                                juce::MemoryBlock(preset.text.toRawUTF8(), preset.text.getNumBytesAsUTF8()), entryTime });
            pack.presetNames.add(preset.name);
        }

        pack.picture = drawPackPicture((int) i);
        // The limit itself is already too large: 149999 bytes pass, 150000 are reported.
        if (pack.picture.getSize() >= pictureByteLimit)
            result.error << juce::String(recipe.sku) << ": picture of " << (int) pack.picture.getSize() << " bytes\n";

        ZKStoreItem item;
        item.name = recipe.name;
        item.sku = recipe.sku;
        item.description = recipe.description;
        item.date = packDate;
        item.author = "Zelk";
        item.version = 1;
        item.price = "Included";
        item.flag = recipe.flag;
        const auto element = ZKStoreManager::makeStoreItem(item, pack.picture, entries);
        pack.text = ZKStoreManager::toDocumentText(*element, ZKStoreManager::DocumentForm::embedded);
        result.packs.push_back(std::move(pack));
    }
    result.appIcon = drawAppIcon();
    return result;
}

bool writePacks(const juce::File& assets, juce::String& error)
{
    // Everything is generated and checked in memory first, so a failed check leaves existing files
    // as they were.
    const auto generation = generatePacks();
    if (generation.error.isNotEmpty())
    {
        error = generation.error;
        return false;
    }
    const auto packs = assets.getChildFile("presets/packs");
    const auto images = assets.getChildFile("images");
    // createDirectory also makes missing parents and succeeds for a folder that already exists, so
    // repeated runs work.
    if (! packs.createDirectory() || ! images.createDirectory())
    {
        error = "cannot make the pack and image folders below " + assets.getFullPathName();
        return false;
    }
    const auto write = [&](const juce::File& file, const void* data, size_t size) {
        if (writeFileAtomically(FileStore::local(), file, data, size))
            return true;
        error = "cannot write " + file.getFullPathName();
        return false;
    };
    // Stops at the first failed write with the message set by the lambda; files written before it
    // stay. The sku names both files, so it must be unique among the packs.
    for (const auto& pack : generation.packs)
    {
        if (! write(packs.getChildFile(pack.sku + ".brevinaPack"), pack.text.toRawUTF8(), pack.text.getNumBytesAsUTF8())
            || ! write(images.getChildFile(pack.sku + ".jpg"), pack.picture.getData(), pack.picture.getSize()))
            return false;
    }
    return write(assets.getChildFile("appIcon-macOS.png"), generation.appIcon.getData(), generation.appIcon.getSize());
}
} // namespace brevina::factory
