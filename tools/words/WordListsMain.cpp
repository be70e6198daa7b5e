// brevina-wordlists [wordnet folder] [word list folder]
// Writes adjectives.txt, nouns.txt and verbs.txt into the word list folder from the WordNet
// index files, leaving out the words of blocklist.txt in that folder.

#include "WordListBuilder.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    const std::string wordnet = argc > 1 ? argv[1] : "/usr/share/wordnet";
    const std::string folder = argc > 2 ? argv[2] : "Assets/presets/words";

    std::string blockText;
    if (! brevina::words::readFile(folder + "/blocklist.txt", blockText))
    {
        std::fprintf(stderr, "cannot read %s/blocklist.txt\n", folder.c_str());
        return 1;
    }
    const auto blocked = brevina::words::splitWords(blockText);

    for (const auto& list : brevina::words::wordListFiles())
    {
        std::string index;
        if (! brevina::words::readFile(wordnet + "/" + list.indexFile, index))
        {
            std::fprintf(stderr, "cannot read %s/%s (Debian package wordnet-base)\n", wordnet.c_str(), list.indexFile);
            return 1;
        }
        std::string error;
        const auto text = brevina::words::buildList(index, blocked, list.count, error);
        if (text.empty())
        {
            std::fprintf(stderr, "%s: %s\n", list.indexFile, error.c_str());
            return 1;
        }
        std::ofstream out(folder + "/" + list.outputFile, std::ios::binary | std::ios::trunc);
        out << text;
        if (! out.flush())
        {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), list.outputFile);
            return 1;
        }
    }
    return 0;
}
