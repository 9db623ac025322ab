#pragma once
// Builds blocks in the VS_VERSIONINFO layout, laid out as the resource compiler lays them out,
// with overrides for the lengths so tests can make blocks that lie.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VersionBlock {
  std::u16string key;
  std::vector<std::uint8_t> value;
  std::uint16_t valueLength = 0;  // as written to wValueLength
  std::uint16_t type = 1;         // 1 text, 0 binary
  std::vector<VersionBlock> children;
  std::optional<std::uint16_t> length;  // written in place of the true wLength

  VersionBlock& Add(VersionBlock child) {
    children.push_back(std::move(child));
    return *this;
  }
};

// A string: the value in UTF-16 with its zero character; wValueLength counts characters, as the
// resource compiler writes it.
VersionBlock TextBlock(const std::u16string& key, const std::u16string& value);
// A row of 32-bit words, as a Var block holds ("Translation").
VersionBlock WordsBlock(const std::u16string& key, const std::vector<std::uint32_t>& words);
// A block with only a key and children ("StringFileInfo", a string table, "VarFileInfo").
VersionBlock ParentBlock(const std::u16string& key, std::vector<VersionBlock> children = {});
// The root "VS_VERSION_INFO" with a 52-byte fixed-info value beginning with the given signature,
// or with no value at all.
VersionBlock RootBlock(std::vector<VersionBlock> children, bool fixedInfo = true,
                       std::uint32_t signature = 0xFEEF04BD);

std::vector<std::uint8_t> BuildVersionBlock(const VersionBlock& block);

// The program's own version resource as the reader must see it.
VersionBlock ProgramVersionResource();
