#pragma once

// Builds the random-name word lists from WordNet index files ("index.adj", "index.noun",
// "index.verb"): lemmas of 3 to 10 letters a-z whose tagged-sense count is at least 1, less
// the block list, ranked by that count (highest first), then alphabetically; the first
// `count` of them, sorted, one a line, LF, no final line end. No JUCE: plain files.

#include <string>
#include <vector>

namespace brevina::words
{
struct WordListFile
{
    const char* indexFile;  // in the WordNet folder
    const char* outputFile; // in the word list folder
    size_t count;
};

// adjectives 1681, nouns 4623, verbs 1041.
const std::vector<WordListFile>& wordListFiles();

// The list text from an index file's text and the blocked words; empty with `error` set when
// fewer than `count` lemmas qualify.
std::string buildList(const std::string& indexText, const std::vector<std::string>& blocked, size_t count,
                      std::string& error);

// Reads a whole file; false when it cannot be read.
bool readFile(const std::string& path, std::string& text);
// One word a line (LF or CR LF); empty lines ignored.
std::vector<std::string> splitWords(const std::string& text);
} // namespace brevina::words
