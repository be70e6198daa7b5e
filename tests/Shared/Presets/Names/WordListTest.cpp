// The committed word lists are what the generator makes from Debian's WordNet index files.

#include "WordListBuilder.h"

#include <gtest/gtest.h>

namespace
{
// The build has to define BREVINA_SOURCE_DIR as a string, since the lists are read from the source
// tree and not from the working directory.
const std::string wordsDir = std::string(BREVINA_SOURCE_DIR) + "/Assets/presets/words";
const std::string wordnetDir = "/usr/share/wordnet";
} // namespace

TEST(WordLists, RegenerateByteForByteFromWordNet)
{
    std::string blockText;
    ASSERT_TRUE(brevina::words::readFile(wordsDir + "/blocklist.txt", blockText));
    const auto blocked = brevina::words::splitWords(blockText);
    // An empty blocklist would filter nothing, so the test stops here instead of comparing
    // unfiltered lists.
    ASSERT_FALSE(blocked.empty());

    for (const auto& list : brevina::words::wordListFiles())
    {
        std::string index, committed, error;
        ASSERT_TRUE(brevina::words::readFile(wordnetDir + "/" + list.indexFile, index))
            << "the Debian package wordnet-base is needed (scripts/install-deps.sh)";
        ASSERT_TRUE(brevina::words::readFile(wordsDir + "/" + list.outputFile, committed));
        const auto generated = brevina::words::buildList(index, blocked, list.count, error);
        // buildList reports failure by returning an empty string and filling error, so this is
        // checked before the comparison.
        ASSERT_FALSE(generated.empty()) << error;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both complete lists.
        EXPECT_TRUE(generated == committed) << list.outputFile << " differs: run brevina-wordlists";
    }
}

TEST(WordLists, CommittedListsAreSortedAsciiLinesWithoutBlockedWords)
{
    std::string blockText;
    ASSERT_TRUE(brevina::words::readFile(wordsDir + "/blocklist.txt", blockText));
    const auto blocked = brevina::words::splitWords(blockText);
    for (const auto& list : brevina::words::wordListFiles())
    {
        std::string text;
        ASSERT_TRUE(brevina::words::readFile(wordsDir + "/" + list.outputFile, text));
        ASSERT_FALSE(text.empty());
        // Newlines separate words and do not end them, so the last byte has to be a letter.
        EXPECT_NE(text.back(), '\n') << list.outputFile;
        EXPECT_EQ(text.find("\n\n"), std::string::npos);
        EXPECT_EQ(text.find('\r'), std::string::npos);
        for (unsigned char c : text)
            EXPECT_TRUE(c == '\n' || (c >= 'a' && c <= 'z'));
        const auto words = brevina::words::splitWords(text);
        EXPECT_EQ(words.size(), list.count);
        EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
        for (const auto& w : words)
        {
            EXPECT_GE(w.size(), 3u);
            EXPECT_LE(w.size(), 10u);
            EXPECT_EQ(std::find(blocked.begin(), blocked.end(), w), blocked.end()) << w;
        }
    }
}

TEST(WordLists, BuilderRanksByTaggedSenseCountThenAlphabetically)
{
    // lemma pos synset_cnt p_cnt [ptrs] sense_cnt tagsense_cnt offsets
    const std::string index = "  1 licence line\n"
                              "zebra n 1 1 @ 1 5 0001\n"
                              "apple n 1 2 @ ~ 1 5 0002\n"
                              "mango n 1 0 1 9 0003\n"
                              "kiwi n 1 0 1 0 0004\n"      // no tagged sense
                              "ox n 1 0 1 50 0005\n"       // too short
                              "ice_cream n 1 0 1 50 0006\n" // not a-z
                              "blocked n 1 0 1 99 0007\n"
                              "grape n 1 0 1 1 0008\n";
    std::string error;
    // The top three are chosen by count but returned alphabetically, so mango, though ranked
    // first, comes second.
    EXPECT_EQ(brevina::words::buildList(index, { "blocked" }, 3, error), "apple\nmango\nzebra");
    EXPECT_EQ(brevina::words::buildList(index, { "blocked" }, 4, error), "apple\ngrape\nmango\nzebra");
    // Just four words qualify, so asking for five yields no list at all, not a shorter one.
    EXPECT_EQ(brevina::words::buildList(index, { "blocked" }, 5, error), "");
    EXPECT_FALSE(error.empty());
}
