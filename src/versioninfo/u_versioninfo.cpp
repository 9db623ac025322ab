#include "versioninfo/u_versioninfo.h"

#include <string_view>

#include "platform/ascii.h"
#include "platform/error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr char kUnableToLoad[] = "Unable to load version info resource";
constexpr char kKeyNotFound[] = "Key not found";
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;

// Ends a walk; never leaves the reader.
struct WalkFailure {};

std::string ToAnsi(const std::u16string& text) {
  if (text.empty()) return {};
#ifdef _WIN32
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) throw WalkFailure{};
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, length, result.data(), bytes, nullptr, nullptr);
  return result;
#else
  // Without a system code page, ASCII stands for itself and anything else for '?'.
  std::string result;
  result.reserve(text.size());
  for (char16_t c : text) result.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return result;
#endif
}

bool SameText(const std::string& a, const std::string& b) {
#ifdef _WIN32
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) == CSTR_EQUAL;
#else
  return AsciiEqualNoCase(a, b);
#endif
}

// A piece of a string table's key as a hexadecimal number; an empty or malformed piece fails the walk.
std::int32_t HexPiece(std::string_view piece) {
  if (piece.empty()) throw WalkFailure{};
  std::int32_t value = 0;
  for (char c : piece) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else throw WalkFailure{};
    value = value * 16 + digit;
  }
  return value;
}

std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

struct BlockHeader {
  std::uint16_t length;
  std::uint16_t value_length;
  std::string key;
  std::uint16_t body_length;  // wLength less the header, in 16-bit arithmetic as the format's users do
};

// Every read is checked against the real end of the data, whatever the lengths inside claim.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint16_t U16(std::size_t at) const {
    Need(at, 2);
    return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
  }
  std::uint32_t U32(std::size_t at) const {
    return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
  }

  // The UTF-16 text at the cursor up to its zero character; the cursor ends past that character.
  std::u16string Text(std::size_t& cursor) const {
    std::u16string text;
    for (char16_t c; (c = static_cast<char16_t>(U16(cursor))) != 0; cursor += 2) text.push_back(c);
    cursor += 2;
    return text;
  }

  BlockHeader Header(std::size_t& cursor) const {
    const std::size_t start = cursor;
    BlockHeader h{U16(cursor), U16(cursor + 2), {}, 0};
    cursor += 6;  // wType is not needed
    h.key = ToAnsi(Text(cursor));
    cursor = Align4(cursor);
    // A block that claims more than the data holds is a lie, not something to follow.
    if (h.length > size_ - start) throw WalkFailure{};
    h.body_length = static_cast<std::uint16_t>(h.length - (cursor - start));
    return h;
  }

 private:
  void Need(std::size_t at, std::size_t count) const {
    if (at > size_ || count > size_ - at) throw WalkFailure{};
  }

  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace

void TVersionInfo::ResourceRelease::operator()([[maybe_unused]] void* resource) const {
#ifdef _WIN32
  FreeResource(static_cast<HGLOBAL>(resource));
#endif
}

#ifdef _WIN32
TVersionInfo::TVersionInfo(void* module) : module_(module) {
  const auto handle = static_cast<HMODULE>(module);
  HRSRC found = FindResourceA(handle, MAKEINTRESOURCEA(1), RT_VERSION);
  if (!found) throw Error(kUnableToLoad);
  HGLOBAL loaded = LoadResource(handle, found);
  if (!loaded) throw Error(kUnableToLoad);
  resource_.reset(loaded);
  data_ = static_cast<const std::uint8_t*>(LockResource(loaded));
  if (!data_) throw Error(kUnableToLoad);
  size_ = SizeofResource(handle, found);
}
#endif

TVersionInfo::TVersionInfo(std::span<const std::uint8_t> data) : data_(data.data()), size_(data.size()) {
  if (!data_ || size_ == 0) throw Error(kUnableToLoad);
}

std::string TVersionInfo::GetValue(const std::string& key) {
  if (!Walk()) throw Error(kKeyNotFound);
  for (const auto& [name, record] : string_table_) {
    if (SameText(name, key)) return record.Value();
  }
  throw Error(kKeyNotFound);
}

bool TVersionInfo::Walk() {
  if (fixed_info_) return true;
  try {
    WalkBlocks();
    return true;
  } catch (const WalkFailure&) {
    return false;
  }
}

void TVersionInfo::WalkBlocks() {
  const Bytes bytes(data_, size_);
  std::size_t cursor = 0;
  const BlockHeader root = bytes.Header(cursor);
  if (root.value_length != 0) {
    // Marks the walk done before the check, so a bad signature is not walked again either.
    fixed_info_ = cursor;
    if (bytes.U32(cursor) != kFixedInfoSignature) throw WalkFailure{};
    cursor = Align4(cursor + root.value_length);
  }
  while (cursor < root.length) {
    const BlockHeader child = bytes.Header(cursor);
    if (child.key == "StringFileInfo") {
      WalkStringFileInfo(cursor, child.body_length);
    } else if (child.key == "VarFileInfo") {
      WalkVarFileInfo(cursor, child.body_length);
    } else {
      break;
    }
  }
}

void TVersionInfo::WalkStringFileInfo(std::size_t& cursor, std::uint16_t body_length) {
  const Bytes bytes(data_, size_);
  const std::size_t body_start = cursor;
  while (cursor - body_start < body_length) {
    const BlockHeader table = bytes.Header(cursor);
    const std::string_view key = table.key;
    const std::int32_t language = HexPiece(key.substr(0, 4));
    const std::int32_t code_page = HexPiece(key.size() > 4 ? key.substr(4, 4) : std::string_view{});
    string_table_.clear();  // only the last table is kept
    const std::size_t table_start = cursor;
    while (cursor - table_start < table.body_length) {
      BlockHeader entry = bytes.Header(cursor);
      std::string value;
      if (entry.value_length != 0) {
        // The value runs to its zero character: compilers disagree on whether wValueLength counts bytes.
        std::size_t text = cursor;
        value = ToAnsi(bytes.Text(text));
      }
      cursor = Align4(cursor + entry.body_length);
      string_table_.emplace_back(std::move(entry.key), TVersionStringValue(std::move(value), language, code_page));
    }
  }
}

void TVersionInfo::WalkVarFileInfo(std::size_t& cursor, std::uint16_t body_length) {
  const Bytes bytes(data_, size_);
  const std::size_t body_start = cursor;
  while (cursor - body_start < body_length) {
    const BlockHeader var = bytes.Header(cursor);
    translations_.clear();
    const std::size_t var_start = cursor;
    while (cursor - var_start < var.body_length) {
      translations_.push_back(bytes.U32(cursor));
      cursor += 4;
    }
  }
}
