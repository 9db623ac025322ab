#pragma once
// The video site's settings, kept in one place. The sample link and the fetch address are
// built from them.
#include <string>

inline constexpr const char* kSiteDomain = "youtube.com";
inline constexpr const char* kCacheHost = "cache.youtube.com";
inline constexpr const char* kSampleVideoId = "tcxhOGyrCtI";

// The watch-page link shown under the link field and quoted by the invalid-link message.
inline std::string SampleLink() { return std::string("http://") + kSiteDomain + "/watch?v=" + kSampleVideoId; }

// Nothing is escaped: the identifier's character rule keeps the address valid.
inline std::string FetchAddress(const std::string& video_id) {
  return std::string("http://") + kCacheHost + "/get_video?video_id=" + video_id;
}
