#pragma once
// Reads the string table of a module's own version resource (the VS_VERSIONINFO layout) by
// walking the block itself, so the same code runs on bytes everywhere and Windows only supplies them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// One string of the string table, with the language and code page named by its table's key.
class TVersionStringValue {
 public:
  TVersionStringValue(std::string value, std::int32_t language, std::int32_t code_page)
      : value_(std::move(value)), language_(language), code_page_(code_page) {}

  const std::string& Value() const { return value_; }
  std::int32_t Language() const { return language_; }
  std::int32_t CodePage() const { return code_page_; }

 private:
  std::string value_;
  std::int32_t language_;
  std::int32_t code_page_;
};

class TVersionInfo {
 public:
  using StringTable = std::vector<std::pair<std::string, TVersionStringValue>>;

#ifdef _WIN32
  // module is the HMODULE whose RT_VERSION resource 1 is read.
  explicit TVersionInfo(void* module);
#endif
  // Reads a version block held elsewhere; the bytes are borrowed and must outlive the reader,
  // as the pinned resource does on Windows.
  explicit TVersionInfo(std::span<const std::uint8_t> data);

  TVersionInfo(TVersionInfo&&) = default;
  TVersionInfo& operator=(TVersionInfo&&) = default;

  // Walks the block on first use, then returns the value of the first string whose key matches,
  // letter case ignored. Throws Error("Key not found").
  std::string GetValue(const std::string& key);

  // What the walks so far have collected.
  const StringTable& Strings() const { return string_table_; }
  const std::vector<std::uint32_t>& Translations() const { return translations_; }

 private:
  struct ResourceRelease {
    void operator()(void* resource) const;
  };

  bool Walk();
  void WalkBlocks();
  void WalkStringFileInfo(std::size_t& cursor, std::uint16_t body_length);
  void WalkVarFileInfo(std::size_t& cursor, std::uint16_t body_length);

#ifdef _WIN32
  void* module_ = nullptr;
#endif
  // Declared before the data it pins, so it is released after everything that reads it.
  std::unique_ptr<void, ResourceRelease> resource_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  StringTable string_table_;
  std::vector<std::uint32_t> translations_;
  // Offset of the fixed-info value; once set, the walk is done and never repeated.
  std::optional<std::size_t> fixed_info_;
};
