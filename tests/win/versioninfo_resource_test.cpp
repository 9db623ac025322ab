/*
 * Tests TVersionInfo against real Windows resources: the test executable's own version strings, a
 * lookup error for an absent key, a byte-for-byte comparison of the portable block builder with
 * the compiled RT_VERSION resource, and refusal of a module image that has no resources.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/error.h"
#include "tests/support/version_block_builder.h"
#include "versioninfo/u_versioninfo.h"

namespace {

// This executable carries the program's own resources.
HMODULE OwnModule() { return GetModuleHandleA(nullptr); }

TEST(VersionInfoResource, ReadsTheProgramsOwnStrings) {
  TVersionInfo info(OwnModule());
  EXPECT_EQ("Quelbrook", info.GetValue("ProductName"));
  EXPECT_EQ("2.4.1.0", info.GetValue("FileVersion"));
  // Lookup ignores case, since the lowercase key returns the same value.
  EXPECT_EQ("Quelbrook", info.GetValue("productname"));
  EXPECT_FALSE(info.GetValue("CompanyName").empty());
  // "Comments" is present with an empty value, because an absent key throws instead.
  EXPECT_EQ("", info.GetValue("Comments"));
  // Each entry packs the language in the low word and the code page in the high word: 0x0419 is
  // 1049 and 0x04E3 is 1251, matching the per-record checks below.
  EXPECT_EQ(std::vector<std::uint32_t>{0x04E30419}, info.Translations());
  for (const auto& [key, record] : info.Strings()) {
    EXPECT_EQ(1049, record.Language()) << key;
    EXPECT_EQ(1251, record.CodePage()) << key;
  }
}

TEST(VersionInfoResource, MissingKeyIsReported) {
  TVersionInfo info(OwnModule());
  try {
    // "Translation" appears in Translations() but is not a string key, so GetValue still throws.
    info.GetValue("Translation");
    FAIL() << "found";
  } catch (const Error& e) {
    EXPECT_STREQ("Key not found", e.what());
  }
}

// The blocks the portable tests build are laid out byte for byte as the resource compiler lays them.
TEST(VersionInfoResource, BuilderMatchesTheCompiledResource) {
  HRSRC found = FindResourceA(OwnModule(), MAKEINTRESOURCEA(1), RT_VERSION);
  ASSERT_NE(nullptr, found);
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(OwnModule(), found)));
  ASSERT_NE(nullptr, data);
  const std::vector<std::uint8_t> compiled(data, data + SizeofResource(OwnModule(), found));
  EXPECT_EQ(BuildVersionBlock(ProgramVersionResource()), compiled);
}

// The smallest image the loader's resource lookup accepts: valid headers and no resource directory.
struct ImageWithoutResources {
  IMAGE_DOS_HEADER dos{};
  IMAGE_NT_HEADERS nt{};

  ImageWithoutResources() {
    dos.e_magic = IMAGE_DOS_SIGNATURE;
    // The struct's own address serves as the image base, so the NT headers start at the offset of
    // nt.
    dos.e_lfanew = offsetof(ImageWithoutResources, nt);
    nt.Signature = IMAGE_NT_SIGNATURE;
#ifdef _WIN64
    nt.FileHeader.Machine = IMAGE_FILE_MACHINE_AMD64;
#else
    nt.FileHeader.Machine = IMAGE_FILE_MACHINE_I386;
#endif
    nt.FileHeader.SizeOfOptionalHeader = sizeof(nt.OptionalHeader);
    nt.OptionalHeader.Magic = IMAGE_NT_OPTIONAL_HDR_MAGIC;
    // Every data directory stays zeroed, so the resource directory is empty.
    nt.OptionalHeader.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
  }
};

TEST(VersionInfoResource, ModuleWithoutVersionResourceIsRefused) {
  // Being static keeps the image alive for the call, and alignment keeps the pointer's low bits
  // clear so it reads as an ordinary module handle.
  alignas(16) static ImageWithoutResources image;
  ASSERT_EQ(nullptr, FindResourceA(reinterpret_cast<HMODULE>(&image), MAKEINTRESOURCEA(1), RT_VERSION));
  try {
    TVersionInfo info(reinterpret_cast<HMODULE>(&image));
    FAIL() << "constructed";
  } catch (const Error& e) {
    EXPECT_STREQ("Unable to load version info resource", e.what());
  }
}

}  // namespace
