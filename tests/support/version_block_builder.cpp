/*
 * Serialises a VersionBlock tree into the little-endian layout of a version resource, with helpers
 * that fill blocks the way the resource compiler does. Write emits each block's header, key, value
 * and children recursively, aligns every block and value to four bytes, and back-patches wLength
 * after the children unless the block carries a length override. TextBlock, WordsBlock,
 * ParentBlock and RootBlock differ only in how they set value, valueLength and type;
 * ProgramVersionResource composes them into the program's expected tree.
 */
#include "version_block_builder.h"

#include <utility>

namespace {

// Low byte first, e.g. 0x1234 is written as 0x34, 0x12.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

void Pad4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// The UTF-16 text plus a zero character, e.g. "ab" becomes 6 bytes.
std::vector<std::uint8_t> Utf16z(const std::u16string& text) {
  std::vector<std::uint8_t> out;
  for (char16_t c : text) Put16(out, c);
  Put16(out, 0);
  return out;
}

// Appends the block at the (aligned) end of out. Its wLength covers everything up to its last
// byte, without the padding after it, as the resource compiler counts.
void Write(std::vector<std::uint8_t>& out, const VersionBlock& b) {
  Pad4(out);
  const std::size_t start = out.size();
  // A placeholder wLength, patched at the end once the block's size is known.
  Put16(out, 0);
  Put16(out, b.valueLength);
  Put16(out, b.type);
  const auto key = Utf16z(b.key);
  out.insert(out.end(), key.begin(), key.end());
  // Aligns the value after the 6-byte header and key, e.g. "VS_VERSION_INFO" ends at 6 + 32 = 38
  // and is padded to 40.
  Pad4(out);
  out.insert(out.end(), b.value.begin(), b.value.end());
  for (const VersionBlock& child : b.children) Write(out, child);
  // The length spans the padding between children but not the padding after this block; that
  // padding comes from the next Write's Pad4. A size above 65535 is truncated by the cast.
  const auto length = b.length.value_or(static_cast<std::uint16_t>(out.size() - start));
  out[start] = static_cast<std::uint8_t>(length);
  out[start + 1] = static_cast<std::uint8_t>(length >> 8);
}

}  // namespace

VersionBlock TextBlock(const std::u16string& key, const std::u16string& value) {
  VersionBlock b;
  b.key = key;
  b.value = Utf16z(value);
  b.valueLength = static_cast<std::uint16_t>(value.size() + 1);
  return b;
}

VersionBlock WordsBlock(const std::u16string& key, const std::vector<std::uint32_t>& words) {
  VersionBlock b;
  b.key = key;
  b.type = 0;
  for (std::uint32_t w : words) Put32(b.value, w);
  // Here wValueLength is in bytes, e.g. one word gives 4.
  b.valueLength = static_cast<std::uint16_t>(b.value.size());
  return b;
}

VersionBlock ParentBlock(const std::u16string& key, std::vector<VersionBlock> children) {
  VersionBlock b;
  b.key = key;
  b.children = std::move(children);
  return b;
}

VersionBlock RootBlock(std::vector<VersionBlock> children, bool fixedInfo, std::uint32_t signature) {
  VersionBlock b = ParentBlock(u"VS_VERSION_INFO", std::move(children));
  b.type = 0;
  if (fixedInfo) {
    // Signature, structure version, file and product version 2.4.1.0, flags mask 0x3F, flags 0,
    // OS 4 (32-bit Windows), type 1 (application), subtype 0, no date.
    for (std::uint32_t w : {signature, 0x00010000u, 0x00020004u, 0x00010000u, 0x00020004u, 0x00010000u, 0x3Fu,
                            0u, 4u, 1u, 0u, 0u, 0u}) {
      Put32(b.value, w);
    }
    // 13 words make the 52-byte value; with fixedInfo false the value is empty and valueLength
    // stays 0.
    b.valueLength = static_cast<std::uint16_t>(b.value.size());
  }
  return b;
}

std::vector<std::uint8_t> BuildVersionBlock(const VersionBlock& block) {
  std::vector<std::uint8_t> out;
  Write(out, block);
  return out;
}

VersionBlock ProgramVersionResource() {
  VersionBlock table = ParentBlock(u"041904E3");
  table.Add(TextBlock(u"CompanyName", u"quelbrook.example"))
      .Add(TextBlock(u"FileDescription", u""))
      .Add(TextBlock(u"FileVersion", u"2.4.1.0"))
      .Add(TextBlock(u"InternalName", u"Quelbrook"))
      .Add(TextBlock(u"LegalCopyright", u""))
      .Add(TextBlock(u"LegalTrademarks", u""))
      .Add(TextBlock(u"OriginalFilename", u""))
      .Add(TextBlock(u"ProductName", u"Quelbrook"))
      .Add(TextBlock(u"ProductVersion", u"2.41"))
      .Add(TextBlock(u"Comments", u""));
  return RootBlock({ParentBlock(u"StringFileInfo", {std::move(table)}),
                    ParentBlock(u"VarFileInfo", {WordsBlock(u"Translation", {0x04E30419})})});
}
