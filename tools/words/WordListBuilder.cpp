/*
 * Turns the text of a WordNet index into a fixed-size word list and supplies the file helpers
 * around it. buildList filters the lines, ranks the surviving lemmas by tagged-sense count, keeps
 * the best and joins them alphabetically. Failures come back as an error text with an empty
 * result.
 */
#include "WordListBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace brevina::words
{
const std::vector<WordListFile>& wordListFiles()
{
    static const std::vector<WordListFile> files {
        { "index.adj", "adjectives.txt", 1681 },
        { "index.noun", "nouns.txt", 4623 },
        { "index.verb", "verbs.txt", 1041 },
    };
    return files;
}

namespace
{
// The range test also drops phrases with underscores, hyphens, digits and capitals.
bool isPlainLemma(const std::string& lemma)
{
    if (lemma.size() < 3 || lemma.size() > 10)
        return false;
    return std::all_of(lemma.begin(), lemma.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Index line: lemma pos synset_cnt p_cnt [p_cnt pointer symbols] sense_cnt tagsense_cnt offsets...
bool tagSenseCount(const std::vector<std::string>& fields, long& count)
{
    if (fields.size() < 4)
        return false;
    char* end = nullptr;
    const long pointers = std::strtol(fields[3].c_str(), &end, 10);
    if (*end != 0 || pointers < 0)
        return false;
    // The pointer symbols vary in number and push the later fields along. With p_cnt 2 they fill
    // fields 4 and 5, sense_cnt is field 6 and tagsense_cnt field 7, which is 4 + 2 + 1.
    const size_t at = 4 + static_cast<size_t>(pointers) + 1;
    if (at >= fields.size())
        return false;
    count = std::strtol(fields[at].c_str(), &end, 10);
    // Trailing characters after the number make the line invalid.
    return *end == 0;
}
} // namespace

std::string buildList(const std::string& indexText, const std::vector<std::string>& blocked, size_t count,
                      std::string& error)
{
    const std::set<std::string> blockSet(blocked.begin(), blocked.end());
    std::vector<std::pair<long, std::string>> ranked;

    std::istringstream lines(indexText);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == ' ') // the licence header lines start with two spaces
            continue;
        std::istringstream fieldStream(line);
        std::vector<std::string> fields;
        for (std::string f; fieldStream >> f;)
            fields.push_back(f);
        if (fields.empty() || ! isPlainLemma(fields[0]) || blockSet.count(fields[0]) != 0)
            continue;
        long tagged = 0;
        if (tagSenseCount(fields, tagged) && tagged >= 1)
            ranked.emplace_back(tagged, fields[0]);
    }

    // Checked before the selection below, which reads ranked[0] to ranked[count - 1].
    if (ranked.size() < count)
    {
        error = "only " + std::to_string(ranked.size()) + " lemmas qualify, " + std::to_string(count) + " needed";
        return {};
    }

    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        // The alphabetical tie-break makes the cut independent of the file's order: from wide 9,
        // bold 5 and able 5, a count of 2 keeps wide and able.
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> chosen;
    for (size_t i = 0; i < count; ++i)
        chosen.push_back(ranked[i].second);
    // Sorting by word brings duplicates together, as std::unique only removes neighbours.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    if (chosen.size() != count)
    {
        error = "the index lists a lemma twice";
        return {};
    }

    std::string text;
    for (size_t i = 0; i < chosen.size(); ++i)
    {
        if (i > 0)
            text += '\n';
        text += chosen[i];
    }
    return text;
}

// Binary mode keeps CR characters, which splitWords strips. An empty file succeeds with an empty
// text; on failure `text` is left alone.
bool readFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (! in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        if (! line.empty() && line.back() == '\r')
            line.pop_back();
        if (! line.empty())
            result.push_back(line);
    }
    return result;
}
} // namespace brevina::words
