/*
 * Checks TVersionInfo, a reader of a VERSIONINFO-style block, against byte images made by the test
 * support builder. Resource copies the bytes into a block of exactly their size and gives the
 * reader a span over it. Outcome folds GetValue's value, or its Error, into one comparable string.
 * The table of lookup cases covers key matching, which string table survives, child order, the
 * fixed-info signature and lengths that lie. The later tests check the collected records, whether
 * a walk is repeated across calls, an empty span, and a cut at every byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "tests/support/version_block_builder.h"
#include "versioninfo/u_versioninfo.h"

namespace {

using Words = std::vector<std::uint32_t>;

// Version bytes in an allocation of exactly their size, so the sanitizers see any read past the end,
// and a reader over them.
class Resource {
 public:
  // Fields start in declaration order, so size_ and bytes_ exist before info_ is built from them
  // by Init. Moving info_ above them would give the reader a buffer not yet allocated.
  explicit Resource(const std::vector<std::uint8_t>& bytes)
      : size_(bytes.size()), bytes_(new std::uint8_t[bytes.size()]), info_(Init(bytes)) {}
  // Serialises the block first, so both constructors end with the same exact-size copy.
  explicit Resource(const VersionBlock& block) : Resource(BuildVersionBlock(block)) {}

  TVersionInfo& Info() { return info_; }
  // Writable access to the very bytes the reader was built over, used to change them after a first
  // lookup.
  std::uint8_t* Bytes() { return bytes_.get(); }

 private:
  // Runs from the initialiser list and fills bytes_ before the reader is made over it.
  TVersionInfo Init(const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.get());
    return TVersionInfo({bytes_.get(), size_});
  }

  std::size_t size_;
  std::unique_ptr<std::uint8_t[]> bytes_;
  TVersionInfo info_;
};

// The value, or the text of the error raised instead.
std::string Outcome(TVersionInfo& info, const std::string& key) {
  try {
    // The prefix keeps a found empty value ("value: ") apart from any error text.
    return "value: " + info.GetValue(key);
  } catch (const Error& e) {
    return std::string("error: ") + e.what();
  }
}

// Every failed lookup gives this text, whether the key is absent or the walk broke on bad data.
const std::string kNotFound = "error: Key not found";

// One string table: a parent keyed by its language and code-page text, with one text child per
// pair, in the given order.
VersionBlock Table(const std::u16string& key, std::vector<std::pair<std::u16string, std::u16string>> strings) {
  VersionBlock table = ParentBlock(key);
  for (const auto& [name, value] : strings) table.Add(TextBlock(name, value));
  return table;
}

VersionBlock StringFileInfo(std::vector<VersionBlock> tables) { return ParentBlock(u"StringFileInfo", tables); }

// Each word holds the language in its low half and the code page in its high half. 0x04E30419 is
// language 1049 with code page 1251, as the record checks below expect.
VersionBlock VarFileInfo(const Words& words) {
  return ParentBlock(u"VarFileInfo", {WordsBlock(u"Translation", words)});
}

// The first child of the first child of the root: in ProgramVersionResource, the string table
// inside StringFileInfo. The child indexes used below count the strings in that table.
VersionBlock& OwnTable(VersionBlock& root) { return root.children[0].children[0]; }

// Byte offset of the first word of the fixed-info value in a root built by RootBlock.
constexpr std::size_t kSignatureOffset = 40;

struct LookupCase {
  const char* name;
  VersionBlock resource;
  std::string key;
  std::string outcome;
};

// Makes gtest name a failing case by its name instead of dumping the whole block.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// The cases show the rules. Value keys match in any case, while container names match only
// exactly. Only the last string table is kept, and within one table the first of two equal keys
// wins. A child of the root that is neither container ends the walk, keeping what came before it.
std::vector<LookupCase> LookupCases() {
  // Each case copies own, so the lambdas below edit fresh copies and no change leaks into another
  // case.
  const VersionBlock own = ProgramVersionResource();
  return {
      {"ProductName", own, "ProductName", "value: Quelbrook"},
      {"FileVersion", own, "FileVersion", "value: 2.4.1.0"},
      {"CompanyName", own, "CompanyName", "value: quelbrook.example"},
      {"KeyInSmallLetters", own, "productname", "value: Quelbrook"},
      {"KeyInCapitals", own, "PRODUCTVERSION", "value: 2.41"},
      {"EmptyComments", own, "Comments", "value: "},
      {"VarBlockIsNoString", own, "Translation", kNotFound},
      {"ContainerIsNoString", own, "StringFileInfo", kNotFound},
      {"TableIsNoString", own, "041904E3", kNotFound},
      {"PrefixIsNoMatch", own, "Product", kNotFound},
      {"SecondTableKept",
       RootBlock({StringFileInfo({Table(u"040904B0", {{u"First", u"1"}}), Table(u"041904E3", {{u"Second", u"2"}})})}),
       "Second", "value: 2"},
      {"FirstTableDropped",
       RootBlock({StringFileInfo({Table(u"040904B0", {{u"First", u"1"}}), Table(u"041904E3", {{u"Second", u"2"}})})}),
       "First", kNotFound},
      {"DuplicateKeyFirstWins",
       RootBlock({StringFileInfo({Table(u"041904E3", {{u"ProductName", u"one"}, {u"productname", u"two"}})})}),
       "PRODUCTNAME", "value: one"},
      {"VarBeforeString",
       RootBlock({VarFileInfo({0x04E30419}), StringFileInfo({Table(u"041904E3", {{u"ProductName", u"Quelbrook"}})})}),
       "ProductName", "value: Quelbrook"},
      {"UnknownChildStopsTheWalk",
       RootBlock({ParentBlock(u"Other"), StringFileInfo({Table(u"041904E3", {{u"ProductName", u"Quelbrook"}})})}),
       "ProductName", kNotFound},
      {"UnknownChildKeepsWhatCameBefore",
       RootBlock({StringFileInfo({Table(u"041904E3", {{u"ProductName", u"Quelbrook"}})}), ParentBlock(u"Other")}),
       "ProductName", "value: Quelbrook"},
      {"ContainerKeysAreCaseSensitive",
       RootBlock({ParentBlock(u"stringfileinfo", {Table(u"041904E3", {{u"ProductName", u"Quelbrook"}})})}),
       "ProductName", kNotFound},
      {"NoFixedInfo", RootBlock({StringFileInfo({Table(u"041904E3", {{u"ProductName", u"Quelbrook"}})})}, false),
       "ProductName", "value: Quelbrook"},
      {"BadSignature", [] { auto r = ProgramVersionResource(); r.value[0] ^= 1; return r; }(), "ProductName",
       kNotFound},
      {"ValueLengthInBytes",
       [] {
         auto r = ProgramVersionResource();
         // Index 7 is the ProductName string, as the expected outcome shows.
         auto& name = OwnTable(r).children[7];
         // value.size() is in bytes, twice the character count. The lookup still returns just the
         // name, so the larger length adds no text.
         name.valueLength = static_cast<std::uint16_t>(name.value.size());
         return r;
       }(),
       "ProductName", "value: Quelbrook"},
      {"ZeroValueLengthMeansEmpty",
       [] { auto r = ProgramVersionResource(); OwnTable(r).children[7].valueLength = 0; return r; }(), "ProductName",
       "value: "},
      {"TableKeyNotHex", RootBlock({StringFileInfo({Table(u"0419XYZ3", {{u"ProductName", u"Quelbrook"}})})}),
       "ProductName", kNotFound},
      {"TableKeyWithoutCodePage", RootBlock({StringFileInfo({Table(u"0419", {{u"ProductName", u"Quelbrook"}})})}),
       "ProductName", kNotFound},
      {"TableKeyNotAnsi", RootBlock({StringFileInfo({Table(u"0419\u04E3", {{u"ProductName", u"Quelbrook"}})})}),
       "ProductName", kNotFound},
      // Lying lengths: whatever they claim, nothing past the data is read and the walk fails.
      {"RootLongerThanData", [] { auto r = ProgramVersionResource(); r.length = 0xFFFF; return r; }(),
       "ProductName", kNotFound},
      {"StringLongerThanData",
       [] { auto r = ProgramVersionResource(); OwnTable(r).children[9].length = 0xFFFF; return r; }(), "ProductName",
       kNotFound},
      {"TranslationLengthWraps",
       [] { auto r = ProgramVersionResource(); r.children[1].children[0].length = 2; return r; }(), "ProductName",
       kNotFound},
      {"ValueWithoutZeroAtEnd",
       [] {
         auto last = TextBlock(u"ProductName", u"Quelbrook");
         // Dropping the last two bytes removes the UTF-16 zero that ends the final string. The
         // whole walk then fails, so even the earlier FileVersion is not found.
         last.value.resize(last.value.size() - 2);
         return RootBlock({StringFileInfo({Table(u"041904E3", {{u"FileVersion", u"2.4.1.0"}}).Add(last)})});
       }(),
       "FileVersion", kNotFound},
      // A string shorter than its own header has a body length that wraps to nearly 64 KiB; stepping
      // over it leaves every enclosing block, so the walk ends there with what it has.
      {"StringLengthWrapsKeepsItself",
       [] { auto r = ProgramVersionResource(); OwnTable(r).children[2].length = 4; return r; }(), "FileVersion",
       "value: 2.4.1.0"},
      {"StringLengthWrapsDropsTheRest",
       [] { auto r = ProgramVersionResource(); OwnTable(r).children[2].length = 4; return r; }(), "ProductName",
       kNotFound},
  };
}

class VersionInfoLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(VersionInfoLookup, FindsOrFails) {
  // Each case gets its own exact-size copy, so a read past the end of that case's data shows up.
  Resource resource(GetParam().resource);
  EXPECT_EQ(GetParam().outcome, Outcome(resource.Info(), GetParam().key));
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionInfoLookup, testing::ValuesIn(LookupCases()),
                         [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

TEST(VersionInfo, OwnResourceRecordsAndTranslation) {
  Resource resource(ProgramVersionResource());
  ASSERT_EQ("value: Quelbrook", Outcome(resource.Info(), "ProductName"));
  const auto& strings = resource.Info().Strings();
  // Ten records, from CompanyName to Comments, in resource order. Each carries 1049 and 1251 from
  // its table key 041904E3.
  ASSERT_EQ(10u, strings.size());
  EXPECT_EQ("CompanyName", strings.front().first);
  EXPECT_EQ("Comments", strings.back().first);
  for (const auto& [key, record] : strings) {
    EXPECT_EQ(1049, record.Language()) << key;
    EXPECT_EQ(1251, record.CodePage()) << key;
  }
  EXPECT_EQ(Words{0x04E30419}, resource.Info().Translations());
}

TEST(VersionInfo, RecordsCarryTheLastTablesLanguageAndCodePage) {
  // The first table's record for A is dropped, leaving two. Both take 0x0409 = 1033 and 0x04B0 =
  // 1200 from the last table's key.
  Resource resource(RootBlock({StringFileInfo({Table(u"041904E3", {{u"A", u"1"}}),
                                               Table(u"040904B0", {{u"B", u"2"}, {u"C", u"3"}})})}));
  ASSERT_EQ("value: 2", Outcome(resource.Info(), "B"));
  ASSERT_EQ(2u, resource.Info().Strings().size());
  for (const auto& [key, record] : resource.Info().Strings()) {
    EXPECT_EQ(1033, record.Language()) << key;
    EXPECT_EQ(1200, record.CodePage()) << key;
  }
}

TEST(VersionInfo, OnlyTheLastVarBlockIsKept) {
  Resource resource(RootBlock({ParentBlock(u"VarFileInfo", {WordsBlock(u"Translation", {1, 2}),
                                                            WordsBlock(u"Translation", {0x04B00409, 0x04E30419})}),
                               StringFileInfo({Table(u"041904E3", {{u"ProductName", u"Quelbrook"}})})}));
  ASSERT_EQ("value: Quelbrook", Outcome(resource.Info(), "ProductName"));
  // The words of the first Translation block are replaced, not merged with the second's.
  EXPECT_EQ((Words{0x04B00409, 0x04E30419}), resource.Info().Translations());
}

// The bytes are changed behind the reader's back to show whether a call walks them again.
class VersionInfoRewalk : public testing::TestWithParam<bool> {};

// With fixed info, the first walk is reused, and the changed byte goes unseen. Without it, each
// call walks again and sees the change.
TEST_P(VersionInfoRewalk, OnlyARootWithoutFixedInfoWalksEachCall) {
  const bool fixedInfo = GetParam();
  const auto bytes = BuildVersionBlock(
      RootBlock({StringFileInfo({Table(u"041904E3", {{u"ProductName", u"Quelbrook"}})})}, fixedInfo));
  Resource resource(bytes);
  ASSERT_EQ("value: Quelbrook", Outcome(resource.Info(), "ProductName"));

  // std::end(...) - 1 leaves out the literal's own trailing null, so three bytes are sought: the
  // value's final 'k' as UTF-16LE and the first byte of its terminating zero.
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin("k\0\0"), std::end("k\0\0") - 1);
  ASSERT_NE(bytes.end(), at);
  // The copy has the same layout as bytes, so the offset found there applies to the reader's
  // buffer.
  resource.Bytes()[at - bytes.begin()] = 'q';

  EXPECT_EQ(fixedInfo ? "value: Quelbrook" : "value: Quelbrooq", Outcome(resource.Info(), "ProductName"));
  EXPECT_EQ(1u, resource.Info().Strings().size()) << "a walk again rebuilds the table, not adds to it";
}

INSTANTIATE_TEST_SUITE_P(FixedInfo, VersionInfoRewalk, testing::Bool());

TEST(VersionInfo, BadSignatureFailsEveryCallEvenWhenMended) {
  auto bytes = BuildVersionBlock(ProgramVersionResource());
  // Changes one bit of the fixed-info signature's first word.
  bytes[kSignatureOffset] ^= 1;
  Resource resource(bytes);
  EXPECT_EQ(kNotFound, Outcome(resource.Info(), "ProductName"));
  // The walk counts as done once the fixed info is found, before its signature is checked.
  resource.Bytes()[kSignatureOffset] ^= 1;
  EXPECT_EQ(kNotFound, Outcome(resource.Info(), "ProductName"));
  // Nothing was collected, because the first walk stopped at the bad signature.
  EXPECT_TRUE(resource.Info().Strings().empty());
}

TEST(VersionInfo, FailedWalkLeavesWhatItCollectedForLaterCalls) {
  Resource resource(RootBlock({StringFileInfo({Table(u"041904E3", {{u"ProductName", u"Quelbrook"}}),
                                               Table(u"bad key", {{u"Other", u"x"}})})}));
  // "bad key" is no valid table key, so the first call fails. The record from the first table
  // stays and answers the second call.
  EXPECT_EQ(kNotFound, Outcome(resource.Info(), "ProductName"));
  EXPECT_EQ("value: Quelbrook", Outcome(resource.Info(), "ProductName"));
}

TEST(VersionInfo, NoBytesIsNoResource) {
  try {
    // An empty span makes the constructor throw before any lookup.
    TVersionInfo info(std::span<const std::uint8_t>{});
    FAIL() << "constructed";
  } catch (const Error& e) {
    EXPECT_STREQ("Unable to load version info resource", e.what());
  }
}

// Cut anywhere, the block claims more than is there: the walk fails and reads nothing past the cut.
// With the root's length mended to the cut, the inner blocks are the ones that claim too much.
TEST(VersionInfo, TruncatedBlocksNeverReadPastTheEnd) {
  const auto whole = BuildVersionBlock(ProgramVersionResource());
  // Each size from 1 byte up to one short of the whole is tried.
  for (std::size_t size = 1; size < whole.size(); ++size) {
    std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    Resource resource(cut);
    EXPECT_EQ(kNotFound, Outcome(resource.Info(), "ProductName")) << size;

    if (size < 2) continue;
    // Writes the cut size into the root's 16-bit little-endian length, so the root no longer
    // claims more than there is.
    cut[0] = static_cast<std::uint8_t>(size);
    cut[1] = static_cast<std::uint8_t>(size >> 8);
    Resource mended(cut);
    const auto outcome = Outcome(mended.Info(), "ProductName");
    // A cut that falls after the ProductName string can still let it be found, so either outcome
    // passes.
    EXPECT_TRUE(outcome == kNotFound || outcome == "value: Quelbrook") << size << ": " << outcome;
  }
}

}  // namespace
