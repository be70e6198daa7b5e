/*
 * Turns map text into stored bytes and back, with failures reported by an empty optional or false.
 * A write swaps the new file in as its last step, after the size check, so each earlier return
 * leaves the target alone.
 */
#include "ControllerMapFile.h"

#include "StateIntake.h"

namespace brevina::state
{
std::optional<std::string> readControllerMapFile (const juce::File& file, std::size_t cap)
{
    auto result = readTextFile (file, cap);
    if (! result)
        return std::nullopt;
    return result.text.toStdString();
}

std::string withCrLf (const std::string& text)
{
    std::string out;
    out.reserve (text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The test on i comes first because text[i - 1] does not exist at 0. "a\r\nb\n" becomes
        // "a\r\nb\r\n": only the bare line feed gains a CR.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

bool writeControllerMapFile (const juce::File& file, const std::string& mapText)
{
    if (file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;

    juce::TemporaryFile temporary (file);
    const auto bytes = withCrLf (mapText);

    {
        // The inner scope closes the stream before the file is measured and moved.
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (! out.openedOk())
            return false;
        // An empty map skips the write and leaves a file of zero bytes.
        if (! bytes.empty() && ! out.write (bytes.data(), bytes.size()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    // The stream takes a short write for success (a full disk, a size limit): check the size.
    if (temporary.getFile().getSize() != (juce::int64) bytes.size())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace brevina::state
